// Saving a cloud PDF's work (to the server, else into the offline queue) and the upload of a
// local PDF into the drive. A save or an upload outlives its screen: after every wait it
// touches the state only while the state still stands and has not been disposed.
#include "features/pdf_editor/pdf_editor_screen_state.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/file_folder_service.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/directories.h"
#include "providers/connection.h"
#include "services/api.h"
#include "services/database.h"
#include "services/outbox.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

const QString kTag = QStringLiteral("[PdfEditor] ");

// No connection: nothing usable came back (no reply, a dropped connection, a time-out). A
// reply with the server's answer is a rejection, never a reason to queue.
bool meansNoConnection(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.isUnreachable();
    } catch (...) {
    }
    return false;
}

// The drive's lists follow what a save or an upload changed; their errors are only logged.
void refreshDrive(bool everything)
{
    try {
        CloudFilesProvider &drive = AppState::get<CloudFilesProvider>();
        Detached::start(everything ? drive.refreshAll() : drive.refreshPendingEdits(), kTag);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("drive refresh failed: ") + Detached::describe(std::current_exception()));
    }
}

QString nameOf(const CloudFile &file)
{
    return file.originalFilename.isEmpty() ? QStringLiteral("PDF") : file.originalFilename;
}

// The cache and the queue take what is staged; the state is not touched, so this runs the
// same after the screen has gone. A cache that cannot be written fails the save, and the two
// queue rows land together or not at all, so a failure never leaves a row without its file.
QCoro::Task<> queueStaged(CloudFile file, std::optional<QString> stagedPdf, QString stagedAnnotations,
                          QList<PdfAnnotation> list)
{
    // Payloads made before the awaits: g++ 12 cannot take a braced list inside their operands.
    QJsonObject idOnly;
    idOnly.insert(QLatin1String("fileUgid"), file.fileUgid);
    QJsonObject withName = idOnly;
    withName.insert(QLatin1String("filename"), nameOf(file));
    QList<OutboxService::Edit> edits;
    if (stagedPdf) {
        const bool cached = co_await CloudFileCacheService::replaceCached(file, *stagedPdf, false);
        if (!cached)
            throw std::runtime_error("the new pages could not be cached");
        co_await DatabaseService::instance().updateCloudFileSize(file.fileUgid, QFileInfo(*stagedPdf).size());
        edits.append({OutboxOp::replaceFile, file.fileUgid, *stagedPdf, withName});
    }
    const bool written = co_await CloudFileCacheService::writeAnnotations(file.fileUgid, list);
    if (!written)
        throw std::runtime_error("the annotations could not be cached");
    edits.append({OutboxOp::saveAnnotations, file.fileUgid, stagedAnnotations, idOnly});
    co_await OutboxService::enqueueEdits(edits);
}

} // namespace

QCoro::Task<> PdfEditorScreenState::_queueSave(CloudFile file, std::optional<QString> stagedPdf,
                                               QString stagedAnnotations, QList<PdfAnnotation> list)
{
    co_await queueStaged(std::move(file), std::move(stagedPdf), std::move(stagedAnnotations), std::move(list));
}

QCoro::Task<> PdfEditorScreenState::_save()
{
    if (_saving || !_args.cloudFile || _annotationsUnavailable || _disposed)
        co_return;
    const CloudFile file = *_args.cloudFile;
    const bool online = AppState::get<ConnectionProvider>().isOnline();
    const QList<PdfAnnotation> stored = _annotations;
    const quint64 storedGeneration = _annotationsGeneration;
    const std::optional<QByteArray> encoded = encodeAnnotations(stored);
    if (!encoded) {
        Q_EMIT toast(CurrentTexts::of(this).pdfEditorSaveFailed(), true);
        co_return;
    }
    const std::optional<QByteArray> content =
        !_args.previewPdf && _contentChanged && _pdfBytes ? _pdfBytes : std::optional<QByteArray>();
    _saving = true;
    Q_EMIT changed();

    QPointer<PdfEditorScreenState> self(this);
    const auto open = [&self] { return self && !self->_disposed; };
    // After the save: dirty when the list moved on or the pages changed again meanwhile.
    const auto settle = [&self, &content, storedGeneration] {
        if (content && self->_pdfBytes == content)
            self->_contentChanged = false;
        self->_saving = false;
        self->_dirty = self->_annotationsGeneration != storedGeneration || self->_contentChanged;
    };
    std::optional<QString> stagedPdf;
    std::optional<QString> stagedAnnotations;
    std::exception_ptr failure;
    try {
        if (content)
            stagedPdf = co_await OutboxService::stageBytes(file.fileUgid, *content, QStringLiteral("pdf"));
        stagedAnnotations = co_await OutboxService::stageBytes(file.fileUgid, *encoded, QStringLiteral("annotations.json"));
        const OutboxService::QueuedEdit queued = co_await OutboxService::queuedEditFor(file.fileUgid);
        if (online && !queued.annotationsPath && !queued.contentPath) {
            try {
                if (stagedPdf) {
                    co_await FileFolderService::updateFileContent(file.fileUgid, *stagedPdf);
                    // The server has it: the staged copy becomes the cached one, never queued.
                    const bool cached = co_await CloudFileCacheService::replaceCached(file, *stagedPdf, true);
                    if (!cached)
                        throw std::runtime_error("the sent pages could not be cached");
                    OutboxService::_deleteStaged(std::exchange(stagedPdf, std::nullopt));
                    co_await DatabaseService::instance().updateCloudFileSize(file.fileUgid, content->size());
                    if (open() && _pdfBytes == content) {
                        _contentChanged = false;
                        Q_EMIT changed();
                    }
                }
                const bool accepted = co_await FileFolderService::saveAnnotations(file.fileUgid, stored);
                if (!accepted)
                    throw std::runtime_error("save annotations failed");
                const bool written = co_await CloudFileCacheService::writeAnnotations(file.fileUgid, stored);
                if (!written)
                    throw std::runtime_error("the sent annotations could not be cached");
                OutboxService::_deleteStaged(std::exchange(stagedAnnotations, std::nullopt));
            } catch (...) {
                if (!meansNoConnection(std::current_exception()))
                    throw;
                Diag::line(kTag + QStringLiteral("save offline, queued: ") + Detached::describe(std::current_exception()));
            }
        }
        if (!stagedPdf && !stagedAnnotations) {
            if (open()) {
                settle();
                Q_EMIT changed();
                Q_EMIT toast(CurrentTexts::of(this).pdfEditorSaved(), false);
            }
            co_return;
        }
        co_await queueStaged(file, stagedPdf, *stagedAnnotations, stored);
        // Queued: the queue holds the staged files from here.
        stagedPdf.reset();
        stagedAnnotations.reset();
        Detached::start(OutboxService::process(), kTag);
        if (open()) {
            settle();
            Q_EMIT changed();
            Q_EMIT toast(CurrentTexts::of(this).pdfEditorSavedOffline(), false);
            refreshDrive(false);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    Diag::line(kTag + QStringLiteral("save failed: ") + Detached::describe(failure));
    // What this save staged goes, unless a queue row names it.
    QStringList staged;
    for (const std::optional<QString> &path : {stagedPdf, stagedAnnotations})
        if (path)
            staged << *path;
    co_await OutboxService::deleteStagedUnlessQueued(staged);
    if (open()) {
        _saving = false;
        Q_EMIT changed();
        Q_EMIT toast(CurrentTexts::of(this).pdfEditorSaveFailed(), true);
    }
}

QCoro::Task<> PdfEditorScreenState::_uploadToCloud()
{
    if (_uploading || !isLocal() || _disposed)
        co_return;
    _uploading = true;
    _uploadProgress = 0;
    Q_EMIT changed();

    QPointer<PdfEditorScreenState> self(this);
    const auto open = [&self] { return self && !self->_disposed; };
    const QString source = *_args.localFile;
    const QString name = FileTypeUtil::sanitizeSegment(filename());
    // A folder of this upload's own, gone with everything in it when the upload ends.
    const auto folder = std::make_unique<QTemporaryDir>(QDir(Directories::temporary()).filePath(QStringLiteral("upload_XXXXXX")));
    try {
        if (!folder->isValid())
            throw std::runtime_error("no temporary folder for the upload");
        const QString copy = folder->filePath(name);
        if (!QFile::copy(source, copy))
            throw std::runtime_error("the local file cannot be copied");
        const auto onProgress = [self](double p) {
            if (!self || self->_disposed || std::lround(p * 100) == std::lround(self->_uploadProgress * 100))
                return;
            self->_uploadProgress = p;
            Q_EMIT self->changed();
        };
        const QStringList files{copy};
        const QList<CloudFile> made = co_await FileFolderService::uploadFiles(files, std::nullopt, std::nullopt, onProgress);
        if (!open())
            co_return;
        if (made.isEmpty())
            throw std::runtime_error("upload failed");
        refreshDrive(true);
        Q_EMIT toast(CurrentTexts::of(this).pdfEditorUploadSuccess(), false);
        Q_EMIT replaceWith(PdfEditorArgs{made.first(), std::nullopt, std::nullopt, false});
    } catch (...) {
        Diag::line(kTag + QStringLiteral("upload failed: ") + Detached::describe(std::current_exception()));
        if (open()) {
            _uploading = false;
            Q_EMIT changed();
            Q_EMIT toast(CurrentTexts::of(this).pdfEditorUploadFailed(), true);
        }
    }
}
