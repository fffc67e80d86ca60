#pragma once

#include <QCoroTask>
#include <QObject>

// Stands in for the planner's state until the planner arrives: no settings to load; a request
// for the lists view is kept until the planner screen takes it.
class PlannerProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> ensureLoaded();
    // Asks the planner to open its lists view once.
    void requestLists();
    // The pending request, cleared by reading it.
    bool takeListsRequest();
    void resetForLogout();

Q_SIGNALS:
    void changed();

private:
    bool m_listsRequested = false;
};
