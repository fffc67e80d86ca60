#pragma once

#include "features/productivity/planner/planner_model.h"
#include "features/productivity/todo/todo_records.h"

class TodoProvider;

// The todo lists as the planner reads them.
namespace TodoPlannerFeed {

PlannerTask toPlanner(const TodoItem &task);
QList<PlannerTask> tasksOf(const TodoProvider &todo);
// Makes the app-wide provider the planner's task source (made on the planner's first read).
void install();
// Tells the planner of each change of the provider's tasks.
void attach(TodoProvider &todo);

} // namespace TodoPlannerFeed
