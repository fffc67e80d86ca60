#pragma once

#include <QString>

// The menu-bar panel's part of the home screen: it is attached in the first frame, its
// "tasks" section opens the home screen's todo lists, and its sections open their pages by
// name ("/menu-bar/focus", "/menu-bar/tasks") with the window brought forward.
namespace MenuBarPanelUiInstall {

void install();
// "timers" or "tasks": the page pushed unless it is already on top.
void openSection(const QString &section);

} // namespace MenuBarPanelUiInstall
