/*
 * Turns taps, secondary clicks and menu choices on drive files into viewers, dialogs and provider
 * calls. A tap either edits the selection or opens the file by category; a secondary click leads
 * to the single-file menu or, through onBulkAction, to an action over the whole selection. The
 * state they share is the provider's selection, which bulk actions copy first and clear at the
 * end. Handlers that go on after a wait hold the screen, and often the provider, in a QPointer and
 * test it before the next use.
 */
#include "features/cloud_files/ui/cloud_files_browser_actions.h"

#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/playlist_service.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "features/cloud_files/ui/rename_file_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/api.h"
#include "services/toast.h"
#include "toolkit/route_context.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QPointer>
#include <QSet>

namespace CloudFilesBrowserActions {

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");

bool isAudio(const CloudFile &f)
{
    return f.fileCategory() == QLatin1String("audio");
}

// Fire and forget: the caller doesn't wait for the refresh, so a tap handler can return right
// after its toast.
void startRefresh(CloudFilesProvider &provider)
{
    Detached::start(provider.refreshAll(), kTag);
}

// A deletion the server refused or that failed is told, not swallowed.
void showDeleteFailure(QWidget *context, std::exception_ptr error)
{
    // Stays empty for errors that carry no message of their own; the generic text then takes its
    // place in the toast.
    QString text;
    try {
        // Rethrowing is the way to sort a stored exception by type. An ApiException with a status
        // code leaves here, before both the log line and the toast.
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        // The REST client has shown the server's own refusal already.
        if (e.statusCode)
            return;
        text = e.message;
    } catch (...) {
    }
    Diag::line(kTag + QStringLiteral("delete failed: ") + Detached::describe(error));
    ToastService::showError(context, text.isEmpty() ? CurrentTexts::of(context).errorOccurred() : text);
}

// Deletes one file and reports a failure itself, so callers need no try block. The result is true
// only when the provider said the file was deleted; an exception gives false.
QCoro::Task<bool> deleteOne(QWidget *context, CloudFilesProvider &provider, QString fileUgid)
{
    QPointer<QWidget> screen(context);
    std::exception_ptr error;
    bool deleted = false;
    try {
        deleted = co_await provider.deleteFile(fileUgid);
    } catch (...) {
        // Kept for after the try block, so that the check for a vanished screen comes before any
        // toast, whatever the outcome.
        error = std::current_exception();
    }
    if (!screen)
        co_return deleted;
    // Two kinds of failure: an exception is sorted by showDeleteFailure, while a plain false
    // carries no reason and gets the generic text.
    if (error)
        showDeleteFailure(screen, error);
    else if (!deleted)
        ToastService::showError(screen, CurrentTexts::of(screen).errorOccurred());
    co_return deleted;
}

// Asks for a playlist, then adds the files to it. The bulk action passes clearAfter as true to
// drop the selection on success; the single-file menu passes false, since it doesn't act on the
// selection.
QCoro::Task<> addToPlaylist(QWidget *context, CloudFilesProvider &provider, QStringList fileUgids, bool clearAfter)
{
    QPointer<QWidget> screen(context);
    QPointer<CloudFilesProvider> drive(&provider);
    const std::optional<QString> playlist = co_await DriveTargets::instance().showPlaylistPicker(context, driveIsPapercraft());
    // An empty result means no playlist was picked. Nothing has been sent yet, so leaving here
    // changes nothing.
    if (!playlist || !screen)
        co_return;
    try {
        co_await PlaylistService::addItems(*playlist, fileUgids);
    } catch (...) {
        // The REST client showed why; the selection stays.
        Diag::line(kTag + QStringLiteral("add to playlist failed: ") + Detached::describe(std::current_exception()));
        co_return;
    }
    // Drive and screen are tested apart because either may vanish during the request: the
    // selection is cleared even when no screen is left for the toast.
    if (clearAfter && drive)
        drive->clearSelection();
    if (screen)
        ToastService::showSuccess(screen, CurrentTexts::of(screen).playlistAdded());
}

} // namespace

// The order of the checks decides: modifier, existing selection, then the file's category and
// transcode status. `file` is taken by value because a coroutine's reference parameter could
// dangle once the caller has gone on.
QCoro::Task<> onFileTap(QWidget *context, CloudFilesProvider &provider, CloudFile file, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        provider.toggleSelected(file.fileUgid);
        co_return;
    }
    // With a selection present, a plain tap only clears it; it takes a second tap to open the
    // file.
    if (!provider.selectedUgids().isEmpty()) {
        provider.clearSelection();
        co_return;
    }
    DriveTargets &targets = DriveTargets::instance();
    const QString category = file.fileCategory();
    // May be empty. An empty optional equals none of the strings below, so a file without a status
    // counts as neither processing, failed nor ready.
    const std::optional<QString> status = file.transcodeStatus;
    if (category == QLatin1String("image")) {
        targets.openImageViewer(context, file);
        co_return;
    }
    if (category == QLatin1String("audio")) {
        targets.playFolderAudio(context, provider, file);
        co_return;
    }
    if (category == QLatin1String("video")) {
        if (status == QLatin1String("processing")) {
            ToastService::show(context, CurrentTexts::of(context).videoPreparing(), ToastIcon::sync);
            startRefresh(provider);
            co_return;
        }
        // The type is lowercased before the lookup: "MOV" with no status matches "mov" and plays.
        // A type outside the set, or a failed transcode, falls through to the checks below and can
        // end in the general preview.
        static const QSet<QString> kPlayable = {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("video")};
        if (kPlayable.contains(file.fileType.toLower()) && status != QLatin1String("failed")) {
            targets.playVideo(context, file);
            co_return;
        }
    }
    // Only "processing" and "ready" are settled here; with another status or none the file goes on
    // to the PDF check and then the preview.
    if (file.usesDocPreview()) {
        if (status == QLatin1String("processing")) {
            ToastService::show(context, CurrentTexts::of(context).docPreparing(), ToastIcon::sync);
            startRefresh(provider);
            co_return;
        }
        if (status == QLatin1String("ready")) {
            co_await targets.openPdf(context, file, true);
            co_return;
        }
    }
    if (category == QLatin1String("pdf")) {
        co_await targets.openPdf(context, file, false);
        co_return;
    }
    co_await targets.showPreview(context, file, driveIsPapercraft());
}

// A click on a member of a selection of two or more opens the bulk menu. In other cases the
// selection is dropped first, so that the single-file menu isn't shown beside a selection it won't
// act on.
QCoro::Task<> onFileSecondary(QWidget *context, CloudFilesProvider &provider, CloudFile file)
{
    QPointer<QWidget> screen(context);
    const QStringList selected = provider.selectedUgids();
    if (selected.contains(file.fileUgid) && selected.size() > 1) {
        // Only files in the provider's current list are examined, so a selected id that isn't in
        // that list can't turn this on.
        bool anyAudio = false;
        for (const CloudFile &f : provider.files())
            anyAudio = anyAudio || (selected.contains(f.fileUgid) && isAudio(f));
        const std::optional<QString> action =
            co_await FileContextMenu::showForSelection(context, driveIsPapercraft(), int(selected.size()), anyAudio);
        if (action && screen)
            co_await onBulkAction(screen, provider, *action);
        co_return;
    }
    provider.clearSelection();
    co_await onFileMenu(context, provider, file.fileUgid, file.originalFilename, file.folderUgid);
}

// The id, name and folder come in separately, so the menu can open even if the provider no longer
// finds the file; it is then treated as not audio.
QCoro::Task<> onFileMenu(QWidget *context, CloudFilesProvider &provider, QString fileUgid, QString name,
                         std::optional<QString> folderUgid)
{
    QPointer<QWidget> screen(context);
    QPointer<CloudFilesProvider> drive(&provider);
    const std::optional<CloudFile> found = provider.fileById(fileUgid);
    const bool audio = found && isAudio(*found);
    const std::optional<QString> action = co_await FileContextMenu::showForFile(context, driveIsPapercraft(), audio, name);
    if (!action || !screen || !drive)
        co_return;
    DriveTargets &targets = DriveTargets::instance();
    if (*action == QLatin1String("open")) {
        // Looked up again by id, since the list may have changed while the menu was open. If the
        // file is gone, nothing opens.
        if (const std::optional<CloudFile> file = drive->fileById(fileUgid)) {
            if (file->fileCategory() == QLatin1String("pdf"))
                co_await targets.openPdf(screen, *file, false);
            else
                co_await targets.showPreview(screen, *file, driveIsPapercraft());
        }
    } else if (*action == QLatin1String("addToPlaylist")) {
        QStringList one;
        one.append(fileUgid);
        co_await addToPlaylist(screen, *drive, one, false);
    } else if (*action == QLatin1String("rename")) {
        showRenameDialog(screen, *drive, fileUgid, name);
    } else if (*action == QLatin1String("move")) {
        // The dialog runs this with the chosen target. It captures the QPointer, not the
        // reference, so a drive that vanished meanwhile makes it do nothing. Captures live in the
        // closure, not in the coroutine it starts, so the closure has to outlive the move.
        auto move = [drive, fileUgid](std::optional<QString> target) -> QCoro::Task<> {
            if (drive)
                co_await drive->moveFile(fileUgid, target);
        };
        co_await targets.showMoveDialog(screen, driveIsPapercraft(), drive->folders(), folderUgid, move);
    } else if (*action == QLatin1String("share")) {
        // Read before the download, while the screen is known to exist.
        const QRect origin = shareOrigin(screen);
        const std::optional<CloudFile> file = drive->fileById(fileUgid);
        const QString exportName = file ? FileTypeUtil::exportName(file->originalFilename, file->fileType, file->mimeType) : name;
        const std::optional<QString> path = co_await FileFolderService::downloadToTemp(fileUgid, exportName);
        if (!screen)
            co_return;
        // A download without a path and an exception from sharing end in the same toast.
        bool failed = !path;
        if (path) {
            try {
                co_await targets.share(screen, *path, origin);
            } catch (...) {
                Diag::line(kTag + QStringLiteral("share failed: ") + Detached::describe(std::current_exception()));
                failed = true;
            }
        }
        if (failed && screen)
            ToastService::showError(screen, CurrentTexts::of(screen).filesShareFailed());
    } else if (*action == QLatin1String("delete")) {
        const std::optional<CloudFile> file = drive->fileById(fileUgid);
        const AppLocalizations &t = CurrentTexts::of(screen);
        // Files whose source isn't "cloud" get an extra warning in the dialog. A file that can't
        // be found gets none.
        const QString warning = file && file->source != QLatin1String("cloud") ? t.filesDeleteLinkedWarning() : QString();
        const bool confirmed = co_await DeleteConfirmDialog::show(screen, driveIsPapercraft(), t.filesDeleteConfirm(name), warning);
        if (confirmed && screen && drive)
            co_await deleteOne(screen, *drive, fileUgid);
    }
}

QCoro::Task<> onBulkAction(QWidget *context, CloudFilesProvider &provider, QString action)
{
    QPointer<QWidget> screen(context);
    QPointer<CloudFilesProvider> drive(&provider);
    // A copy taken before the dialogs open: the action works on these ids even if the selection
    // changes during a wait.
    const QStringList selected = provider.selectedUgids();
    if (selected.isEmpty())
        co_return;
    if (action == QLatin1String("move")) {
        auto move = [drive, selected](std::optional<QString> target) -> QCoro::Task<> {
            // The first failure stops the rest and keeps the selection.
            for (const QString &id : selected) {
                if (!drive)
                    co_return;
                co_await drive->moveFile(id, target);
            }
            if (drive)
                drive->clearSelection();
        };
        co_await DriveTargets::instance().showMoveDialog(context, driveIsPapercraft(), provider.folders(),
                                                         provider.currentFolderUgid(), move);
    } else if (action == QLatin1String("addToPlaylist")) {
        // Built in the order of the provider's list, not of the selection, with non-audio files
        // left out and repeated ids taken once.
        QStringList audio;
        for (const CloudFile &f : provider.files())
            if (selected.contains(f.fileUgid) && isAudio(f) && !audio.contains(f.fileUgid))
                audio << f.fileUgid;
        if (audio.isEmpty())
            co_return;
        co_await addToPlaylist(context, provider, audio, true);
    } else if (action == QLatin1String("delete")) {
        const AppLocalizations &t = CurrentTexts::of(context);
        const bool confirmed =
            co_await DeleteConfirmDialog::show(context, driveIsPapercraft(), t.filesDeleteSelectedConfirm(int(selected.size())));
        if (!confirmed || !screen)
            co_return;
        // One at a time. Unlike the move above, a failed deletion is reported by deleteOne and the
        // loop goes on to the next id; it stops early only when the screen or drive is gone.
        for (const QString &id : selected) {
            if (!screen || !drive)
                co_return;
            co_await deleteOne(screen, *drive, id);
        }
        if (drive)
            drive->clearSelection();
    }
}

void showRenameDialog(QWidget *context, CloudFilesProvider &provider, QString fileUgid, QString name)
{
    RenameFileDialog::show(context, driveIsPapercraft(), provider, std::move(fileUgid), std::move(name));
}

// With a, b and c selected and c, a, d shown, dragging a gives c, a: the shown order, without the
// selected b that isn't visible. Dragging the unselected d gives d alone.
QList<CloudFile> dragBundleFor(const CloudFilesProvider &provider, const CloudFile &file, const QList<CloudFile> &shown)
{
    const QStringList selected = provider.selectedUgids();
    if (selected.size() <= 1 || !selected.contains(file.fileUgid))
        return {file};
    QList<CloudFile> out;
    for (const CloudFile &f : shown)
        if (selected.contains(f.fileUgid))
            out.append(f);
    return out;
}

} // namespace CloudFilesBrowserActions
