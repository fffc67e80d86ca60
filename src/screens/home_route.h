#pragma once

class Route;

// The one place that builds the home screen's route; every way into the app opens home
// through it.
namespace HomeRoute {

Route *make(int initialTab);

} // namespace HomeRoute
