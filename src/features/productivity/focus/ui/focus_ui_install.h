#pragma once

// The focus timer's pages: the chip of the running timer in the home top bar, and the focus
// screen under the name the menu-bar panel opens it by.
namespace FocusUiInstall {

void install();

} // namespace FocusUiInstall
