#pragma once

// The menu-bar panel's part of the home screen: it is attached in the first frame, and its
// "tasks" section opens the home screen's todo lists.
namespace MenuBarPanelUiInstall {

void install();

} // namespace MenuBarPanelUiInstall
