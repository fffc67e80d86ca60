#pragma once

// The drive's audio screens: the playlist picker and the playlists sheet put into the
// drive's targets.
namespace AudioUiInstall {

void install();

} // namespace AudioUiInstall
