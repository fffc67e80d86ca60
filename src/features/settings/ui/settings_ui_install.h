#pragma once

// The settings room's pages: the settings tab, the "settings_sheet" route, the "/app-settings"
// route ("revealTextActions"), the "legal" route of the legal pages view ("title" and
// "address"), and sign-in once an account has left this computer.
namespace SettingsUiInstall {

void install();

} // namespace SettingsUiInstall
