#pragma once

// The study room's screens: the review setup as the deck host's "review" module, the speech
// engine the readers use, and the wipe of the image sizes.
namespace StudyUiInstall {

void install();

} // namespace StudyUiInstall
