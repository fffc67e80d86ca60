// The drive's file operations that keep working without a connection: the server first,
// and when it cannot be reached a local change plus a queued operation.
#include "features/cloud_files/cloud_files.h"

#include "features/cloud_files/cloud_file_cache_service.h"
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
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");

// Recognises the prefix that _provisionalId writes, so the two must change together. An identifier
// such as "local_5000_0" means nothing to the server, which is why the operations below test for
// it before they choose the direct request.
bool isProvisional(const QString &ugid)
{
    return ugid.startsWith(QLatin1String("local_"));
}

// An unset text becomes a JSON null and keeps its key in the payload, so a move out of all folders
// is still written down explicitly.
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The error must not be null, since rethrowing an empty exception pointer is undefined; _uploadNow
// calls this with a caught one. An exception of another type than ApiException counts as no
// timeout.
bool isTimeout(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.kind == ApiErrorKind::timeout;
    } catch (...) {
    }
    return false;
}

// Whether `path` lies inside `root` (both resolved).
bool within(const QString &path, const QString &root)
{
    // Canonical paths resolve symbolic links and "..", and come back empty when the path does not
    // exist. Without the empty checks, a missing root would turn into "/" and match every absolute
    // path. The added slash keeps "/tmp/ab" from counting as inside "/tmp/a".
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString dir = QFileInfo(root).canonicalFilePath();
    return !file.isEmpty() && !dir.isEmpty() && file.startsWith(dir + QLatin1Char('/'));
}

} // namespace

// Decides between queueing and failing: true sends the caller on to its local change, false makes
// it rethrow. It needs a non-null error, as isTimeout does.
bool CloudFilesProvider::_isOffline(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.isUnreachable();
    } catch (...) {
    }
    return false;
}

// The serial separates files of one batch and the microseconds separate batches: 5000 and 1 give
// "local_5000_1".
QString CloudFilesProvider::_provisionalId(qint64 micros, int serial)
{
    return QStringLiteral("local_%1_%2").arg(micros).arg(serial);
}

// A file that is not in the loaded list counts as "cloud".
QString CloudFilesProvider::_sourceOf(const QString &fileUgid) const
{
    const std::optional<CloudFile> file = fileById(fileUgid);
    return file ? file->source : QStringLiteral("cloud");
}

QCoro::Task<bool> CloudFilesProvider::_queuedAhead(QString item)
{
    co_return co_await OutboxService::holdsRowsAbout(item);
}

void CloudFilesProvider::sendQueue()
{
    Detached::start(OutboxService::process(), kTag);
}

// Changes the loaded list and returns a copy of the renamed row for the database. A file that is
// not loaded gives an empty list and no signal, and writeRows then has nothing to store.
QList<CloudFile> CloudFilesProvider::applyRename(const QString &fileUgid, const QString &newName)
{
    QList<CloudFile> rows;
    for (CloudFile &f : editFiles()) {
        if (f.fileUgid != fileUgid)
            continue;
        f.originalFilename = newName;
        rows.append(f);
        Q_EMIT changed();
        break;
    }
    return rows;
}

// The moved file leaves the loaded list, while the returned copy carries the new folder to the
// database. The copy has to be taken before the removal, or there would be no row left to return.
QList<CloudFile> CloudFilesProvider::applyMove(const QString &fileUgid, const std::optional<QString> &folderUgid)
{
    QList<CloudFile> rows;
    if (std::optional<CloudFile> file = fileById(fileUgid)) {
        file->folderUgid = folderUgid;
        rows.append(*file);
    }
    editFiles().removeIf([&](const CloudFile &f) { return f.fileUgid == fileUgid; });
    Q_EMIT changed();
    return rows;
}

QCoro::Task<> CloudFilesProvider::writeRows(QList<CloudFile> rows)
{
    if (!rows.isEmpty())
        co_await DatabaseService::instance().insertCloudFiles(rows);
}

// Clears the selection and the failed-upload mark along with the row, so neither keeps an
// identifier without a file. It emits nothing; deleteFile signals once its other steps are done.
void CloudFilesProvider::removeFile(const QString &fileUgid)
{
    editFiles().removeIf([&](const CloudFile &f) { return f.fileUgid == fileUgid; });
    m_selected.removeAll(fileUgid);
    m_failedUploads.remove(fileUgid);
}

// The failed row is handed back to the queue before the queue runs, so that this run can pick it
// up. The failed mark is dropped in between, and the signal goes out only if there was one.
QCoro::Task<> CloudFilesProvider::retryUpload(QString fileUgid)
{
    QPointer<CloudFilesProvider> self(this);
    co_await OutboxService::retryFailed(fileUgid);
    if (self && self->m_failedUploads.remove(fileUgid) > 0)
        Q_EMIT self->changed();
    co_await OutboxService::process(true);
}

// Shared path of rename and move. With viaServer set and nothing queued about the item, the server
// is asked and its answer returned; the local change follows only on success. Otherwise, or when
// the server is unreachable, the change is applied locally, queued, and reported as true, which
// then means "accepted", not "done on the server". Other errors reach the caller with nothing
// changed locally.
QCoro::Task<bool> CloudFilesProvider::onServerOrQueued(bool viaServer, std::function<QCoro::Task<bool>()> onServer,
                                                        std::function<QList<CloudFile>()> applyLocally, QString opType,
                                                        QJsonObject payload)
{
    QPointer<CloudFilesProvider> self(this);
    // The learner's order is the server's: behind a queued row about the same item, this
    // change queues too, and the queue sends both in turn.
    bool behind = false;
    if (viaServer)
        behind = co_await _queuedAhead(payload.value(OutboxOp::itemKey(opType)).toString());
    if (viaServer && !behind) {
        // C++ forbids co_await inside a catch handler, so the error is carried out of it and the
        // queueing happens below.
        std::exception_ptr error;
        try {
            const bool ok = co_await onServer();
            if (ok && self)
                co_await writeRows(applyLocally());
            co_return ok;
        } catch (...) {
            error = std::current_exception();
        }
        if (!_isOffline(error))
            std::rethrow_exception(error);
    }
    // The changed rows travel with the queued operation in one call. If the provider is gone by
    // now, the operation is still queued, just without local rows.
    DatabaseService::DriveChange local;
    if (self)
        local.writeFiles = applyLocally();
    co_await OutboxService::enqueueWith(opType, payload, local);
    // Rows were already waiting for this item, so the queue is started now instead of leaving them
    // and this change for a later run.
    if (behind)
        sendQueue();
    co_return true;
}

QCoro::Task<bool> CloudFilesProvider::renameFile(QString fileUgid, QString newName)
{
    const QString source = _sourceOf(fileUgid);
    QJsonObject payload;
    payload.insert(QStringLiteral("fileUgid"), fileUgid);
    payload.insert(QStringLiteral("newName"), newName);
    payload.insert(QStringLiteral("source"), source);
    // A provisional file exists only in the queue: the queue carries the change to the
    // server with the identifier its upload gets.
    auto onServer = [fileUgid, newName, source] { return FileFolderService::renameFile(fileUgid, newName, source); };
    // Captures the bare provider pointer, so it may run only while the provider exists;
    // onServerOrQueued checks its QPointer before each call.
    auto applyLocally = [this, fileUgid, newName] { return applyRename(fileUgid, newName); };
    return onServerOrQueued(!isProvisional(fileUgid), onServer, applyLocally, OutboxOp::renameFile, payload);
}

QCoro::Task<bool> CloudFilesProvider::moveFile(QString fileUgid, std::optional<QString> folderUgid)
{
    const QString source = _sourceOf(fileUgid);
    QJsonObject payload;
    payload.insert(QStringLiteral("fileUgid"), fileUgid);
    payload.insert(QStringLiteral("folderUgid"), orNull(folderUgid));
    payload.insert(QStringLiteral("source"), source);
    auto onServer = [fileUgid, folderUgid, source] { return FileFolderService::moveFile(fileUgid, folderUgid, source); };
    auto applyLocally = [this, fileUgid, folderUgid] { return applyMove(fileUgid, folderUgid); };
    // The target folder counts as well: a known file moved into a folder "local_5000_0" must
    // queue, because the server has no such folder yet. No folder at all can go to the server
    // directly.
    const bool viaServer = !isProvisional(fileUgid) && !(folderUgid && isProvisional(*folderUgid));
    return onServerOrQueued(viaServer, onServer, applyLocally, OutboxOp::moveFile, payload);
}

// Has its own flow instead of onServerOrQueued, because a provisional file needs its upload
// cancelled, and a deletion also touches the cache, the selection and the storage figures. Returns
// false, with nothing changed, when the server refuses without an error.
QCoro::Task<bool> CloudFilesProvider::deleteFile(QString fileUgid)
{
    QPointer<CloudFilesProvider> self(this);
    const bool provisional = isProvisional(fileUgid);
    QJsonObject payload;
    payload.insert(QStringLiteral("fileUgid"), fileUgid);
    bool behind = false;
    if (!provisional)
        behind = co_await _queuedAhead(fileUgid);
    if (!provisional && !behind) {
        std::exception_ptr error;
        try {
            const bool ok = co_await FileFolderService::deleteFile(fileUgid);
            if (!ok)
                co_return false;
            if (self)
                self->removeFile(fileUgid);
            // The file no longer exists on the server, so queued edits about it have no target
            // left, and its cached copy has no use.
            co_await OutboxService::dropEditsFor(fileUgid);
            co_await CloudFileCacheService::evict(fileUgid);
            if (self)
                co_await self->loadStorageInfo();
            if (self)
                Q_EMIT self->changed();
            co_return true;
        } catch (...) {
            error = std::current_exception();
        }
        if (!_isOffline(error))
            std::rethrow_exception(error);
    }
    // Reached by a provisional file, by one with rows already queued, and by one whose request
    // found no server. The file leaves the list before the database work, which suspends.
    if (self)
        self->removeFile(fileUgid);
    DatabaseService::DriveChange local;
    local.deleteFiles.append(fileUgid);
    if (provisional) {
        // Never sent: the queued upload, its staged copy and its row go instead.
        co_await OutboxService::cancelOpsFor(fileUgid, local);
    } else {
        co_await OutboxService::enqueueWith(OutboxOp::deleteFile, payload, local, true);
    }
    co_await CloudFileCacheService::evict(fileUgid);
    if (behind)
        sendQueue();
    if (self)
        Q_EMIT self->changed();
    co_return true;
}

// Runs batches through m_uploadChain and ignores a repeat of a request still in progress: the same
// folder and the same paths in the same order return an empty list at once.
QCoro::Task<QList<CloudFile>> CloudFilesProvider::uploadFiles(QStringList files, std::optional<QString> folderUgid)
{
    const QString key = folderUgid.value_or(QString()) + QLatin1Char('\n') + files.join(QLatin1Char('\n'));
    if (m_inFlightUploads.contains(key))
        co_return QList<CloudFile>();
    m_inFlightUploads.insert(key);
    // The generation is compared again when the batch gets its turn. If it changed while the batch
    // waited, nothing is uploaded and the result is empty.
    const int generation = m_generation;
    QPointer<CloudFilesProvider> self(this);
    auto batch = [self, files, folderUgid, generation]() -> QCoro::Task<QList<CloudFile>> {
        if (!self || self->m_generation != generation)
            co_return QList<CloudFile>();
        co_return co_await self->_uploadNow(files, folderUgid);
    };
    try {
        QList<CloudFile> made = co_await m_uploadChain.run(std::move(batch));
        // The key must go on success and on failure alike; one left behind would make every later
        // upload of these files to this folder return empty.
        if (self)
            self->m_inFlightUploads.remove(key);
        co_return made;
    } catch (...) {
        if (self)
            self->m_inFlightUploads.remove(key);
        throw;
    }
}

// Sorts out unsupported names first, then uploads the rest in slices of kUploadBatch. Rejected
// files do not hold up the others: their error is thrown at the end, after the accepted ones are
// uploaded or queued.
QCoro::Task<QList<CloudFile>> CloudFilesProvider::_uploadNow(QStringList files, std::optional<QString> folderUgid)
{
    QPointer<CloudFilesProvider> self(this);
    QStringList accepted;
    QStringList names;
    QStringList rejected;
    for (const QString &path : files) {
        const QString name = co_await FileTypeUtil::resolveUploadName(path);
        const std::optional<QString> ext = FileTypeUtil::extOf(name);
        if (ext && FileTypeUtil::isKnownExtension(*ext)) {
            accepted << path;
            names << name;
        } else {
            rejected << QFileInfo(path).fileName();
        }
    }
    QList<CloudFile> result;
    if (!accepted.isEmpty() && self) {
        setProgress(0.0);
        auto lastPercent = std::make_shared<int>(-1);
        bool wentOffline = false;
        for (qsizetype start = 0; start < accepted.size(); start += kUploadBatch) {
            const QStringList batch = accepted.mid(start, kUploadBatch);
            const QStringList batchNames = names.mid(start, kUploadBatch);
            const double total = double(accepted.size());
            // Turns one batch's fraction into progress over all accepted files: with 10 files, a
            // batch of 4 starting at 4 and half sent gives (4 + 2) / 10, so 60 percent. Repeats of
            // the same whole percent are dropped; starting at -1 lets 0 through.
            auto onProgress = [self, start, size = batch.size(), total, lastPercent](double f) {
                const double overall = (double(start) + f * double(size)) / total;
                const int percent = int(std::lround(overall * 100));
                if (!self || percent == *lastPercent)
                    return;
                *lastPercent = percent;
                self->setProgress(overall);
            };
            std::exception_ptr error;
            QList<CloudFile> made;
            try {
                made = co_await FileFolderService::uploadFiles(batch, batchNames, folderUgid, onProgress);
            } catch (...) {
                error = std::current_exception();
            }
            if (!self)
                co_return result;
            // Everything from this batch onward is queued, not just this batch, and the loop ends.
            // Earlier batches keep their server rows in the result.
            if (error && _isOffline(error)) {
                // A batch that timed out may have reached the server: its replay looks first.
                result += co_await _queueUploads(accepted.mid(start), names.mid(start), folderUgid, isTimeout(error));
                wentOffline = true;
                break;
            }
            // A real refusal stops the remaining batches. Files of earlier batches stay in the
            // list.
            if (error) {
                setProgress(std::nullopt);
                std::rethrow_exception(error);
            }
            QSet<QString> ids;
            for (CloudFile &f : made) {
                if ((!f.folderUgid || f.folderUgid->isEmpty()) && folderUgid)
                    f.folderUgid = folderUgid;
                ids.insert(f.fileUgid);
            }
            // Rows with these identifiers may already be loaded; removing them before the append
            // prevents duplicates.
            editFiles().removeIf([&](const CloudFile &f) { return ids.contains(f.fileUgid); });
            editFiles() += made;
            co_await _adoptUploaded(made, batch, batchNames);
            result += made;
            if (!self)
                co_return result;
        }
        if (!wentOffline)
            co_await loadStorageInfo();
        if (!self)
            co_return result;
        setProgress(std::nullopt);
    }
    if (!rejected.isEmpty())
        throw ApiException(QLatin1Char('"') + rejected.join(QStringLiteral(", ")) + QStringLiteral("\" has an unsupported file type."), 400);
    co_return result;
}

// Stages a copy of each file and builds two parallel lists, queue rows and provisional file rows.
// A file that fails is logged and skipped, so the result can be shorter than the input.
QCoro::Task<QList<CloudFile>> CloudFilesProvider::_queueUploads(QStringList files, QStringList names,
                                                                std::optional<QString> folderUgid, bool maybeSent)
{
    QPointer<CloudFilesProvider> self(this);
    Directories::ensure(OutboxService::stagingDir());
    // Strictly rising from call to call: two batches staged within one millisecond of the
    // clock never share an identifier.
    static qint64 lastMicros = 0;
    // Two calls in millisecond 5 get 5000 and 5001. No suspension lies between reading and storing
    // lastMicros, so another coroutine on this thread cannot take the same value.
    const qint64 micros = std::max(Clock::instance().nowMs() * 1000, lastMicros + 1);
    lastMicros = micros;
    QList<CloudFile> made;
    QList<DatabaseService::QueuedRow> ops;
    for (qsizetype i = 0; i < files.size(); ++i) {
        try {
            const QString localUgid = _provisionalId(micros, int(made.size()));
            const QString staged = co_await OutboxService::stageUpload(localUgid, files.at(i), names.at(i));
            CloudFile record;
            record.fileUgid = localUgid;
            record.originalFilename = names.at(i);
            record.fileSizeBytes = QFileInfo(staged).size();
            record.fileType = FileTypeUtil::extOf(names.at(i)).value_or(QString());
            record.timeUploaded = Clock::instance().now();
            record.source = QStringLiteral("cloud");
            record.folderUgid = folderUgid;
            record.pendingOp = QStringLiteral("upload");
            QJsonObject payload;
            payload.insert(QStringLiteral("localUgid"), localUgid);
            payload.insert(QStringLiteral("folderUgid"), orNull(folderUgid));
            payload.insert(QStringLiteral("filename"), names.at(i));
            if (maybeSent) {
                // Marked as sent, with the same-named files already known, so the replay
                // finds a copy the server kept instead of making a second one.
                QStringList known;
                const QList<CloudFile> rows = co_await DatabaseService::instance().getCloudFiles(folderUgid);
                // Provisional rows are left out, since the server does not hold them and the
                // replay could not meet them there.
                for (const CloudFile &f : rows)
                    if (f.originalFilename == names.at(i) && !isProvisional(f.fileUgid))
                        known << f.fileUgid;
                payload.insert(QStringLiteral("sentAt"), QString::number(Clock::instance().nowMs()));
                payload.insert(QStringLiteral("knownBefore"),
                               QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(known)).toJson(QJsonDocument::Compact)));
            }
            DatabaseService::QueuedRow op;
            op.opType = OutboxOp::upload;
            op.payload = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
            op.localFilePath = staged;
            ops.append(op);
            made.append(record);
        } catch (...) {
            Diag::line(kTag + QStringLiteral("staging failed for ") + files.at(i) + QStringLiteral(": ")
                       + Detached::describe(std::current_exception()));
        }
    }
    if (made.isEmpty())
        co_return made;
    // The queue rows and the rows they stand for land together or not at all.
    co_await DatabaseService::instance().queueWithCloudFiles(ops, made);
    // The list follows the database write, so a failed write leaves no rows on screen that the
    // queue knows nothing about.
    if (self) {
        self->editFiles() += made;
        Q_EMIT self->changed();
    }
    co_return made;
}

// Pairs uploaded records with their local files, so the cache can take those over. An unclear
// pairing is skipped, as a wrong one would store another file's content under the record.
QCoro::Task<> CloudFilesProvider::_adoptUploaded(QList<CloudFile> uploaded, QStringList files, QStringList names)
{
    // Only copies the app made itself are moved; the user's own files are copied.
    const QStringList roots{Directories::temporary(), OutboxService::stagingDir()};
    struct Candidate {
        QString path;
        QString name;
        qint64 size;
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QFileInfo info(files.at(i));
        if (info.isFile())
            candidates.append(Candidate{files.at(i), names.value(i), info.size()});
    }
    for (const CloudFile &record : uploaded) {
        QList<qsizetype> match;
        for (qsizetype i = 0; i < candidates.size(); ++i)
            if (candidates.at(i).size == record.fileSizeBytes && candidates.at(i).name == record.originalFilename)
                match << i;
        // Name and size decide first; size alone is the fallback for a record that came back under
        // another name. With "a.png" and "b.png" of 300 bytes each, a record "c.png" of 300 bytes
        // matches both and is skipped.
        if (match.size() != 1) {
            match.clear();
            for (qsizetype i = 0; i < candidates.size(); ++i)
                if (candidates.at(i).size == record.fileSizeBytes)
                    match << i;
        }
        if (match.size() != 1)
            continue;
        // Taking the candidate out keeps two records from adopting the same file, and can make a
        // later size match unique.
        const Candidate taken = candidates.takeAt(match.first());
        bool own = false;
        for (const QString &root : roots)
            own = own || within(taken.path, root);
        co_await CloudFileCacheService::adoptFile(record, taken.path, !own);
    }
}
