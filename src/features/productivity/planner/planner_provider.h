#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

// The planner's settings of one language; the home shell reads the week start.
struct PlannerSettings {
    int weekStart = 1; // 1 = Monday … 7 = Sunday
};

// Stands in for the planner's state until the planner arrives: no settings to load, so every
// language has its defaults; a request for the lists view is kept until the planner screen
// takes it.
class PlannerProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> ensureLoaded();
    // The stored settings of a language, else its defaults (the week starts on `firstDayOfWeek`).
    PlannerSettings settingsFor(const QString &languageCode, int firstDayOfWeek) const;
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
