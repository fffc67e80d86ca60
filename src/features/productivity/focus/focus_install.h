#pragma once

// The focus timer's declarations: its state with its bindings and its on-online sync, its
// reset in the wipes and its preferences that belong to the account.
namespace FocusInstall {

void install();

} // namespace FocusInstall
