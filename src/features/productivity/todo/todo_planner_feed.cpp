#include "features/productivity/todo/todo_planner_feed.h"

#include "features/productivity/planner/planner_task_feed.h"
#include "features/productivity/todo/todo_provider.h"

#include "utils/app_state.h"

namespace TodoPlannerFeed {

PlannerTask toPlanner(const TodoItem &task)
{
    PlannerTask p;
    p.todoUgid = task.todoUgid;
    p.title = task.title;
    p.isCompleted = task.isCompleted;
    // An open item never counts as skipped: isSkipped true with isCompleted false gives false.
    p.isSkipped = task.isCompleted && task.isSkipped;
    p.dueDate = task.dueDate;
    p.priority = task.priority;
    p.sortOrder = task.sortOrder;
    p.completedAtMs = task.completedAtMs;
    p.labelUgid = task.labelUgid;
    return p;
}

QList<PlannerTask> tasksOf(const TodoProvider &todo)
{
    QList<PlannerTask> out;
    for (const TodoItem &t : todo.items())
        out.append(toPlanner(t));
    return out;
}

void install()
{
    // The provider is looked up when the source runs, not at install.
    PlannerTaskFeed::instance().setSource([] { return tasksOf(AppState::get<TodoProvider>()); });
}

void attach(TodoProvider &todo)
{
    PlannerTaskFeed &feed = PlannerTaskFeed::instance();
    // Attaching the same provider twice would notify twice per change.
    QObject::connect(&todo, &TodoProvider::changed, &feed, &PlannerTaskFeed::notifyChanged);
}

} // namespace TodoPlannerFeed
