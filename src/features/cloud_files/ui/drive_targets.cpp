/*
 * Holds one shared table of functions that the drive calls to open viewers, players, dialogs and
 * the share panel. instance() fills it on first use and registers a reset, and reset() puts the
 * starting functions back. Entries without a screen behind them write a log line and finish at
 * once, so awaiting them does not hang.
 */
#include "features/cloud_files/ui/drive_targets.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_files.h"
#include "toolkit/named_routes.h"
#include "features/cloud_files/ui/file_preview_dialog.h"
#include "features/cloud_files/ui/image_viewer_screen.h"
#include "platform/share_sheet.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QVariantMap>
#include <QWidget>

namespace {

void notYet(const char *what)
{
    Diag::line(QStringLiteral("[CloudFiles] ") + QLatin1String(what) + QStringLiteral(" is not available yet"));
}

DriveTargets standIns()
{
    DriveTargets t;
    t.openImageViewer = [](QWidget *context, const CloudFile &file) { ImageViewerScreen::open(context, file); };
    // The audio of the listing shown is the queue, in its order.
    t.playFolderAudio = [](QWidget *, CloudFilesProvider &provider, const CloudFile &tapped) {
        // A listing of song, PDF, song queues the two songs; the tapped file goes along
        // separately.
        QList<CloudFile> audio;
        for (const CloudFile &f : provider.filteredFiles())
            if (f.fileCategory() == QLatin1String("audio"))
                audio << f;
        Detached::start(AppState::get<AudioPlayerProvider>().playFolderAudio(std::move(audio), tapped), QStringLiteral("[CloudFiles] "));
    };
    t.playVideo = [](QWidget *, const CloudFile &) { notYet("the video player"); };
    // The PDF screen loads the file itself: a queued edit, the cached copy, else a download.
    t.openPdf = [](QWidget *context, const CloudFile &file, bool previewPdf) -> QCoro::Task<> {
        // The arguments carry their own copy of the file, independent of the caller's reference.
        const QVariantMap args{{QStringLiteral("cloudFile"), QVariant::fromValue(file)},
                               {QStringLiteral("previewPdf"), previewPdf}};
        NamedRoutes::open(context, QStringLiteral("pdf_editor"), args, QStringLiteral("[CloudFiles] "));
        // Makes the lambda a coroutine, which it needs to be to return a task. The task is done
        // once the route has been asked for, not when the screen closes.
        co_return;
    };
    t.showPreview = [](QWidget *context, const CloudFile &file, bool isPapercraft) -> QCoro::Task<> {
        // Passes on the dialog's own task, so the caller waits on that directly.
        return FilePreviewDialog::show(context, file, isPapercraft);
    };
    t.showPlaylistPicker = [](QWidget *, bool) -> QCoro::Task<std::optional<QString>> {
        notYet("the playlist picker");
        // No value here means that no playlist was picked.
        co_return std::nullopt;
    };
    t.showMoveDialog = [](QWidget *, bool, QList<FileFolder>, std::optional<QString>, DriveTargets::MoveCallback) -> QCoro::Task<> {
        notYet("the move dialog");
        co_return;
    };
    t.openVoiceRecorder = [](QWidget *, bool) -> QCoro::Task<> {
        notYet("the voice recorder");
        co_return;
    };
    t.showPlaylists = [](QWidget *, bool) -> QCoro::Task<> {
        notYet("the playlists sheet");
        co_return;
    };
    // The system's share layer, from the window's spot the menu was opened at.
    t.share = [](QWidget *context, QString path, QRect origin) -> QCoro::Task<> {
        // `origin` is relative to the window: with the window's content at (100, 50), an origin at
        // (20, 30) becomes (120, 80), its size unchanged. Without a context it is passed on as it
        // is.
        const QRect global = context ? QRect(context->window()->mapToGlobal(origin.topLeft()), origin.size()) : origin;
        co_await ShareSheet::shareFiles(QStringList(path), QString(), global);
    };
    return t;
}

} // namespace

DriveTargets &DriveTargets::instance()
{
    static DriveTargets targets = standIns();
    // A static local, so the reset is registered once, on the first call.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("DriveTargets"), [] { DriveTargets::reset(); });
    return targets;
}

void DriveTargets::reset()
{
    // Assigns into the same object, so references from instance() stay valid, but functions put in
    // by other screens are lost.
    instance() = standIns();
}
