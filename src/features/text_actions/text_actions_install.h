#pragma once

// The text actions' declarations: they follow the language once it is made, the deadlines of
// their requests, and their settings, which belong to the account.
namespace TextActionsInstall {

void install();

} // namespace TextActionsInstall
