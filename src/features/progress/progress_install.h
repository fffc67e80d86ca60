#pragma once

// The progress room's declarations: today's marking as an active day (at the splash screen
// and as the account change's last step) and the preferences that belong to the account.
namespace ProgressInstall {

void install();

} // namespace ProgressInstall
