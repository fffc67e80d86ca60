#pragma once

// The planner's pages: the planner tab, its load in the home screen's first frame, and its
// lists when the todo section is asked for.
namespace PlannerUiInstall {

void install();

} // namespace PlannerUiInstall
