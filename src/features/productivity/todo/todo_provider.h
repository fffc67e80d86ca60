#pragma once

#include <QCoroTask>
#include <QObject>

// Stands in for the todo state until the todo lists arrive: no tasks, an empty cache that
// counts as loaded, and a sync that only tells its listeners it was asked for.
class TodoProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True once the local cache has been read.
    bool loaded() const { return true; }
    // One sync (push, then pull); `force` skips the recent-sync shortcut.
    QCoro::Task<> syncNow(bool force = false);
    void resetForLogout();

Q_SIGNALS:
    void changed();
    void syncRequested(bool force);
};
