#pragma once

// The settings room's pages: the settings tab, the "settings_sheet" route, and the "legal"
// route of the legal pages view ("title" and "address").
namespace SettingsUiInstall {

void install();

} // namespace SettingsUiInstall
