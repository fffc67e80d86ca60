// The replay of the cloud-file queue: strict row order, a blocked head stops the run, the
// server's identifiers replace provisional ones, refused rows are rolled back, except a refused
// upload, which stays for the learner.
#include "services/outbox.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/queued_overlay.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/api.h"
#include "services/database.h"
#include "services/outbox/outbox_state.h"
#include "services/outbox/replay_rules.h"
#include "services/rest_deadlines.h"
#include "services/server_error_localizer.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <stdexcept>

using namespace OutboxDetail;

namespace {

const QString kTag = QStringLiteral("[Outbox] ");

DatabaseService &db()
{
    return DatabaseService::instance();
}

qint64 nowMs()
{
    return Clock::instance().nowMs();
}

enum class Kind { stagedMissing, offline, auth, retriable, final };

// Sorts a failure into what afterFailure() does with the row. The order of the tests matters: the
// narrower conditions come before the status code. Anything that is neither StagedMissing nor an
// ApiException, such as the invalid_argument thrown by required(), counts as final, so a malformed
// payload cannot block the queue by being tried for ever.
Kind kindOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StagedMissing &) {
        return Kind::stagedMissing;
    } catch (const ApiException &e) {
        if (e.isOffline())
            return Kind::offline;
        // The session is not accepted now; the row waits untouched for a valid one.
        if (ReplayRules::isSessionRefused(e))
            return Kind::auth;
        // No usable answer: tried again later. An answer that reports an error, or one
        // that is not JSON below 500, is the server's refusal.
        if (e.isUnreachable())
            return Kind::retriable;
        // An ApiException that passed the tests above and carries no status offers nothing to wait
        // for, so it is treated as a refusal.
        if (!e.statusCode)
            return Kind::final;
        const int status = *e.statusCode;
        // For example 503, 408 and 429 are tried again later, while 404 or 422 goes on to the
        // final branch.
        if (status >= 500 || status == 408 || status == 429)
            return Kind::retriable;
        return Kind::final;
    } catch (...) {
        return Kind::final;
    }
}

// Empty when the error is no ApiException or carries no status. _rollback() uses it to tell a file
// that is gone from the server from other refusals.
std::optional<int> statusOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.statusCode;
    } catch (...) {
        return std::nullopt;
    }
}

// The row was cancelled before its request could leave.
struct CancelledBeforeSend : std::runtime_error {
    CancelledBeforeSend()
        : std::runtime_error("cancelled before sending")
    {
    }
};

// Reads a value the operation cannot be sent without. A missing key, a JSON null and a value that
// is not text all throw, which kindOf() turns into a final failure; an empty string passes.
QString required(const QJsonObject &payload, const QString &key)
{
    const QJsonValue v = payload.value(key);
    if (!v.isString())
        throw std::invalid_argument(("payload has no " + key).toStdString());
    return v.toString();
}

// An absent key and a JSON null both mean "none", for example the top level for a parent folder.
// An empty string is still a value and comes back as one; a number or an object throws, so that a
// damaged payload is not mistaken for "none".
std::optional<QString> nullable(const QJsonObject &payload, const QString &key)
{
    const QJsonValue v = payload.value(key);
    if (v.isString())
        return v.toString();
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    throw std::invalid_argument(("payload holds no text under " + key).toStdString());
}

bool isCreation(const QString &opType)
{
    return opType == OutboxOp::createFolder || opType == OutboxOp::upload;
}

// The list is kept as a string that itself holds a JSON array, so it is parsed a second time here.
// A missing or unreadable value gives an empty list, and then no identifier is ruled out when the
// server's items are matched.
QStringList knownBeforeOf(const QJsonObject &payload)
{
    QStringList out;
    const QJsonDocument doc = QJsonDocument::fromJson(payload.value(kKnownBefore).toString().toUtf8());
    for (const QJsonValue &v : doc.array())
        out << v.toString();
    return out;
}

// What one replayed row knows about its own attempt.
struct Attempt {
    Row row;
    bool marked = false; // this attempt stored the sent mark
    // True for a creation whose request may have left in this attempt or in an earlier one.
    // afterFailure() needs it to decide whether a cancelled row can go without a look at the
    // server.
    bool mayHaveReachedServer() const { return isCreation(row.opType) && (marked || row.payload.contains(kSentAt)); }
};

// Stores the sent mark before a creation leaves, under the lock, from the row as it is now:
// a cancellation that came meanwhile stops the send.
QCoro::Task<> markSent(Attempt &attempt, QStringList knownBefore)
{
    const qint64 id = attempt.row.id;
    auto step = [id, knownBefore]() -> QCoro::Task<QJsonObject> {
        // The rows are read again because the payload in the attempt dates from when the row was
        // chosen; a remap or a cancellation may have changed it since.
        const QList<DbRow> rows = co_await db().getOutboxOps();
        for (const DbRow &raw : rows) {
            if (rowId(raw) != id)
                continue;
            QJsonObject payload = decodePayload(raw.value(QStringLiteral("payload"))).value_or(QJsonObject());
            if (payload.contains(kCancelled))
                throw CancelledBeforeSend();
            // The time is stored as text because waitForEarlierSend() reads it back with
            // toString(), which answers an empty string for a JSON number.
            payload.insert(kSentAt, QString::number(nowMs()));
            payload.insert(kKnownBefore,
                           QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(knownBefore)).toJson(QJsonDocument::Compact)));
            co_await db().updateOutboxOp(id, encodePayload(payload));
            co_return payload;
        }
        // The row is no longer in the queue, so its creation must not be sent either.
        throw CancelledBeforeSend();
    };
    // The attempt takes over the stored payload, so references into attempt.row.payload show the
    // new marks from here on. If the step throws, neither the payload nor the mark of the attempt
    // changes.
    attempt.row.payload = co_await OutboxService::_serialized(std::move(step));
    attempt.marked = true;
    // A new request is about to leave, so what was known about the end of an earlier one no longer
    // holds.
    state().settledSends.remove(id);
}

// Before a marked creation is sent again because the server shows nothing of it: an earlier
// request that no answer settled (its process was killed, or it timed out) may still be
// applied, so the replay waits out its deadline from the mark, and as long again for a server
// still working on it when the app stopped waiting. Answers whether to look once more.
QCoro::Task<bool> waitForEarlierSend(const Attempt &attempt, qint64 deadlineMs)
{
    // An earlier attempt of this row ended with something other than a time-out, so there is no
    // open request to wait for.
    if (state().settledSends.contains(attempt.row.id))
        co_return false;
    bool ok = false;
    const qint64 sentAt = attempt.row.payload.value(kSentAt).toString().toLongLong(&ok);
    if (!ok)
        co_return false;
    // With a deadline of 30 000 ms and a mark at 1 000 000, the wait ends at 1 060 000. At 1 020
    // 000 the replay sleeps for 40 000 ms and looks again; at 1 060 000 or later it does not wait
    // and the caller may send at once.
    const qint64 until = sentAt + 2 * deadlineMs;
    const qint64 now = nowMs();
    if (now >= until)
        co_return false;
    co_await ClockUtil::sleep(until - now);
    co_return true;
}

// Accepts three shapes of reply, tried in this order: the list under `key` inside a `data` object,
// `data` being the list itself, and the list under `key` at the top. Any other shape gives an
// empty array rather than an error.
QJsonArray listOf(const QJsonObject &reply, const QString &key)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isObject() && data.toObject().value(key).isArray())
        return data.toObject().value(key).toArray();
    if (data.isArray())
        return data.toArray();
    return reply.value(key).toArray();
}

QCoro::Task<QList<FileFolder>> serverFolders()
{
    const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/file-folder"), std::nullopt, QStringLiteral("GET"), true);
    co_return FileFolder::listFromJson(listOf(reply, QStringLiteral("folders")), QStringLiteral("[Outbox] "));
}

QCoro::Task<QList<CloudFile>> serverFiles(std::optional<QString> folderUgid)
{
    QString path = QStringLiteral("/v1/file-folder/files");
    // Encoding keeps characters such as & or = in the identifier from changing the query. Without
    // a folder the parameter is left out altogether.
    if (folderUgid)
        path += QStringLiteral("?folderUgid=") + QString::fromLatin1(QUrl::toPercentEncoding(*folderUgid));
    const QJsonObject reply = co_await ApiService::get(path, std::nullopt, QStringLiteral("GET"), true);
    co_return CloudFile::listFromJson(listOf(reply, QStringLiteral("files")), QStringLiteral("[Outbox] "));
}

// Identifiers made on this device start with "local_" until the server's own identifier replaces
// them, so the prefix tells whether the server can know an item.
bool isProvisional(const QString &ugid)
{
    return ugid.startsWith(QLatin1String("local_"));
}

// Gathers the same-named folders that existed before the request, for markSent() to store.
// Provisional ones are left out since the server does not list them. The parents are compared as
// optionals, so an absent parent matches only an absent parent.
QCoro::Task<QStringList> localFoldersNamed(QString name, std::optional<QString> parent)
{
    QStringList out;
    const QList<FileFolder> folders = co_await db().getFileFolders();
    for (const FileFolder &f : folders)
        if (f.folderName == name && f.parentFolderUgid == parent && !isProvisional(f.folderUgid))
            out << f.folderUgid;
    co_return out;
}

QCoro::Task<QStringList> localFilesNamed(QString filename, std::optional<QString> folder)
{
    QStringList out;
    const QList<CloudFile> files = co_await db().getCloudFiles();
    for (const CloudFile &f : files)
        if (f.originalFilename == filename && f.folderUgid == folder && !isProvisional(f.fileUgid))
            out << f.fileUgid;
    co_return out;
}

// A folder the server made for an earlier attempt of this row.
QCoro::Task<std::optional<FileFolder>> findCreatedFolder(QJsonObject payload, QString name, std::optional<QString> parent)
{
    // If the row stored f1 as known and the server now lists f1 and f2, both with the wanted name
    // and parent, then f2 is the one an earlier attempt made. Without the known list, an older
    // folder of the same name would be taken for it.
    const QStringList known = knownBeforeOf(payload);
    const QList<FileFolder> folders = co_await serverFolders();
    for (const FileFolder &f : folders)
        if (f.folderName == name && f.parentFolderUgid == parent && !known.contains(f.folderUgid))
            co_return f;
    co_return std::nullopt;
}

QCoro::Task<std::optional<CloudFile>> findUploadedFile(QJsonObject payload, QString filename, std::optional<QString> folder,
                                                       std::optional<qint64> size)
{
    const QStringList known = knownBeforeOf(payload);
    const QList<CloudFile> files = co_await serverFiles(folder);
    // The folder is not compared here, it only shapes the request. The size is a further test that
    // applies only while the staged copy is there to measure; without it, the name and the known
    // list decide alone.
    for (const CloudFile &f : files)
        if (f.originalFilename == filename && !known.contains(f.fileUgid) && (!size || f.fileSizeBytes == *size))
            co_return f;
    co_return std::nullopt;
}

// What a cancelled row made on the server is deleted by a row of its own, so it is retried
// like any other operation.
QCoro::Task<> queueUndo(QString opType, QString serverUgid)
{
    // The new row joins the queue like any other. Since process() reads the queue afresh for each
    // turn, the deletion can go out in the same run.
    const bool folder = opType == OutboxOp::createFolder;
    QJsonObject payload;
    payload.insert(folder ? QStringLiteral("folderUgid") : QStringLiteral("fileUgid"), serverUgid);
    const QString undoType = folder ? OutboxOp::deleteFolder : OutboxOp::deleteFile;
    co_await OutboxService::enqueue(undoType, payload);
}

// What the learner changed on an item while it was made offline shows on the server's record
// at once, not only once those rows are replayed too.
QCoro::Task<> showQueuedChanges(CloudFile made)
{
    // Must run after _remapQueuedPayloads(): until then the later rows name the item by its
    // provisional identifier and the overlay could not match them to the server's record. The
    // database is written only when the overlay really changed something.
    const QueuedOverlay overlay(co_await OutboxService::queuedOps());
    const QList<CloudFile> shown = overlay.files({made});
    if (!shown.isEmpty() && (shown.first().originalFilename != made.originalFilename || shown.first().folderUgid != made.folderUgid))
        co_await db().insertCloudFiles(shown);
}

QCoro::Task<> showQueuedChanges(FileFolder made)
{
    const QueuedOverlay overlay(co_await OutboxService::queuedOps());
    const QList<FileFolder> shown = overlay.folders({made});
    if (!shown.isEmpty()
        && (shown.first().folderName != made.folderName || shown.first().folderColor != made.folderColor
            || shown.first().parentFolderUgid != made.parentFolderUgid))
        co_await db().insertFileFolders(shown);
}

QCoro::Task<> createFolder(Attempt &attempt)
{
    // This is a reference to the attempt's payload, which markSent() replaces. The values needed
    // later are therefore copied out before that call.
    const QJsonObject &p = attempt.row.payload;
    const QString localUgid = required(p, QStringLiteral("localUgid"));
    const QString name = required(p, QStringLiteral("name"));
    const QString color = required(p, QStringLiteral("color"));
    const std::optional<QString> parent = nullable(p, QStringLiteral("parentUgid"));
    const bool cancelled = p.contains(kCancelled);

    std::optional<FileFolder> made;
    // An earlier request may have made the folder, so the server is asked first. A cancelled row
    // is looked up once and never waits, as it will not be sent again.
    if (p.contains(kSentAt)) {
        made = co_await findCreatedFolder(p, name, parent);
        if (!made && !cancelled) {
            const bool waited = co_await waitForEarlierSend(attempt, RestDeadlines::forPath(QStringLiteral("/v1/file-folder")));
            if (waited)
                made = co_await findCreatedFolder(p, name, parent);
        }
    }
    // Reached with nothing found and the row still wanted. The known folders are collected before
    // the mark is stored, and the mark is stored before the request leaves; in any other order a
    // crash could leave a folder that a later look-up does not recognise.
    if (!made && !cancelled) {
        const QStringList knownFolders = co_await localFoldersNamed(name, parent);
        co_await markSent(attempt, knownFolders);
        made = co_await FileFolderService::createFolder(name, color, parent);
        if (!made)
            throw ApiException(QStringLiteral("create folder failed"), 400);
    }
    // `cancelled` is what the payload said when the row was chosen, inFlightCancelled is what
    // happened while the request was under way. Either way the folder is not entered locally; if
    // the server has it, a deletion is queued.
    if (cancelled || state().inFlightCancelled) {
        if (made)
            co_await queueUndo(OutboxOp::createFolder, made->folderUgid);
        co_return;
    }
    // Children first: dropping the provisional row sends its files to the root.
    co_await OutboxService::_repointChildren(localUgid, made->folderUgid);
    co_await db().deleteFileFolder(localUgid);
    made->pendingOp.reset();
    QList<FileFolder> rows;
    rows.append(*made);
    co_await db().insertFileFolders(rows);
    // Later rows that name the provisional folder now get the server's identifier. A queued
    // moveFile with folderUgid local_1 becomes one with the identifier just received, and can be
    // sent in its turn. This row is skipped because replay() deletes it next.
    co_await OutboxService::_remapQueuedPayloads(localUgid, made->folderUgid, attempt.row.id);
    co_await showQueuedChanges(*made);
}

QCoro::Task<> upload(Attempt &attempt)
{
    const QJsonObject &p = attempt.row.payload;
    const std::optional<QString> &staged = attempt.row.localFilePath;
    const QString localUgid = required(p, QStringLiteral("localUgid"));
    std::optional<QString> folder = nullable(p, QStringLiteral("folderUgid"));
    // A successful creation replaces the provisional folder in the queued rows. One that is still
    // provisional here has no counterpart on the server, so the file is uploaded without a folder.
    if (folder && isProvisional(*folder))
        folder.reset();
    const std::optional<QString> named = nullable(p, QStringLiteral("filename"));
    // Without a stored name, the last part of the staged path serves: "a/b/x.pdf" gives "x.pdf".
    const QString filename = named ? *named : staged.value_or(QString()).section(u'/', -1);
    const bool cancelled = p.contains(kCancelled);
    // Worked out once, before any request, and used for the size test, for the decision to send
    // and for the clean-up at the end.
    const bool stagedThere = staged && OutboxService::_insideStaging(*staged) && QFileInfo(*staged).isFile();

    std::optional<CloudFile> made;
    // The look-up comes before the test for the staged copy, so an upload that did arrive earlier
    // can still be completed after its staged file has gone.
    if (p.contains(kSentAt))
        made = co_await findUploadedFile(p, filename, folder,
                                         stagedThere ? std::optional<qint64>(QFileInfo(*staged).size()) : std::nullopt);
    if (!made && !cancelled) {
        if (!stagedThere)
            throw ApiException(QStringLiteral("staged upload file missing"), 400);
        const QStringList knownFiles = co_await localFilesNamed(filename, folder);
        co_await markSent(attempt, knownFiles);
        QStringList paths;
        paths.append(*staged);
        QStringList names;
        names.append(filename);
        const QList<CloudFile> files = co_await FileFolderService::uploadFiles(paths, names, folder);
        // An answer without any file is a refusal although the status is 200. Thrown as such, it
        // lets afterFailure() keep the row and its staged copy.
        if (files.isEmpty())
            throw ApiException::ofKind(ApiErrorKind::rejected, QStringLiteral("upload failed"), 200);
        made = files.first();
    }
    // The learner no longer wants the file. Local records under both identifiers go, the server's
    // copy gets a deletion row, and the staged copy is removed, since the row that names it is
    // about to leave the queue.
    if (cancelled || state().inFlightCancelled) {
        if (made) {
            co_await db().deleteCloudFile(made->fileUgid);
            co_await queueUndo(OutboxOp::upload, made->fileUgid);
        }
        co_await db().deleteCloudFile(localUgid);
        OutboxService::_deleteStaged(staged);
        co_return;
    }
    CloudFile file = *made;
    // The reply may name no folder although one was requested. Filling it in keeps the local
    // record in the folder it was uploaded to.
    if ((!file.folderUgid || file.folderUgid->isEmpty()) && folder)
        file.folderUgid = folder;
    file.pendingOp.reset();
    co_await db().deleteCloudFile(localUgid);
    QList<CloudFile> rows;
    rows.append(file);
    co_await db().insertCloudFiles(rows);
    co_await OutboxService::_remapQueuedPayloads(localUgid, file.fileUgid, attempt.row.id);
    co_await showQueuedChanges(file);
    // The staged bytes are handed to the file cache under the server's record first and deleted
    // only afterwards; the other way round there would be nothing left to adopt. When the look-up
    // found the file and no staged copy exists, both steps are skipped.
    if (stagedThere) {
        co_await CloudFileCacheService::adoptFile(file, *staged);
        OutboxService::_deleteStaged(staged);
    }
}

// A reply without success is the server's refusal of the operation, not its completion.
void accepted(bool ok)
{
    if (!ok)
        throw ApiException::ofKind(ApiErrorKind::rejected, QStringLiteral("the server did not accept the operation"), 200);
}

// Sends one row according to its type. A normal return means the row is finished and replay()
// deletes it; an exception means it is not, and afterFailure() decides what becomes of it. A type
// that matches no branch returns normally and so leaves the queue too.
QCoro::Task<> execute(Attempt &attempt)
{
    const QString &type = attempt.row.opType;
    const QJsonObject &p = attempt.row.payload;
    const std::optional<QString> &staged = attempt.row.localFilePath;
    const QString fileUgid = QStringLiteral("fileUgid");
    const QString folderUgid = QStringLiteral("folderUgid");

    // The two creations come before the test for a cancelled row because they handle that case
    // themselves: a cancelled creation may already exist on the server and then has to be undone
    // there.
    if (type == OutboxOp::createFolder) {
        co_await createFolder(attempt);
    } else if (type == OutboxOp::upload) {
        co_await upload(attempt);
    } else if (p.contains(kCancelled)) {
        // Nothing of it reached the server, or what did concerns an item being removed.
        OutboxService::_deleteStaged(staged);
    } else if (type == OutboxOp::updateFolder) {
        accepted(co_await FileFolderService::updateFolder(required(p, folderUgid), required(p, QStringLiteral("name")),
                                                          required(p, QStringLiteral("color"))));
    } else if (type == OutboxOp::moveFolder) {
        accepted(co_await FileFolderService::moveFolder(required(p, folderUgid), nullable(p, QStringLiteral("parentFolderUgid"))));
    } else if (type == OutboxOp::deleteFolder) {
        accepted(co_await FileFolderService::deleteFolder(required(p, folderUgid)));
    } else if (type == OutboxOp::renameFile) {
        accepted(co_await FileFolderService::renameFile(required(p, fileUgid), required(p, QStringLiteral("newName")),
                                                        nullable(p, QStringLiteral("source")).value_or(QString())));
    } else if (type == OutboxOp::moveFile) {
        accepted(co_await FileFolderService::moveFile(required(p, fileUgid), nullable(p, folderUgid),
                                                      nullable(p, QStringLiteral("source")).value_or(QString())));
    } else if (type == OutboxOp::deleteFile) {
        accepted(co_await FileFolderService::deleteFile(required(p, fileUgid)));
    } else if (type == OutboxOp::replaceFile) {
        const QString content = OutboxService::_stagedFile(staged);
        const qint64 size = QFileInfo(content).size();
        const QString id = required(p, fileUgid);
        co_await FileFolderService::updateFileContent(id, content);
        // If the row was cancelled while its content was being sent, the local record is left
        // alone.
        if (!state().inFlightCancelled)
            co_await db().updateCloudFileSize(id, size);
    } else if (type == OutboxOp::saveAnnotations) {
        const QString notes = OutboxService::_stagedFile(staged);
        const QList<PdfAnnotation> annotations = co_await CloudFileCacheService::decodeAnnotationsFile(notes);
        const bool saved = co_await FileFolderService::saveAnnotations(required(p, fileUgid), annotations);
        if (!saved)
            throw ApiException(QStringLiteral("save annotations failed"), 400);
    } else {
        Diag::line(kTag + QStringLiteral("unknown op ") + type + QStringLiteral(" — dropping"));
    }
}

// goOn means this row no longer stands in the way and the next one may be chosen. stop means it
// stays at the head, and the whole run ends to keep the order of the queue.
enum class Next { goOn, stop };

// A request the app stopped waiting for may still be worked on by the server.
bool timedOut(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.kind == ApiErrorKind::timeout;
    } catch (...) {
    }
    return false;
}

// The REST client shows refusals that carry a status; a reply without success shows nothing
// there, so the queue tells the user the change did not take.
void showRefusal(const QString &opType, std::exception_ptr error)
{
    // Lost PDF edits are not reported row by row; process() shows one message for all of them at
    // the end of the run.
    if (OutboxOp::isEdit(opType))
        return;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        if (e.kind == ApiErrorKind::rejected)
            ToastService::showError(nullptr, CurrentTexts::of().errorOccurred());
    } catch (...) {
    }
}

// The notification follows the deletion, so whoever rereads the queue in response no longer finds
// the row.
QCoro::Task<> removeRow(Row row)
{
    co_await db().deleteOutboxOp(row.id);
    notifyChanged();
}

// The server's reason in the learner's language, where it gave one.
QString reasonOf(std::exception_ptr error)
{
    const AppLocalizations &t = CurrentTexts::of();
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        // The server's text is used only when there is a status and a message that is not blank;
        // otherwise the general error text stands in.
        if (e.statusCode && !e.message.trimmed().isEmpty())
            return localizeServerError(t, e, 1);
    } catch (...) {
    }
    return t.errorOccurred();
}

// A refused upload is the learner's only copy when it was a recording or a made text file:
// it stays, marked, out of the replay's way until the learner retries, saves or discards it.
// The learner hears of it once, now.
QCoro::Task<> keepRefusedUpload(Row row, std::exception_ptr error)
{
    const QString reason = reasonOf(error);
    QJsonObject payload = row.payload;
    // The sent mark stays: a retry looks for a copy an earlier attempt left on the server.
    payload.insert(kFailed, reason);
    // Storing the failure is what moves the row out of the way: nextToReplay() passes rows that
    // carry it. Without it the replay would go on and choose the same upload again at once.
    co_await db().updateOutboxOp(row.id, encodePayload(payload));
    notifyChanged();
    const QString name = payload.value(QStringLiteral("filename")).toString();
    const AppLocalizations &t = CurrentTexts::of();
    ToastService::show(nullptr, t.filesUploadRefusedTitle(name, reason) + QLatin1Char('\n') + t.filesUploadRefusedHint(),
                       ToastIcon::error, 6000);
}

// Tells whether a refused upload still has something worth keeping. Without a staged file inside
// the staging folder it is rolled back and removed like other refused rows.
bool stagedCopyThere(const Row &row)
{
    return row.localFilePath && OutboxService::_insideStaging(*row.localFilePath) && QFileInfo(*row.localFilePath).isFile();
}

// A row whose execution failed: it waits, is parked, or leaves with its rollback.
QCoro::Task<Next> afterFailure(Row row, bool mayHaveReachedServer, std::exception_ptr error, bool *editsLost)
{
    const Kind kind = kindOf(error);
    const QString why = Detached::describe(error);
    // The payload shows a cancellation stored before the row was chosen, the state one that came
    // while it was in flight.
    const bool cancelled = state().inFlightCancelled || row.payload.contains(kCancelled);
    // A cancelled creation that may be on the server does not leave here on a passing failure: it
    // has to stay queued so that a later try can look it up and queue its deletion. A final
    // failure goes on to the rollback below.
    if (cancelled && kind != Kind::final && !mayHaveReachedServer) {
        // Cancelled and certainly not on the server: nothing is left to do for it.
        Diag::line(kTag + row.opType + QStringLiteral(" cancelled: ") + why);
        OutboxService::_deleteStaged(row.localFilePath);
        co_await removeRow(row);
        co_return Next::goOn;
    }
    switch (kind) {
    // There is nothing left to send and waiting would not bring the file back, so the row goes
    // without a rollback and the run continues.
    case Kind::stagedMissing:
        Diag::line(kTag + row.opType + QStringLiteral(" dropped: staged file missing"));
        co_await removeRow(row);
        co_return Next::goOn;
    case Kind::offline:
    // Neither the retry count nor the next try is touched, so a long time offline or without a
    // valid session does not use up the row's tries.
    case Kind::auth:
        Diag::line(kTag + row.opType + QStringLiteral(" waiting: ") + why);
        co_return Next::stop;
    case Kind::retriable:
        // retryCount is the number of earlier passing failures. Counts 0 to 19 park the row with
        // the count raised by one; a failure at 20 is handled as a refusal.
        if (row.retryCount < OutboxService::kMaxRetries) {
            Diag::line(kTag + row.opType + QStringLiteral(" parked (retry ") + QString::number(row.retryCount)
                       + QStringLiteral("): ") + why);
            co_await db().updateOutboxOp(row.id, std::nullopt, row.retryCount + 1);
            qint64 wait = OutboxService::backoffMs(row.retryCount);
            // A wait named by the server can only lengthen the backoff: 10 s of backoff and 60 s
            // from the server give 60 s. It is also kept separately, because process() honours it
            // even when forced, whereas `force` overrides nextTryAt.
            if (const std::optional<qint64> serverWait = ReplayRules::serverWaitMs(error)) {
                state().serverWaitUntil = nowMs() + *serverWait;
                wait = std::max(wait, *serverWait);
            }
            state().nextTryAt = nowMs() + wait;
            co_return Next::stop;
        }
        [[fallthrough]];
    case Kind::final:
        break;
    }
    if (row.opType == OutboxOp::upload && !cancelled && stagedCopyThere(row)) {
        Diag::line(kTag + QStringLiteral("upload refused, kept: ") + why);
        co_await keepRefusedUpload(row, error);
        co_return Next::goOn;
    }
    Diag::line(kTag + row.opType + QStringLiteral(" dropped: ") + why);
    showRefusal(row.opType, error);
    // _rollback() catches its own errors, so the row is removed even when restoring the local
    // state failed. Otherwise the refused row would stay at the head and be sent again.
    const bool lost = co_await OutboxService::_rollback(row.opType, row.payload, row.localFilePath, error);
    if (lost)
        *editsLost = true;
    co_await removeRow(row);
    co_return Next::goOn;
}

// The oldest row the replay may send: refused uploads wait for the learner, and so do the
// rows about their files.
std::optional<DbRow> nextToReplay(const QList<DbRow> &rows)
{
    // Holds the items of the refused uploads met so far. With a refused upload of local_a, then a
    // renameFile of local_a, then a moveFile of another file, the first two are passed and the
    // third is returned. The passed rows stay in the queue untouched.
    QStringList held;
    for (const DbRow &raw : rows) {
        const Row row = readRow(raw);
        if (row.readable && row.payload.contains(kFailed)) {
            held << row.payload.value(OutboxOp::itemKey(row.opType)).toString();
            continue;
        }
        if (row.readable && std::any_of(held.cbegin(), held.cend(), [&](const QString &id) { return namesIdentifier(row.payload, id); }))
            continue;
        // An unreadable row is returned as well, because replay() is where it gets removed.
        return raw;
    }
    return std::nullopt;
}

// One row from its execution to its end; answers whether the replay goes on.
QCoro::Task<Next> replay(Row row, bool *editsLost)
{
    if (!row.readable) {
        // It could never be sent; left at the head it would block every later row.
        Diag::line(kTag + QStringLiteral("unreadable row ") + QString::number(row.id) + QStringLiteral(" dropped"));
        co_await removeRow(row);
        co_return Next::goOn;
    }
    // The attempt works on its own copy of the row: markSent() changes the payload in the copy,
    // while `row` stays as it was chosen.
    Attempt attempt{row};
    // The error is carried out of the handlers because co_await is not allowed inside a catch
    // block, and both ways of ending the row need it.
    std::exception_ptr error;
    bool cancelledBeforeSend = false;
    try {
        co_await execute(attempt);
    } catch (const CancelledBeforeSend &) {
        cancelledBeforeSend = true;
    } catch (...) {
        error = std::current_exception();
    }
    if (cancelledBeforeSend) {
        Diag::line(kTag + row.opType + QStringLiteral(" cancelled before sending"));
        OutboxService::_deleteStaged(row.localFilePath);
        co_await removeRow(row);
        co_return Next::goOn;
    }
    // Only a time-out leaves open whether the server is still working on the request. After any
    // other error the next attempt need not wait before it sends the creation again.
    if (error && attempt.marked && !timedOut(error))
        state().settledSends.insert(row.id);
    if (error)
        co_return co_await afterFailure(row, attempt.mayHaveReachedServer(), error, editsLost);
    // The row goes before its staged file. If the app stops in between, a file without a row is
    // left, which sweepStaged() can clear, and not a row that names a missing file. Uploads have
    // already dealt with their staged copy in upload().
    co_await db().deleteOutboxOp(row.id);
    if (OutboxOp::isEdit(row.opType))
        OutboxService::_deleteStaged(row.localFilePath);
    notifyChanged();
    co_return Next::goOn;
}

} // namespace

// Sends the queue row by row until it is empty, holds only refused uploads and their followers, or
// a row has to wait. Returns quietly when there is no session, the local data is not the
// session's, a wait is still running or another run is active.
QCoro::Task<> OutboxService::process(bool force)
{
    State &s = state();
    if (Session::token().value_or(QString()).isEmpty())
        co_return;
    const bool owner = co_await SessionCleanupService::isLocalDataOwner();
    if (!owner)
        co_return;
    const qint64 now = nowMs();
    // Tested before `force` comes into play, so a forced run cannot cut short a wait the server
    // asked for.
    if (s.serverWaitUntil && now < *s.serverWaitUntil)
        co_return;
    if (!force && s.nextTryAt && now < *s.nextTryAt)
        co_return;
    // No co_await stands between this test and the assignment below, so two calls that take turns
    // on one thread cannot both get past it.
    if (s.running)
        co_return;
    s.running = true;
    // The old waits have ended or were overridden. A row that fails in this run sets new ones.
    s.nextTryAt.reset();
    s.serverWaitUntil.reset();
    bool editsLost = false;
    try {
        for (;;) {
            // Choosing the row and marking it as in flight form one step under the lock. Other
            // steps under the same lock therefore see the row either as still waiting or as being
            // sent, never in between. The queue is read anew each turn, so remapped identifiers
            // and rows added meanwhile are taken into account.
            auto choose = []() -> QCoro::Task<std::optional<DbRow>> {
                const QList<DbRow> rows = co_await db().getOutboxOps();
                const std::optional<DbRow> next = nextToReplay(rows);
                if (!next)
                    co_return std::nullopt;
                state().inFlight = rowId(*next);
                state().inFlightCancelled = false;
                co_return next;
            };
            const std::optional<DbRow> head = co_await _serialized(std::move(choose));
            if (!head)
                break;
            const Row row = readRow(*head);
            // Runs outside the lock, so the queue stays open to new rows during a slow request. It
            // also has to, because markSent() and _remapQueuedPayloads() take the lock themselves.
            const Next next = co_await replay(row, &editsLost);
            s.inFlight.reset();
            s.inFlightCancelled = false;
            if (next == Next::stop)
                break;
        }
    } catch (...) {
        // An error that replay() does not handle, such as a failing database call, ends the run
        // here. Without clearing `running`, every later call would return at once.
        s.inFlight.reset();
        s.inFlightCancelled = false;
        s.running = false;
        throw;
    }
    s.inFlight.reset();
    s.running = false;
    if (editsLost)
        _showEditsNotSynced();
}

QCoro::Task<> OutboxService::_remapQueuedPayloads(QString provisional, QString serverUgid, std::optional<qint64> skipRow)
{
    // Under the lock, so a PDF edit merged meanwhile is not overwritten with an older payload.
    auto step = [=]() -> QCoro::Task<> {
        const QList<DbRow> rows = co_await db().getOutboxOps();
        for (const DbRow &raw : rows) {
            const std::optional<qint64> id = rowId(raw);
            std::optional<QJsonObject> payload = decodePayload(raw.value(QStringLiteral("payload")));
            // A row without an identifier or with an unreadable payload is left as it is. With no
            // skipRow, no row is left out on that account, since an identifier that is present
            // never equals an empty optional.
            if (!id || id == skipRow || !payload)
                continue;
            bool changed = false;
            // Only keys that hold identifiers are compared, and only whole values, so a file or
            // folder whose name happens to equal the provisional identifier keeps its name.
            for (const QString &key : OutboxOp::identifierKeys()) {
                if (payload->value(key) == QJsonValue(provisional)) {
                    payload->insert(key, serverUgid);
                    changed = true;
                }
            }
            if (changed)
                co_await db().updateOutboxOp(*id, encodePayload(*payload));
        }
    };
    co_await _serialized(std::move(step));
}

QCoro::Task<> OutboxService::_repointChildren(QString provisional, QString serverUgid)
{
    // Moves the local files and folders directly inside the provisional folder to the server's
    // one. Deeper levels need no change, as they name their own parent, whose identifier stays the
    // same here.
    QList<CloudFile> files = co_await db().getCloudFiles(provisional);
    if (!files.isEmpty()) {
        for (CloudFile &file : files)
            file.folderUgid = serverUgid;
        co_await db().insertCloudFiles(files);
    }
    QList<FileFolder> children;
    const QList<FileFolder> folders = co_await db().getFileFolders();
    for (FileFolder folder : folders) {
        if (folder.parentFolderUgid == provisional) {
            folder.parentFolderUgid = serverUgid;
            children << folder;
        }
    }
    if (!children.isEmpty())
        co_await db().insertFileFolders(children);
}

// Takes back the local traces of an operation that will not be sent again, and answers whether a
// PDF edit was lost. That answer depends on the type alone, so it holds even when a step below
// fails. Types without a branch have no local step here.
QCoro::Task<bool> OutboxService::_rollback(QString opType, QJsonObject payload, std::optional<QString> stagedPath,
                                           std::exception_ptr error)
{
    const bool lostEdit = OutboxOp::isEdit(opType);
    try {
        const QString fileUgid = payload.value(QStringLiteral("fileUgid")).toString();
        if (opType == OutboxOp::upload) {
            co_await db().deleteCloudFile(payload.value(QStringLiteral("localUgid")).toString());
            _deleteStaged(stagedPath);
        } else if (opType == OutboxOp::createFolder) {
            co_await db().deleteFileFolder(payload.value(QStringLiteral("localUgid")).toString());
        } else if (opType == OutboxOp::replaceFile) {
            const std::optional<int> status = statusOf(error);
            // These statuses mean the server no longer has the file, so its local record goes too.
            // With any other status, or none, the record stays.
            if (status == 404 || status == 410)
                co_await db().deleteCloudFile(fileUgid);
            // The cached copy, the file's other queued edits and the staged content all go with
            // the refused replacement, so that no later row builds on content the server did not
            // take.
            co_await CloudFileCacheService::evict(fileUgid);
            co_await dropEditsFor(fileUgid);
            _deleteStaged(stagedPath);
        } else if (opType == OutboxOp::saveAnnotations) {
            // Only the cached annotations are given up; the file's content is not affected by
            // their refusal.
            co_await CloudFileCacheService::evictAnnotations(fileUgid);
            _deleteStaged(stagedPath);
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("rollback failed: ") + Detached::describe(std::current_exception()));
    }
    co_return lostEdit;
}

void OutboxService::_showEditsNotSynced()
{
    ToastService::show(nullptr, CurrentTexts::of().pdfEditsNotSynced(), ToastIcon::syncProblem, 3000);
}
