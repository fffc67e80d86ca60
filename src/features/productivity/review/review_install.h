#pragma once

// The weekly review's declarations: the deadline of the coach's feedback and the review's
// state, which belongs to the account.
namespace ReviewInstall {

void install();

} // namespace ReviewInstall
