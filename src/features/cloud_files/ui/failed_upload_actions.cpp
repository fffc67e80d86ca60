/*
 * Offers a menu for one failed upload and carries out the choice. show() looks the upload up,
 * awaits the menu, then retries, saves a copy or discards after a confirmation. Screen and
 * provider can both go away during a wait, so they are held in guarded pointers and checked again
 * afterwards.
 */
#include "features/cloud_files/ui/failed_upload_actions.h"

#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/share_sheet.h"
#include "services/toast.h"
#include "toolkit/route_context.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QPointer>
#include <QWidget>

namespace FailedUploadActions {

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");

// Reports its own failures in a toast, so no exception from the share sheet reaches show(). An
// outcome other than saved ends without a message.
QCoro::Task<> saveCopy(QWidget *context, CloudFilesProvider::FailedUpload upload)
{
    QPointer<QWidget> screen(context);
    const QRect origin = shareOrigin(context);
    // Worked out before the wait, while the context is known to exist.
    const QRect global(context->window()->mapToGlobal(origin.topLeft()), origin.size());
    bool saved = false;
    try {
        saved = co_await ShareSheet::saveCopyAs(upload.stagedPath, upload.filename, global) == ShareSheet::Outcome::saved;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("saving a copy failed: ") + Detached::describe(std::current_exception()));
        if (screen)
            ToastService::showError(screen, CurrentTexts::of(screen).filesShareFailed());
        co_return;
    }
    if (saved && screen)
        ToastService::showSuccess(screen, CurrentTexts::of(screen).filesCopySaved());
}

} // namespace

QCoro::Task<> show(QWidget *context, CloudFilesProvider &provider, QString fileUgid)
{
    QPointer<QWidget> screen(context);
    QPointer<CloudFilesProvider> drive(&provider);
    const auto found = provider.failedUploads().constFind(fileUgid);
    // An upload that is no longer listed as failed gets no menu.
    if (found == provider.failedUploads().cend())
        co_return;
    // A copy, because the provider's list may change while the menu is open, and the name and
    // staged path are still needed after it.
    const CloudFilesProvider::FailedUpload upload = *found;
    const QString title = CurrentTexts::of(context).filesUploadRefusedTitle(upload.filename, upload.reason);
    const std::optional<QString> action = co_await FileContextMenu::showForFailedUpload(context, driveIsPapercraft(), title);
    // Also the way out when the menu was closed without a choice.
    if (!action || !screen || !drive)
        co_return;
    if (*action == QLatin1String("retry")) {
        co_await drive->retryUpload(fileUgid);
    } else if (*action == QLatin1String("saveCopy")) {
        co_await saveCopy(screen, upload);
    } else if (*action == QLatin1String("discard")) {
        const AppLocalizations &t = CurrentTexts::of(screen);
        const bool confirmed = co_await DeleteConfirmDialog::show(screen, driveIsPapercraft(), t.filesDiscardUploadConfirm(upload.filename),
                                                                  t.filesDiscardUploadWarning());
        // Only the provider is checked: a confirmed discard goes ahead even if the screen has
        // closed meanwhile.
        if (confirmed && drive)
            co_await drive->deleteFile(fileUgid);
    }
}

} // namespace FailedUploadActions
