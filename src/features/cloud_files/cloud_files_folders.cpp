// The drive's folder operations, moving several files and making a text file. Like the file
// operations: the server first, and when it cannot be reached a local change plus a queued
// operation. A provisional folder (made offline) is known only to the queue, so changes to
// it, or moves into it, go to the queue at once.
#include "features/cloud_files/cloud_files.h"

#include "features/cloud_files/file_folder_service.h"
#include "platform/directories.h"
#include "services/api.h"
#include "services/database.h"
#include "services/outbox.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");

// Tells folders made offline by their "local_" prefix. None, the top level, is not provisional, so
// the server can be asked about it.
bool isProvisional(const std::optional<QString> &ugid)
{
    return ugid && ugid->startsWith(QLatin1String("local_"));
}

QString provisionalFolderId(qint64 micros)
{
    return QStringLiteral("local_%1").arg(micros);
}

bool hasFolder(const QList<FileFolder> &folders, const QString &id)
{
    return std::any_of(folders.cbegin(), folders.cend(), [&](const FileFolder &f) { return f.folderUgid == id; });
}

// The top level goes into the queued payload as an explicit null, so the key is present either
// way.
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Runs the server call; answers none when it failed for lack of a connection, the call's
// answer otherwise. Any other failure passes on.
template<typename T>
QCoro::Task<std::optional<T>> onServer(std::function<QCoro::Task<T>()> call)
{
    std::exception_ptr error;
    try {
        co_return co_await call();
    } catch (...) {
        error = std::current_exception();
    }
    if (!CloudFilesProvider::_isOffline(error))
        std::rethrow_exception(error);
    co_return std::nullopt;
}

} // namespace

// Asks the server unless the parent is itself provisional, which the server does not know. Only a
// lack of connection leads on to the offline part, where the folder gets a provisional identifier
// and is written and queued.
QCoro::Task<std::optional<FileFolder>> CloudFilesProvider::createFolder(QString name, QString color)
{
    QPointer<CloudFilesProvider> self(this);
    const std::optional<QString> parent = currentFolderUgid();
    if (!isProvisional(parent)) {
        std::function<QCoro::Task<std::optional<FileFolder>>()> call = [name, color, parent] {
            return FileFolderService::createFolder(name, color, parent);
        };
        // Two layers: the outer one is empty when offline, the inner one when the server answered
        // without making a folder. The second case is returned as it is, with nothing queued.
        const std::optional<std::optional<FileFolder>> answered = co_await onServer(std::move(call));
        if (answered) {
            if (*answered && self) {
                m_folders.append(**answered);
                Q_EMIT changed();
            }
            co_return *answered;
        }
    }
    if (!self)
        co_return std::nullopt;
    // Microseconds name it; a folder made in the same microsecond takes the next one.
    qint64 micros = Clock::instance().nowMs() * 1000;
    // The clock counts milliseconds, so two folders made within one would share a name. At
    // 1700000000123 ms the first is local_1700000000123000 and the second local_1700000000123001.
    while (hasFolder(m_folders, provisionalFolderId(micros)))
        ++micros;
    FileFolder folder;
    folder.folderUgid = provisionalFolderId(micros);
    folder.folderName = name;
    folder.folderColor = color;
    folder.parentFolderUgid = parent;
    folder.timeCreated = Clock::instance().now();
    folder.pendingOp = QStringLiteral("create");
    m_folders.append(folder);
    QJsonObject payload;
    payload.insert(QStringLiteral("localUgid"), folder.folderUgid);
    payload.insert(QStringLiteral("name"), name);
    payload.insert(QStringLiteral("color"), color);
    payload.insert(QStringLiteral("parentUgid"), orNull(parent));
    DatabaseService::DriveChange local;
    local.writeFolders.append(folder);
    // The row and the operation are handed over together, so the folder in the local table and its
    // queued creation belong to one call.
    co_await OutboxService::enqueueWith(OutboxOp::createFolder, payload, local);
    if (self)
        Q_EMIT self->changed();
    co_return folder;
}

// Sends the change straight to the server only when the folder is known there and nothing about it
// waits in the queue. A direct call would otherwise overtake the older change, which would then be
// sent later and undo the newer name or colour.
QCoro::Task<bool> CloudFilesProvider::updateFolder(QString folderUgid, QString name, QString color)
{
    QPointer<CloudFilesProvider> self(this);
    // Captures `this` and references to the parameters, so it may run only inside this coroutine
    // and after `self` has been tested.
    auto apply = [this, &folderUgid, &name, &color]() -> std::optional<FileFolder> {
        for (FileFolder &f : m_folders)
            if (f.folderUgid == folderUgid) {
                f.folderName = name;
                f.folderColor = color;
                Q_EMIT changed();
                return f;
            }
        return std::nullopt;
    };
    QJsonObject payload;
    payload.insert(QStringLiteral("folderUgid"), folderUgid);
    payload.insert(QStringLiteral("name"), name);
    payload.insert(QStringLiteral("color"), color);
    bool behind = false;
    if (!isProvisional(folderUgid))
        behind = co_await _queuedAhead(folderUgid);
    if (!isProvisional(folderUgid) && !behind) {
        std::function<QCoro::Task<bool>()> call = [folderUgid, name, color] {
            return FileFolderService::updateFolder(folderUgid, name, color);
        };
        const std::optional<bool> answered = co_await onServer(std::move(call));
        if (answered) {
            // Memory changes only after the server agreed; a refusal leaves the folder as it was
            // and is passed to the caller.
            if (*answered && self)
                apply();
            co_return *answered;
        }
    }
    if (!self)
        co_return false;
    DatabaseService::DriveChange local;
    // A folder no longer in the list gives no row to write, yet the operation is still queued.
    if (const std::optional<FileFolder> row = apply())
        local.writeFolders.append(*row);
    co_await OutboxService::enqueueWith(OutboxOp::updateFolder, payload, local);
    // The change was queued for the sake of order, not for lack of a connection, so the queue is
    // started now.
    if (behind)
        sendQueue();
    co_return true;
}

// Refuses a move into the folder's own subtree before anything is sent or queued. Otherwise it
// follows the same choice between server and queue as `updateFolder`, with the target taken into
// account as well.
QCoro::Task<bool> CloudFilesProvider::moveFolder(QString folderUgid, std::optional<QString> parentUgid)
{
    // An empty target is the top level; making it none here lets the stored parent and the
    // payload's null agree.
    if (parentUgid && parentUgid->isEmpty())
        parentUgid.reset();
    if (wouldNestInsideItself(folderUgid, parentUgid))
        co_return false;
    QPointer<CloudFilesProvider> self(this);
    // The rows the move writes, the folder's own.
    auto apply = [self, folderUgid, parentUgid]() -> QList<FileFolder> {
        QList<FileFolder> rows;
        for (FileFolder &f : self->m_folders)
            if (f.folderUgid == folderUgid) {
                f.parentFolderUgid = parentUgid;
                rows.append(f);
                break;
            }
        Q_EMIT self->changed();
        return rows;
    };
    QJsonObject payload;
    payload.insert(QStringLiteral("folderUgid"), folderUgid);
    payload.insert(QStringLiteral("parentFolderUgid"), orNull(parentUgid));
    // Both ends must be known to the server: moving an ordinary folder into one made offline has
    // to wait in the queue behind that folder's creation.
    const bool viaServer = !isProvisional(folderUgid) && !isProvisional(parentUgid);
    bool behind = false;
    if (viaServer)
        behind = co_await _queuedAhead(folderUgid);
    if (viaServer && !behind) {
        std::function<QCoro::Task<bool>()> call = [folderUgid, parentUgid] {
            return FileFolderService::moveFolder(folderUgid, parentUgid);
        };
        const std::optional<bool> answered = co_await onServer(std::move(call));
        if (answered) {
            if (*answered && self) {
                const QList<FileFolder> rows = apply();
                // After a direct move the table is written here; in the queued case below the same
                // rows travel with the operation.
                if (!rows.isEmpty())
                    co_await DatabaseService::instance().insertFileFolders(rows);
            }
            co_return *answered;
        }
    }
    if (!self)
        co_return false;
    DatabaseService::DriveChange local;
    local.writeFolders = apply();
    co_await OutboxService::enqueueWith(OutboxOp::moveFolder, payload, local);
    if (behind)
        sendQueue();
    co_return true;
}

// Deletes on the server first, or locally with a queued operation. A provisional folder takes
// neither server route: its waiting operations are cancelled instead, so no deletion is sent for
// something the server never had.
QCoro::Task<bool> CloudFilesProvider::deleteFolder(QString folderUgid)
{
    QPointer<CloudFilesProvider> self(this);
    const bool provisional = isProvisional(folderUgid);
    QJsonObject payload;
    payload.insert(QStringLiteral("folderUgid"), folderUgid);
    bool behind = false;
    if (!provisional)
        behind = co_await _queuedAhead(folderUgid);
    if (!provisional && !behind) {
        std::function<QCoro::Task<bool>()> call = [folderUgid] { return FileFolderService::deleteFolder(folderUgid); };
        const std::optional<bool> answered = co_await onServer(std::move(call));
        if (answered) {
            if (*answered && self) {
                dropFolder(folderUgid);
                Q_EMIT changed();
            }
            co_return *answered;
        }
    }
    if (!self)
        co_return false;
    // The folder leaves memory before the queue is awaited, so a list read during the wait no
    // longer contains it; the signal follows once the queue call is done.
    dropFolder(folderUgid);
    DatabaseService::DriveChange local;
    local.deleteFolders.append(folderUgid);
    if (provisional) {
        // It never reached the server: its creation and its own later changes go from the
        // queue; what was queued into it goes to the top level, as the dialog promises.
        co_await OutboxService::cancelOpsFor(folderUgid, local);
    } else {
        co_await OutboxService::enqueueWith(OutboxOp::deleteFolder, payload, local);
    }
    if (behind)
        sendQueue();
    if (self)
        Q_EMIT self->changed();
    co_return true;
}

// Only direct children change parent. If A holds B and B holds C, dropping A puts B at the top
// level while C stays in B. The caller must signal `changed` itself.
void CloudFilesProvider::dropFolder(const QString &folderUgid)
{
    // What it held moves to the top level, as the server moves it.
    m_folders.removeIf([&](const FileFolder &f) { return f.folderUgid == folderUgid; });
    for (FileFolder &f : m_folders)
        if (f.parentFolderUgid == folderUgid)
            f.parentFolderUgid.reset();
    // Going through `editFiles` also discards the cached filtered list, which would otherwise miss
    // the files that now belong to the top level.
    for (CloudFile &f : editFiles())
        if (f.folderUgid == folderUgid)
            f.folderUgid.reset();
}

// The files are moved one after another through `moveFile`, and an exception from one is logged
// without stopping the rest. Three files with one refused give 2.
QCoro::Task<int> CloudFilesProvider::moveFiles(QStringList fileUgids, std::optional<QString> folderUgid)
{
    QPointer<CloudFilesProvider> self(this);
    int moved = 0;
    for (const QString &id : fileUgids) {
        // If the provider went away during the previous move, the loop ends and the count so far
        // is returned.
        if (!self)
            break;
        try {
            const bool ok = co_await moveFile(id, folderUgid);
            moved += ok ? 1 : 0;
        } catch (...) {
            Diag::line(kTag + QStringLiteral("move of one file failed: ") + Detached::describe(std::current_exception()));
        }
    }
    co_return moved;
}

QCoro::Task<> CloudFilesProvider::createTextFile(QString name, QString content)
{
    // A folder of its own in the app's private temporary folder: nobody else can have put a
    // file or a link under the name, and the folder goes with everything in it however this
    // ends.
    QTemporaryDir dir(QDir(Directories::temporary()).filePath(QStringLiteral("text_XXXXXX")));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder for the text file");
    // The name is user input, so it passes through `sanitizeSegment` before it becomes part of a
    // path.
    const QString path = dir.filePath(FileTypeUtil::sanitizeSegment(name.trimmed()));
    {
        QFile file(path);
        // `NewOnly` makes opening fail when the file already exists, instead of writing over it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw std::runtime_error("the text file cannot be made");
        const QByteArray bytes = content.toUtf8();
        // A short write or a failed flush, as on a full disk, throws here, so that a truncated
        // file is not uploaded. Leaving the block closes the file before the upload reads it.
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw std::runtime_error("the text file cannot be written");
    }
    // Awaited rather than detached: `dir` removes the folder when this coroutine ends, and the
    // upload needs the file until then.
    co_await uploadFiles(QStringList(path), currentFolderUgid());
}
