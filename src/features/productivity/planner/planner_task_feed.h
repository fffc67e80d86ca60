#pragma once

#include "features/productivity/planner/planner_model.h"

#include <QObject>

#include <functional>

// Where the planner reads the tasks it lays on its days: the todo lists fill it when they
// install and say when their tasks changed; the planner keeps none of its own.
class PlannerTaskFeed : public QObject
{
    Q_OBJECT
public:
    static PlannerTaskFeed &instance();

    void setSource(std::function<QList<PlannerTask>()> tasks);
    // Every task of the account, open and closed; empty while no source is set.
    QList<PlannerTask> tasks() const;
    // The source calls this after each change of its tasks.
    void notifyChanged() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    std::function<QList<PlannerTask>()> m_tasks;
};
