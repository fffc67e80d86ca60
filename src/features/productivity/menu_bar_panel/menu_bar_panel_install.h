#pragma once

// The menu-bar panel's declarations: it follows the language and the audio player once they
// are made.
namespace MenuBarPanelInstall {

void install();

} // namespace MenuBarPanelInstall
