#pragma once

// The planner's declarations: its state and its reset in the wipes, the deadline of the
// calendar requests and its preferences that belong to the account.
namespace PlannerInstall {

void install();

} // namespace PlannerInstall
