/*
 * Puts the openers of the playlist picker and the playlists sheet into the shared DriveTargets
 * instance, so a caller holding only the targets reaches both once install() has run.
 */
#include "features/cloud_files/ui/audio_ui_install.h"

#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/playlist_picker.h"
#include "features/cloud_files/ui/playlist_sheets.h"

namespace AudioUiInstall {

void install()
{
    DriveTargets &targets = DriveTargets::instance();
    targets.showPlaylistPicker = [](QWidget *context, bool isPapercraft) { return PlaylistPicker::show(context, isPapercraft); };
    targets.showPlaylists = [](QWidget *context, bool isPapercraft) { return PlaylistsSheet::show(context, isPapercraft); };
}

} // namespace AudioUiInstall
