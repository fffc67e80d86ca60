/*
 * Talks to the server about folders and files and keeps the local database in step. Listings lay
 * the queued changes over the server's answer, store the result and fall back to the stored rows
 * when the request fails. Changes go out as JSON through logged or as forms through sendDirect,
 * and most of them raise their failures to the caller. Downloads stream to disk in streamToFile,
 * which downloadToTemp wraps with a temporary name and a rename. Identifiers put into a URL pass
 * checkedId first.
 */
#include "features/cloud_files/file_folder_service.h"

#include "features/cloud_files/queued_overlay.h"
#include "platform/app_config.h"
#include "platform/directories.h"
#include "services/api.h"
#include "services/database.h"
#include "services/form_upload.h"
#include "services/outbox.h"
#include "services/rest_deadlines.h"
#include "services/session.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "utils/reply_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QCoroSignal>
#include <QRegularExpression>
#include <QUrlQuery>

#include <cstdio>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[FileFolderService] ");

QString filePath(const QString &fileUgid, const char *suffix = "")
{
    // The id is checked while the path is built, so a refused one throws before any request
    // starts. With the suffix "/move" the path ends in the id followed by /move.
    return QStringLiteral("/v1/file-folder/files/") + ApiService::pathSegment(FileFolderService::checkedId(fileUgid))
        + QLatin1String(suffix);
}

QString folderPath(const QString &folderUgid)
{
    return QStringLiteral("/v1/file-folder/") + ApiService::pathSegment(FileFolderService::checkedId(folderUgid));
}

// Runs a JSON request; a failure is logged with `what` and raised again.
QCoro::Task<QJsonObject> logged(const char *what, QString path, std::optional<QJsonValue> body, QString method)
{
    try {
        // The await has to stand inside the try: returning the task unawaited would let its
        // exception surface in the caller and skip the log line. ApiService::get carries the other
        // methods too, chosen by the last argument.
        co_return co_await ApiService::get(path, body, method);
    } catch (...) {
        Diag::line(kTag + QLatin1String(what) + Detached::describe(std::current_exception()));
        throw;
    }
}

QJsonValue optionalId(const std::optional<QString> &id)
{
    // Having no id is sent as an explicit null rather than by leaving the key out, so a move to
    // the top level still names its target.
    return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
}

struct DirectReply {
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
};

// Sends a form over a connection of its own with the session's headers. The limit covers
// sending the body and receiving the head; a failure without a reply is the REST client's exception.
QCoro::Task<DirectReply> sendDirect(QByteArray verb, QString path, std::unique_ptr<FormBody> form,
                                    std::function<void(double)> onProgress)
{
    FormUpload::Progress share;
    // Without a callback, share stays empty. A total of zero or less is skipped, which avoids
    // dividing by zero; 50 of 200 bytes reports 0.25, and the clamp holds the share within 0 to 1.
    if (onProgress)
        share = [onProgress](qint64 sent, qint64 total) {
            if (total > 0)
                onProgress(std::clamp(static_cast<double>(sent) / static_cast<double>(total), 0.0, 1.0));
        };
    FormUpload::Reply got = co_await FormUpload::send(verb, ApiService::sessionRequest(path, false), std::move(form),
                                                      FileFolderService::kUploadTimeoutMs, RestDeadlines::maxBytesFor(path),
                                                      std::move(share));
    // Only a failure without a reply is raised here. A refusal by the server comes back as a
    // status, and the caller hands it to refuse.
    if (got.failure)
        ApiService::throwFailure(*got.failure);
    DirectReply out;
    out.status = got.status;
    out.body = std::move(got.body);
    out.retryAfter = std::move(got.retryAfter);
    co_return out;
}

[[noreturn]] void refuse(const DirectReply &reply, const char *fallback)
{
    // A body that is not a JSON object, or one whose message is missing or null, falls back to the
    // caller's text. That text ends in an open bracket, so status 413 makes "Upload failed (413)".
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    const QJsonValue message = doc.isObject() ? doc.object().value(QStringLiteral("message")) : QJsonValue();
    const QString text = !message.isUndefined() && !message.isNull()
        ? message.toVariant().toString()
        : QLatin1String(fallback) + QString::number(reply.status) + QStringLiteral(")");
    ApiException refused(text, reply.status);
    // The wait the server asked for travels with the exception, so that whoever catches it can
    // read it.
    refused.retryAfterMs = ApiService::retryAfterMs(reply.retryAfter);
    throw refused;
}

// A file's folder, the top level as none.
std::optional<QString> placeOf(const CloudFile &f)
{
    // An empty id and no id mean the same place. Folding them together lets getFiles compare the
    // result directly with the folder it was asked for.
    if (f.folderUgid && f.folderUgid->isEmpty())
        return std::nullopt;
    return f.folderUgid;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The list under `data.<key>`, else a top-level `<key>`; none when neither is a list.
std::optional<QJsonArray> listIn(const QJsonObject &reply, const QString &key)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    // A data object settles where to look: if it lacks the key, a list of that name at the top
    // level is not used.
    const QJsonValue list = data.isObject() ? data.toObject().value(key) : reply.value(key);
    if (!list.isArray())
        return std::nullopt;
    return list.toArray();
}

} // namespace

QString FileFolderService::checkedId(const QString &identifier)
{
    // "." and ".." are refused because they are steps in a URL path: ".." would address the parent
    // of the files path instead of a file. The exception has the kind notSent, since no request
    // has been made at this point.
    bool control = false;
    for (const QChar c : identifier)
        control = control || c.category() == QChar::Other_Control;
    if (identifier.isEmpty() || identifier == QLatin1String(".") || identifier == QLatin1String("..") || control) {
        Diag::line(kTag + QStringLiteral("refused an identifier that names nothing"));
        throw ApiException::ofKind(ApiErrorKind::notSent, QStringLiteral("An unexpected error occurred"));
    }
    return identifier;
}

QCoro::Task<QList<FileFolder>> FileFolderService::getFolders()
{
    try {
        // The queue is read before the request and after the reply: a change queued or
        // replayed while the listing was out is laid over it either way.
        const QList<OutboxService::QueuedOp> before = co_await OutboxService::queuedOps();
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/file-folder"));
        const std::optional<QJsonArray> list = listIn(reply, QStringLiteral("folders"));
        // A reply without a list gives an empty result and leaves the database alone; the stored
        // rows are the answer only when something throws.
        if (!list)
            co_return QList<FileFolder>();
        const QList<FileFolder> listed = FileFolder::listFromJson(*list, kTag);
        const QueuedOverlay overlay(QueuedOverlay::merged(before, co_await OutboxService::queuedOps()));
        QList<FileFolder> folders = overlay.folders(listed);
        // This has to finish before the rows are read below, or the extra folders would be picked
        // from the state before this listing.
        co_await DatabaseService::instance().reconcileFileFolders(folders, overlay.named());
        // Folders a queued change is about stay shown, though the server no longer lists them.
        QSet<QString> shown;
        for (const FileFolder &f : folders)
            shown.insert(f.folderUgid);
        const QList<FileFolder> local = co_await DatabaseService::instance().getFileFolders();
        // Rows with pendingOp set are passed over, and shown keeps a folder that is already in the
        // listing from appearing twice.
        for (const FileFolder &f : local)
            if (!f.pendingOp && !shown.contains(f.folderUgid))
                folders.append(f);
        co_return folders;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error getting folders: ") + Detached::describe(std::current_exception()));
    }
    // The fallback stands after the handler because C++ does not allow co_await inside a catch
    // block. A database failure here goes to the caller.
    co_return co_await DatabaseService::instance().getFileFolders();
}

QCoro::Task<QList<CloudFile>> FileFolderService::getFiles(std::optional<QString> folderUgid)
{
    try {
        QString path = QStringLiteral("/v1/file-folder/files");
        if (folderUgid) {
            QUrlQuery query;
            // The id is encoded by hand because QUrlQuery leaves a plus sign as it is, and many
            // servers read that as a space: a+b goes out as a%2Bb. A refused id throws into the
            // handler below, so it ends in the stored rows.
            query.addQueryItem(QStringLiteral("folderUgid"), QString::fromLatin1(QUrl::toPercentEncoding(checkedId(*folderUgid))));
            path += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
        }
        const QList<OutboxService::QueuedOp> before = co_await OutboxService::queuedOps();
        const QJsonObject reply = co_await ApiService::get(path);
        const std::optional<QJsonArray> list = listIn(reply, QStringLiteral("files"));
        if (!list)
            co_return QList<CloudFile>();
        const QList<CloudFile> listed = CloudFile::listFromJson(*list, kTag);
        const QueuedOverlay overlay(QueuedOverlay::merged(before, co_await OutboxService::queuedOps()));
        const QList<CloudFile> files = overlay.files(listed);
        // The database gets the complete overlaid listing, including files that now belong
        // elsewhere; the filter by place comes afterwards and affects only what is returned.
        co_await DatabaseService::instance().reconcileCloudFiles(folderUgid, files, overlay.named(),
                                                                 !folderUgid && overlay.deletesFolders());
        // The place as the learner left it: the listing with the queued changes made (moved
        // out ones gone), then the rows a queued change keeps here.
        QList<CloudFile> out;
        QSet<QString> shown;
        for (const CloudFile &f : files) {
            // If folder A is listed and the overlay has put one of its files into B, placeOf gives
            // B and the file is left out of A's result.
            if (placeOf(f) == folderUgid) {
                out.append(f);
                shown.insert(f.fileUgid);
            }
        }
        const QList<CloudFile> local = co_await DatabaseService::instance().getCloudFiles(folderUgid);
        // A stored row is added only if it has no pendingOp, lies in this place and was not in the
        // listing, so no file shows twice.
        for (const CloudFile &f : local)
            if (!f.pendingOp && placeOf(f) == folderUgid && !shown.contains(f.fileUgid))
                out.append(f);
        co_return out;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error getting files: ") + Detached::describe(std::current_exception()));
    }
    co_return co_await DatabaseService::instance().getCloudFiles(folderUgid);
}

QCoro::Task<> FileFolderService::syncAllFiles(Progress onProgress)
{
    // The callback may be empty, so it is tested at each report. Capturing it by reference works
    // because a coroutine's parameters live in its frame across the awaits.
    auto report = [&onProgress](const QString &text) {
        if (onProgress)
            onProgress(text);
    };
    try {
        report(QStringLiteral("Syncing cloud files (root)"));
        // The returned list is dropped: the call is made for the rows it stores. A failed request
        // is handled inside getFiles, so the folders after it still get their turn.
        co_await getFiles(std::nullopt);
        QList<FileFolder> folders;
        // The folders come from the database, not from the server, so a folder that has not been
        // stored yet is not visited. Rows with pendingOp set or an id starting with "local_" are
        // left out, and the count in the reports covers just the rest.
        const QList<FileFolder> rows = co_await DatabaseService::instance().getFileFolders();
        for (const FileFolder &f : rows)
            if (!f.pendingOp && !f.folderUgid.startsWith(QLatin1String("local_")))
                folders.append(f);
        for (qsizetype i = 0; i < folders.size(); ++i) {
            report(QStringLiteral("Syncing folder %1/%2").arg(i + 1).arg(folders.size()));
            co_await getFiles(folders.at(i).folderUgid);
        }
        if (!folders.isEmpty())
            report(QStringLiteral("Cloud synced"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("syncAllFiles failed: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<std::optional<StorageInfo>> FileFolderService::getStorageInfo()
{
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/file-folder/storage"));
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // A reply without a data object ends as none, the same as a failed request, but without a
        // log line.
        if (data.isObject())
            co_return StorageInfo::fromJson(data.toObject());
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error getting storage info: ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}

QUrl FileFolderService::getFileProxyUrl(const QString &fileUgid)
{
    // The URL carries no credentials; streamToFile adds the session's headers when it sends the
    // request.
    return QUrl(AppConfig::instance().baseUrl() + filePath(checkedId(fileUgid), "/proxy"));
}

QString FileFolderService::tempDownloadDir()
{
    // This is the same folder that DesktopDragOut uses as its exports base, so ownership reports a
    // file downloaded here as the app's own even if it was never registered. A change of the name
    // has to be made in both places.
    return QDir(Directories::temporary()).filePath(QStringLiteral("tavo_dl"));
}

QCoro::Task<std::optional<QString>> FileFolderService::downloadToTemp(QString fileUgid, QString name, bool previewPdf)
{
    try {
        QUrl url = getFileProxyUrl(fileUgid);
        if (previewPdf)
            url.setQuery(QStringLiteral("preview=pdf"));
        // Only the last part of the name counts: a/b.pdf becomes b.pdf, while a/ leaves nothing
        // and is refused.
        const QString given = QFileInfo(name).fileName();
        if (given.isEmpty() || given == QLatin1String(".") || given == QLatin1String(".."))
            throw std::invalid_argument("the download has no usable name");
        const QString base = FileTypeUtil::sanitizeSegment(given);
        const QString dir = tempDownloadDir();
        if (!Directories::ensure(dir))
            throw std::runtime_error("the download folder cannot be made");
        const QString target = QDir(dir).filePath(base);
        // The part file lies in the same folder as the target, so the rename stays within one file
        // system. The target's name appears only once the whole body has arrived.
        const QString part = QDir(dir).filePath(QLatin1Char('.') + base + QStringLiteral(".part"));
        // The limit passed here covers the wait for the head; after that streamToFile applies its
        // own stall limit.
        const int status = co_await streamToFile(url, part, kTempHeadTimeoutMs);
        // A refusal leaves no part file to clean up, since streamToFile opens one only for a
        // status from 200 to 299.
        if (status < 200 || status > 299)
            co_return std::nullopt;
        // A rename replaces whatever has the name, a link included, and follows none.
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(part);
            throw std::runtime_error("the download cannot take its name");
        }
        co_return target;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error downloading file: ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}

// Either sign is enough. "Folder deleted successfully" passes by its message; without such a word
// the status must be exactly "success", in lower case.
bool FileFolderService::_ok(const QJsonObject &reply)
{
    // "success" as a word of its own, or the start of one ("successfully"): "Unsuccessful"
    // is a refusal.
    static const QRegularExpression kWord(QStringLiteral("(^|[^a-z])success"), QRegularExpression::CaseInsensitiveOption);
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (message.isString() && kWord.match(message.toString()).hasMatch())
        return true;
    return reply.value(QStringLiteral("status")).toString() == QLatin1String("success");
}

QCoro::Task<std::optional<FileFolder>> FileFolderService::createFolder(QString name, QString color,
                                                                       std::optional<QString> parentUgid)
{
    QJsonObject body{{QStringLiteral("folderName"), name}, {QStringLiteral("folderColor"), color}};
    // Here a missing parent leaves the key out, whereas moveFolder sends null for it.
    if (parentUgid)
        body.insert(QStringLiteral("parentFolderUgid"), *parentUgid);
    const QJsonObject reply = co_await logged("Error creating folder: ", QStringLiteral("/v1/file-folder"), body,
                                              QStringLiteral("POST"));
    const QJsonValue id = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("folder_ugid"));
    if (id.isUndefined() || id.isNull())
        co_return std::nullopt;
    FileFolder folder;
    // An id that arrives as a number is turned into text, so 42 becomes "42".
    folder.folderUgid = id.isString() ? id.toString() : id.toVariant().toString();
    // Apart from the id, the folder is filled from the arguments and the local clock, not from the
    // reply. It is not stored in the database here.
    folder.folderName = name;
    folder.folderColor = color;
    folder.parentFolderUgid = parentUgid;
    folder.timeCreated = Clock::instance().now();
    co_return folder;
}

QCoro::Task<bool> FileFolderService::updateFolder(QString folderUgid, QString name, QString color)
{
    const QJsonObject body{{QStringLiteral("folderName"), name}, {QStringLiteral("folderColor"), color}};
    co_return _ok(co_await logged("Error updating folder: ", folderPath(folderUgid), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::moveFolder(QString folderUgid, std::optional<QString> parentUgid)
{
    // The path and method are those of updateFolder; the body alone makes this a move.
    const QJsonObject body{{QStringLiteral("parentFolderUgid"), optionalId(parentUgid)}};
    co_return _ok(co_await logged("Error moving folder: ", folderPath(folderUgid), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::deleteFolder(QString folderUgid)
{
    const bool ok =
        _ok(co_await logged("Error deleting folder: ", folderPath(folderUgid), std::nullopt, QStringLiteral("DELETE")));
    // The local row goes only after the server has confirmed, so a refused or failed delete leaves
    // the folder in the database. deleteFile keeps the same order.
    if (ok)
        co_await DatabaseService::instance().deleteFileFolder(folderUgid);
    co_return ok;
}

QCoro::Task<QList<CloudFile>> FileFolderService::uploadFiles(QStringList files, std::optional<QStringList> filenames,
                                                             std::optional<QString> folderUgid,
                                                             std::function<void(double)> onProgress)
{
    try {
        auto form = std::make_unique<FormBody>();
        if (folderUgid)
            form->addField(QStringLiteral("folderUgid"), *folderUgid);
        for (qsizetype i = 0; i < files.size(); ++i) {
            // filenames may be shorter than files: with three files and two names, the third is
            // passed on without one and resolveUploadName settles it.
            const std::optional<QString> given =
                filenames && i < filenames->size() ? std::optional<QString>(filenames->at(i)) : std::nullopt;
            const QString name = co_await FileTypeUtil::resolveUploadName(files.at(i), given);
            // The form is complete before anything is sent, so one unreadable file stops the whole
            // upload. The type follows from the resolved name, not from the path on disk.
            if (!form->addFile(QStringLiteral("files"), name,
                               FileTypeUtil::mimeForExt(FileTypeUtil::extOf(name).value_or(QString())), files.at(i)))
                throw std::runtime_error(("file not readable: " + name).toStdString());
        }
        const DirectReply reply = co_await sendDirect("POST", QStringLiteral("/v1/file-folder/files"), std::move(form), onProgress);
        if (!isSuccess(reply.status))
            refuse(reply, "Upload failed (");
        // Each missing level of the reply reads as an empty value, so a success without a file
        // list gives an empty result and no insert.
        const QJsonValue list = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data")).toObject().value(
            QStringLiteral("files"));
        const QList<CloudFile> out = CloudFile::listFromJson(list.toArray(), kTag);
        if (!out.isEmpty())
            co_await DatabaseService::instance().insertCloudFiles(out);
        co_return out;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error uploading files: ") + Detached::describe(std::current_exception()));
        // Unlike the listings, an upload has no stored answer to fall back on, so the failure is
        // logged and passed on.
        throw;
    }
}

QCoro::Task<bool> FileFolderService::renameFile(QString fileUgid, QString newName, QString source)
{
    const QJsonObject body{{QStringLiteral("newFilename"), newName}, {QStringLiteral("source"), source}};
    co_return _ok(co_await logged("Error renaming file: ", filePath(fileUgid, "/rename"), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::moveFile(QString fileUgid, std::optional<QString> folderUgid, QString source)
{
    const QJsonObject body{{QStringLiteral("folderUgid"), optionalId(folderUgid)}, {QStringLiteral("source"), source}};
    co_return _ok(co_await logged("Error moving file: ", filePath(fileUgid, "/move"), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::deleteFile(QString fileUgid)
{
    const bool ok =
        _ok(co_await logged("Error deleting file: ", filePath(fileUgid), std::nullopt, QStringLiteral("DELETE")));
    if (ok)
        co_await DatabaseService::instance().deleteCloudFile(fileUgid);
    co_return ok;
}

QCoro::Task<> FileFolderService::updateFileContent(QString fileUgid, QString localPath)
{
    // The path first: a refused identifier fails before the body is made, so nothing is left over.
    const QString path = filePath(fileUgid, "/content");
    auto form = std::make_unique<FormBody>();
    // The type is fixed to PDF whatever the path's extension is.
    if (!form->addFile(QStringLiteral("file"), QFileInfo(localPath).fileName(), QStringLiteral("application/pdf"), localPath))
        throw std::runtime_error(("file not readable: " + QFileInfo(localPath).fileName()).toStdString());
    const DirectReply reply = co_await sendDirect("PUT", path, std::move(form), nullptr);
    if (!isSuccess(reply.status))
        refuse(reply, "Content update failed (");
}

QCoro::Task<bool> FileFolderService::saveAnnotations(QString fileUgid, QList<PdfAnnotation> annotations)
{
    QJsonArray list;
    // With no annotations the body still holds the key with an empty array.
    for (const PdfAnnotation &a : annotations)
        list.append(a.toJson());
    const QJsonObject body{{QStringLiteral("annotations"), list}};
    // This does not go through logged, so a failure reaches the caller without a log line from
    // here.
    co_return _ok(co_await ApiService::get(filePath(fileUgid, "/annotations"), QJsonValue(body), QStringLiteral("PUT")));
}

namespace {

// One streamed download: the body goes to the file as it comes, in pieces no larger than
// the reply's read buffer.
struct Stream {
    QFile file;
    int status = 0;
    bool headSeen = false;
    // headLate and stalled record which limit aborted the reply, because after an abort the
    // network error alone does not tell.
    bool headLate = false;
    bool stalled = false;
    bool writeFailed = false;
    bool opened = false;
};

void drain(Stream &s, NetworkReply *reply)
{
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(FileFolderService::kReadBufferBytes);
        // An empty read ends the loop, which would otherwise spin if bytes were announced but none
        // came.
        if (chunk.isEmpty())
            break;
        // Bytes with nowhere to go are still read and dropped. Left alone, a refusal's body could
        // fill the limited read buffer and keep the reply from finishing.
        if (!s.opened || s.writeFailed)
            continue;
        // A short write, as on a full disk, counts as a failure and stops the transfer.
        if (s.file.write(chunk) != chunk.size()) {
            s.writeFailed = true;
            reply->abort();
        }
    }
}

} // namespace

QCoro::Task<int> FileFolderService::streamToFile(QUrl uri, QString filePath, qint64 headTimeoutMs)
{
    NetworkBackend::Request request;
    request.url = uri;
    request.setHeader("Authorization", "Bearer " + Session::token().value_or(QString()).toUtf8());
    request.setHeader("Cache-Control", "deviceid=" + Session::deviceId().value_or(QString()).toUtf8());
    OwnedReply reply(ApiService::network().send(request));
    // The limit bounds memory for large files: once the buffer is full, the network side waits
    // until drain takes some out.
    reply->setReadBufferSize(kReadBufferBytes);
    // Shared with the handlers below, so the state lives as long as either they or this coroutine
    // need it.
    auto s = std::make_shared<Stream>();
    s->file.setFileName(filePath);

    // One timer per download: the head's limit until the head comes, then the body's stall
    // limit (a mirror run makes one download per file).
    ClockTimer *deadline = Clock::instance().createTimer(reply.get());
    deadline->setSingleShot(true);
    NetworkReply *raw = reply.get();
    QObject::connect(deadline, &ClockTimer::timeout, raw, [s, raw] {
        if (s->headSeen)
            s->stalled = true;
        else
            s->headLate = true;
        raw->abort();
    });
    QObject::connect(raw, &NetworkReply::metaDataChanged, raw, [s, raw, deadline] {
        // The signal can come more than once; after a status has been taken, later ones must not
        // open the file again.
        if (s->status != 0)
            return;
        s->headSeen = true;
        deadline->stop();
        s->status = raw->status().value_or(0);
        // For any other status the file is not touched, so a refusal does not destroy what already
        // has the name.
        if (isSuccess(s->status)) {
            // The file is made anew; whatever has the name (a link too) goes first, which is
            // tried only when the name is taken. Unbuffered: what arrived is on the disk,
            // never held back in memory.
            const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
            s->opened = s->file.open(mode);
            if (!s->opened) {
                QFile::remove(s->file.fileName());
                s->opened = s->file.open(mode);
            }
            if (!s->opened) {
                s->writeFailed = true;
                raw->abort();
                return;
            }
        }
        // The stall limit starts for refusals too, whose bodies are also read to the end.
        deadline->start(kStallMs);
    });
    QObject::connect(raw, &NetworkReply::readyRead, raw, [s, raw, deadline] {
        // Each arrival restarts the limit, so a long download may take any time as long as data
        // keeps coming. A timer that has already fired or been stopped is not started again.
        if (s->headSeen && deadline->isActive())
            deadline->start(kStallMs);
        drain(*s, raw);
    });
    deadline->start(headTimeoutMs);
    // A reply that has already finished will not emit the signal again, and waiting for it would
    // never end.
    if (!raw->isFinished())
        co_await qCoro(raw, &NetworkReply::finished);
    deadline->stop();
    // Bytes can still lie in the buffer when the reply finishes, so the file is complete only
    // after this last pass.
    drain(*s, raw);

    // The second argument marks an abort made by the timer, which would otherwise look like a
    // plain cancellation.
    const std::optional<ApiFailure> failure = ApiService::failureOf(raw->error(), s->headLate || s->stalled);
    const bool failed = failure || s->writeFailed || (s->opened && !s->file.flush());
    if (s->opened) {
        // On failure the partly written file is removed, so it cannot be mistaken for a finished
        // one.
        s->file.close();
        if (failed)
            s->file.remove();
    }
    // Tested before the network failure, because a failed write aborts the reply and the resulting
    // network error would hide the real cause.
    if (s->writeFailed)
        throw std::runtime_error("the download could not be written");
    if (failure) {
        // The body of a refusal is only discarded; its failures do not count.
        if (s->status != 0 && !isSuccess(s->status) && !s->headLate)
            co_return s->status;
        ApiService::throwFailure(*failure);
    }
    co_return s->status;
}
