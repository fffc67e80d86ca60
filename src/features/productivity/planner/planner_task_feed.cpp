/*
 * Keeps one callback, shared by the whole process, through which readers pull the tasks on demand;
 * setting it announces a change, while the registered reset drops it silently and leaves reads
 * empty.
 */
#include "features/productivity/planner/planner_task_feed.h"

#include "utils/reset_registry.h"

PlannerTaskFeed &PlannerTaskFeed::instance()
{
    static PlannerTaskFeed *feed = [] {
        auto *made = new PlannerTaskFeed;
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("PlannerTaskFeed"), [made] { made->m_tasks = {}; });
        return made;
    }();
    return *feed;
}

void PlannerTaskFeed::setSource(std::function<QList<PlannerTask>()> tasks)
{
    m_tasks = std::move(tasks);
    Q_EMIT changed();
}

QList<PlannerTask> PlannerTaskFeed::tasks() const
{
    return m_tasks ? m_tasks() : QList<PlannerTask>();
}
