#pragma once

// The todo lists' declarations: their state with its on-online sync, its reset in the wipes
// and the preferences that belong to the account (the lists and the reminders).
namespace TodoInstall {

void install();

} // namespace TodoInstall
