/*
 * Hooks the drive into the app shell by handing callbacks and factories to the registries that own
 * the home tabs, named routes, sync steps and media or drag targets. Nothing is loaded during the
 * installation itself; each lambda looks up the provider or builds its widget when its registry
 * calls it. The picker is reachable in two ways, through the playlist sheet's callback and through
 * a named route, and both turn an empty type filter into no filter.
 */
#include "features/cloud_files/ui/cloud_files_ui_install.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/cloud_file_pick.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/ui/audio_ui_install.h"
#include "features/cloud_files/ui/cloud_files_sheet.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/move_file_dialog.h"
#include "features/cloud_files/ui/media_targets.h"
#include "features/cloud_files/ui/my_cloud_widget.h"
#include "features/cloud_files/ui/playlist_sheets.h"
#include "screens/home_registry.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[Home] ");

// The folder fetch has no use for the progress callback; the parameter is there so the function
// fits the sync step's signature.
QCoro::Task<> getFolders(HomeRegistry::SyncProgress)
{
    co_await FileFolderService::getFolders();
}

void initializeDrive()
{
    // Started detached because the first-frame callback is a plain function and cannot await; the
    // tag goes along with the task.
    Detached::start(AppState::get<CloudFilesProvider>().initialize(), kTag);
}

// Shared files go into the folder shown, after any upload already running.
QCoro::Task<> uploadShared(QWidget *context, QStringList files)
{
    // The wait below can outlast the widget, so only this guarded pointer is consulted after each
    // sleep. The file list is a by-value parameter, so the coroutine keeps its own copy while
    // suspended.
    QPointer<QWidget> screen(context);
    CloudFilesProvider &drive = AppState::get<CloudFilesProvider>();
    // Looks again every 1000 ms without blocking the event loop. With no upload running the loop
    // is skipped, and the widget is not checked at all.
    while (drive.isUploading()) {
        co_await ClockUtil::sleep(1000);
        if (!screen)
            co_return;
    }
    // Awaited before the next line reads the current folder, so the upload's target is taken after
    // initialization has finished.
    co_await drive.initialize();
    co_await drive.uploadFiles(files, drive.currentFolderUgid());
}

} // namespace

namespace CloudFilesUiInstall {

void install()
{
    AudioUiInstall::install();
    DriveTargets::instance().showMoveDialog = [](QWidget *context, bool isPapercraft, QList<FileFolder> folders,
                                                 std::optional<QString> current, DriveTargets::MoveCallback move) {
        return MoveFileDialog::show(context, isPapercraft, std::move(folders), std::move(current), std::move(move));
    };
    HomeTabPage cloud;
    cloud.make = [](HomeHost &) { return new MyCloudWidget; };
    cloud.refresh = [](HomeHost &) {
        Detached::start(AppState::get<CloudFilesProvider>().refreshAll(), QStringLiteral("[TabRefresh] "));
    };
    HomeRegistry::setTab(1, std::move(cloud));
    MediaTargets::install();
    // A playlist's "Add tracks" ticks its files in the drive's own picker.
    PlaylistDetailSheet::setFilePicker([](QWidget *context, bool isPapercraft, std::function<void(QList<CloudFile>)> onPicked,
                                          QString typeFilter) {
        // The playlist passes a plain string while the sheet takes an optional, so an empty string
        // becomes nullopt here.
        return CloudFilesSheet::show(context, isPapercraft, std::move(onPicked),
                                     typeFilter.isEmpty() ? std::nullopt : std::optional<QString>(std::move(typeFilter)));
    });

    HomeRegistry::add(HomeEvent::firstFrame, 60, QStringLiteral("cloudFilesInitialize"), [](HomeHost &) {
        Diag::line(QStringLiteral("[Home] CloudFilesProvider.initialize() starting"));
        initializeDrive();
    });
    HomeRegistry::setSharedFilesUpload(uploadShared);
    NamedRoutes::add(CloudFilePick::kRoute, [](const NamedRoutes::Request &r) {
        // A route argument that was left out reads as an empty string, which then counts as no
        // filter.
        const QString filter = r.args.value(CloudFilePick::kFileTypeFilter).toString();
        return CloudFilesSheet::makeRoute(r.context, r.args.value(CloudFilePick::kPapercraft).toBool(),
                                          filter.isEmpty() ? std::nullopt : std::optional<QString>(filter));
    });

    HomeRegistry::addSyncStep(50, QStringLiteral("FileFolderService.getFolders"), getFolders);
    HomeRegistry::addSyncStep(60, QStringLiteral("FileFolderService.syncAllFiles"), [](HomeRegistry::SyncProgress progress) {
        return FileFolderService::syncAllFiles(std::move(progress));
    });
    HomeRegistry::addSyncStep(70, QStringLiteral("CloudFileCacheService.syncAll"), [](HomeRegistry::SyncProgress progress) {
        return CloudFileCacheService::syncAll(std::move(progress));
    });
}

} // namespace CloudFilesUiInstall
