#pragma once

// The text actions' declarations: their in-process companion, the language they follow once
// it is made, the deadlines of their requests, their settings, which belong to the account,
// and what a logout tells them.
namespace TextActionsInstall {

void install();

} // namespace TextActionsInstall
