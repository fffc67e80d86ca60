#pragma once

// The names other rooms open the planner's screens by.
namespace PlannerRoutes {

// The day picker over the asking screen (NamedRoutes): takes `due` ("yyyy-MM-dd", optional)
// and answers the day picked in the same form, or nothing.
inline constexpr const char *datePicker = "plannerDatePicker";
inline constexpr const char *argDue = "due";

} // namespace PlannerRoutes
