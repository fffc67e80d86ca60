#pragma once

// The settings room's declarations: the deadline of the account's requests.
namespace SettingsInstall {

void install();

} // namespace SettingsInstall
