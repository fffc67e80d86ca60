#pragma once

// The study room's declarations: the deadline of its session requests and its settings that
// belong to the account.
namespace StudyInstall {

void install();

} // namespace StudyInstall
