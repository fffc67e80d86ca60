#pragma once

// The study room's declarations: the deadline of its session requests, its settings that
// belong to the account and the wipe of its card images.
namespace StudyInstall {

void install();

} // namespace StudyInstall
