#include "features/cloud_files/cloud_files_install.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/desktop_drag_out.h"
#include "features/cloud_files/video_player.h"
#include "services/account_data.h"
#include "services/outbox.h"
#include "services/rest_deadlines.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

namespace CloudFilesInstall {

void install()
{
    AppState::declare<CloudFilesProvider>(9, [] { return std::make_unique<CloudFilesProvider>(); });
    AppState::declare<AudioPlayerProvider>(10, [] { return std::make_unique<AudioPlayerProvider>(); });
    AppState::declare<VideoPlayerProvider>(11, [] { return std::make_unique<VideoPlayerProvider>(); });

    // The players stop first of all the state objects.
    WipeSteps::add(WipeStage::stateObjects, 10, QStringLiteral("AudioPlayerProvider.stop"),
                   WipeSteps::ifMade<AudioPlayerProvider>([](AudioPlayerProvider &audio) { return audio.stop(); }));
    WipeSteps::add(WipeStage::stateObjects, 20, QStringLiteral("VideoPlayerProvider.stop"),
                   WipeSteps::ifMade<VideoPlayerProvider>([](VideoPlayerProvider &video) { return video.stop(); }));
    WipeSteps::add(WipeStage::stateObjects, 30, QStringLiteral("CloudFilesProvider.resetForLogout"),
                   WipeSteps::ifMade<CloudFilesProvider>([](CloudFilesProvider &files) { files.resetForLogout(); }));

    // Before the staged uploads go: the local copies of the account's files.
    WipeSteps::add(WipeStage::cloudFiles, 10, QStringLiteral("CloudFileCacheService.wipeAll"),
                   [] { return CloudFileCacheService::wipeAll(); });

    // Before the temporary folders go: forget the exports made for this account.
    WipeSteps::add(WipeStage::tempFiles, 10, QStringLiteral("DesktopDragOut.reset"), []() -> QCoro::Task<> {
        DesktopDragOut::reset();
        co_return;
    });

    // Copying a file can take minutes and wins over the drive's own deadline.
    RestDeadlines::add(10, QStringLiteral("/files/copy"), 300'000);
    RestDeadlines::add(70, QStringLiteral("/file-folder"), 20'000);

    AccountData::addTables({QStringLiteral("cloud_file"), QStringLiteral("file_folder")});
    AccountData::addKeys({QStringLiteral("cloud_storage_info"), QStringLiteral("playlists_cache")});
    AccountData::addKeyPrefixes({QStringLiteral("playlist_items_")});

    OutboxService::addAfterReplay([] { return CloudFileCacheService::syncAll(); });
}

} // namespace CloudFilesInstall
