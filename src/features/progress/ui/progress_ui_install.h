#pragma once

// The progress room's pages: the dashboard tab and its reload in the full sync, the
// "gamification" route, and the day streak's upkeep while the home screen is up.
namespace ProgressUiInstall {

void install();

} // namespace ProgressUiInstall
