// The rows of the cloud-file queue: queuing, merging of PDF edits, staging and the queries
// other parts of the app run on the queue. The replay is in outbox_replay.cpp.
#include "services/outbox.h"

#include "models/json_read.h"
#include "models/record_fields.h"
#include "platform/atomic_file.h"
#include "platform/directories.h"
#include "services/database.h"
#include "services/outbox/outbox_state.h"
#include "models/storage_exception.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "utils/reset_registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace OutboxDetail;

namespace {

const QString kTag = QStringLiteral("[Outbox] ");

// Files staged before this moment were left by an earlier run.
const qint64 kProcessStartMs = QDateTime::currentMSecsSinceEpoch();

DatabaseService &db()
{
    return DatabaseService::instance();
}

// Strictly rising microsecond stamps, so two files staged within one millisecond of the
// clock never share a name.
qint64 nextStamp()
{
    // With the clock at 1,000 ms the first stamp is 1,000,000 and a second one in the same
    // millisecond is 1,000,001. The stamps also keep rising if the clock is set back, but only
    // within one run, as last starts at 0.
    static qint64 last = 0;
    const qint64 now = Clock::instance().nowMs() * 1000;
    last = std::max(now, last + 1);
    return last;
}

// The staged copies' folder; stagingDir() also makes it.
QString stagingRoot()
{
    return QDir::cleanPath(QDir(Directories::appSupport()).filePath(QStringLiteral("outbox_files")));
}

// The name is built from identifiers and file names that come from elsewhere, so it is sanitized
// and the finished path is still checked. Throws rather than answering a path outside the folder.
QString stagedPath(const QString &name)
{
    const QString path = QDir(OutboxService::stagingDir()).filePath(FileTypeUtil::sanitizeSegment(name));
    if (!OutboxService::_insideStaging(path))
        throw std::runtime_error("staged name leaves the staging folder");
    return path;
}

// A row whose payload cannot be read, or has no text under "fileUgid", matches no file.
bool sameFile(const DbRow &row, const QString &fileUgid)
{
    const std::optional<QString> ugid = OutboxService::_payloadUgid(row);
    return ugid && *ugid == fileUgid;
}

QString typeOf(const DbRow &row)
{
    return row.value(QStringLiteral("op_type")).toString();
}

// Reads the column straight from the raw row, so merging and dropping edits do not depend on the
// strict reading below.
std::optional<QString> pathOf(const DbRow &row)
{
    std::optional<QString> path;
    RecordFields::Rules::OptionalText::fromColumn(path, row.value(QStringLiteral("local_file_path")), {});
    return path;
}

// A queued operation as the replay reads it. Every column is strict: a row that breaks one
// is kept but not replayed.
const RecordFields::Field<Row> kRowFields[] = {
    RecordFields::field<RecordFields::Rules::RequiredInteger, &Row::id>("id", nullptr, "id"),
    RecordFields::field<RecordFields::Rules::RequiredText, &Row::opType>("opType", nullptr, "op_type"),
    RecordFields::field<RecordFields::Rules::RequiredJsonObject, &Row::payload>("payload", nullptr, "payload"),
    RecordFields::field<RecordFields::Rules::StrictOptionalText, &Row::localFilePath>("localFilePath", nullptr,
                                                                                        "local_file_path"),
    RecordFields::field<RecordFields::Rules::Integer, &Row::retryCount>("retryCount", nullptr, "retry_count"),
};
const RecordFields::Table<Row> kRowTable{QLatin1String("outbox"), kRowFields};

} // namespace

namespace OutboxOp {

bool isEdit(const QString &opType)
{
    return opType == replaceFile || opType == saveAnnotations;
}

// The payload keys that can hold the identifier of a file or folder. namesIdentifier looks only
// under these, so an operation that stores an identifier under a new key needs that key added
// here.
const QStringList &identifierKeys()
{
    static const QStringList keys = {QStringLiteral("localUgid"), QStringLiteral("fileUgid"), QStringLiteral("folderUgid"),
                                     QStringLiteral("parentUgid"), QStringLiteral("parentFolderUgid")};
    return keys;
}

// Names the payload key of the item an operation acts on. Types not listed, unknown ones included,
// are taken to act on a file.
QString itemKey(const QString &opType)
{
    if (opType == upload || opType == createFolder)
        return QStringLiteral("localUgid");
    if (opType == updateFolder || opType == moveFolder || opType == deleteFolder)
        return QStringLiteral("folderUgid");
    return QStringLiteral("fileUgid");
}

// Names the payload key of the folder an operation puts its item into, for example "parentUgid"
// for a new folder. Empty for operations that put nothing anywhere, so callers check for that
// before looking it up.
QString targetKey(const QString &opType)
{
    if (opType == upload || opType == moveFile)
        return QStringLiteral("folderUgid");
    if (opType == createFolder)
        return QStringLiteral("parentUgid");
    if (opType == moveFolder)
        return QStringLiteral("parentFolderUgid");
    return QString();
}

} // namespace OutboxOp

StagedMissing::StagedMissing(const QString &path)
    : std::runtime_error(("staged file missing: " + path).toStdString())
{
}

namespace OutboxDetail {

State &state()
{
    static State s;
    // The reset forgets the waiting times and the settled sends. The fields about a replay under
    // way, such as running and inFlight, are not touched by it.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::queues, QStringLiteral("OutboxService"), [] {
            s.nextTryAt.reset();
            s.serverWaitUntil.reset();
            s.settledSends.clear();
        });
    return s;
}

void notifyChanged()
{
    OutboxService::changes().add();
}

std::optional<qint64> rowId(const DbRow &row)
{
    const QVariant v = row.value(QStringLiteral("id"));
    // The type is tested because toLongLong() on unfit text would give 0, which would then pass
    // for a real id.
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
        return std::nullopt;
    return v.toLongLong();
}

std::optional<QJsonObject> decodePayload(const QVariant &payload)
{
    if (payload.typeId() != QMetaType::QString)
        return std::nullopt;
    return JsonRead::objectOf(payload.toString());
}

// Compact output has no line breaks, so the same text serves for the database column and for one
// log line.
QString encodePayload(const QJsonObject &payload)
{
    return QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

// Does not throw for a row that breaks the strict table: it answers one with readable set to false
// and, where that can be read, its id, otherwise 0. Callers check readable before using the other
// fields.
Row readRow(const DbRow &row)
{
    try {
        return RecordFields::fromRow(kRowTable, row);
    } catch (const StorageException &) {
        Row unreadable;
        unreadable.id = rowId(row).value_or(0);
        unreadable.readable = false;
        return unreadable;
    }
}

bool namesIdentifier(const QJsonObject &payload, const QString &ugid)
{
    for (const QString &key : OutboxOp::identifierKeys()) {
        const QJsonValue v = payload.value(key);
        // Only text counts, so a null parent, which stands for the top level, matches no
        // identifier.
        if (v.isString() && v.toString() == ugid)
            return true;
    }
    return false;
}

} // namespace OutboxDetail

AsyncLock &OutboxService::lock()
{
    static AsyncLock l;
    return l;
}

IntNotifier &OutboxService::changes()
{
    static IntNotifier notifier;
    return notifier;
}

namespace {

std::vector<std::function<QCoro::Task<>()>> &afterReplay()
{
    static std::vector<std::function<QCoro::Task<>()>> steps;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("OutboxService after replay"), [] { steps.clear(); });
    return steps;
}

} // namespace

void OutboxService::addAfterReplay(std::function<QCoro::Task<>()> step)
{
    afterReplay().push_back(std::move(step));
}

// The steps run one after another in the order they were added, and only once the replay has
// returned. An exception from the replay or from a step skips the steps that follow.
QCoro::Task<> OutboxService::processThenMirror(bool force)
{
    co_await process(force);
    // A copy held by this task: a step's captures live as long as it runs.
    const std::vector<std::function<QCoro::Task<>()>> steps = afterReplay();
    for (const auto &step : steps)
        co_await step();
}

void OutboxService::clearAfterReplay()
{
    afterReplay().clear();
}

bool OutboxService::isRunning()
{
    return state().running;
}

std::optional<qint64> OutboxService::nextTryAtMs()
{
    return state().nextTryAt;
}

// Forgets both the time of the next try and the wait the server asked for; the rows and their
// retry counts stay as they are.
void OutboxService::resetSchedule()
{
    state().nextTryAt.reset();
    state().serverWaitUntil.reset();
}

qint64 OutboxService::backoffMs(qint64 retryCount)
{
    // The wait doubles from 5 s: count 0 gives 5 s, 1 gives 10 s, 6 gives 320 s, and from 7 on it
    // stays at 600 s. The early return also keeps a large count from shifting the number out of
    // its 64 bits; a negative count is treated as 0.
    if (retryCount >= 7)
        return 600'000;
    return std::min<qint64>(5000LL << std::max<qint64>(retryCount, 0), 600'000);
}

// Adds one row as it is, without looking at the rows already queued, and answers its id. Edits
// that may merge with queued ones go through enqueueEdits instead.
QCoro::Task<qint64> OutboxService::enqueue(QString opType, QJsonObject payload, std::optional<QString> localFilePath)
{
    const QString json = encodePayload(payload);
    const qint64 id = co_await db().insertOutboxOp(opType, json, localFilePath);
    Diag::line(kTag + QStringLiteral("enqueued ") + opType + QLatin1Char(' ') + json);
    co_return id;
}

namespace {

// Rows that put something into a folder being deleted put it at the top level instead.
void retarget(const QList<DbRow> &rows, const QStringList &folders, DatabaseService::DriveChange &change)
{
    if (folders.isEmpty())
        return;
    for (const DbRow &raw : rows) {
        Row row = readRow(raw);
        const QString key = OutboxOp::targetKey(row.opType);
        // A row about to be taken off the queue is skipped, so the same change does not both
        // delete and rewrite it. An unreadable row is left alone because its payload cannot be
        // trusted to be complete.
        if (!row.readable || key.isEmpty() || change.dequeue.contains(row.id))
            continue;
        const QJsonValue target = row.payload.value(key);
        if (!target.isString() || !folders.contains(target.toString()))
            continue;
        row.payload.insert(key, QJsonValue(QJsonValue::Null));
        change.rewrite.append({row.id, encodePayload(row.payload)});
    }
}

} // namespace

// Hands the local change, the removal of outdated rows and the new row to the database in a single
// applyDriveChange call. With dropEdits, the queued edits of the payload's file go as well, for an
// operation that makes them pointless.
QCoro::Task<qint64> OutboxService::enqueueWith(QString opType, QJsonObject payload, DatabaseService::DriveChange local,
                                               bool dropEdits)
{
    auto step = [opType, payload, local, dropEdits]() mutable -> QCoro::Task<qint64> {
        QList<std::optional<QString>> staged;
        if (dropEdits || !local.deleteFolders.isEmpty()) {
            const QList<DbRow> rows = co_await db().getOutboxOps();
            const QString fileUgid = payload.value(QStringLiteral("fileUgid")).toString();
            for (const DbRow &row : rows) {
                // The row being sent stays, since the replay is still working with it and its
                // staged file.
                if (!dropEdits || !OutboxOp::isEdit(typeOf(row)) || !sameFile(row, fileUgid) || rowId(row) == state().inFlight)
                    continue;
                local.dequeue.append(*rowId(row));
                staged.append(pathOf(row));
            }
            // Runs after the loop has filled dequeue, because retarget reads that list to know
            // which rows to skip.
            retarget(rows, local.deleteFolders, local);
        }
        const QString json = encodePayload(payload);
        local.enqueue.append(DatabaseService::QueuedRow{opType, json, std::nullopt});
        const QList<qint64> ids = co_await db().applyDriveChange(local);
        // The staged edits go only once no row names them.
        for (const std::optional<QString> &path : staged)
            _deleteStaged(path);
        Diag::line(kTag + QStringLiteral("enqueued ") + opType + QLatin1Char(' ') + json);
        // This operation was appended last, after anything the caller had put into local.enqueue,
        // so the last id is its own.
        co_return ids.last();
    };
    co_return co_await _serialized(std::move(step));
}

// Looks from the end of the queue for the latest row of the same type and file, and answers
// nothing if there is none. Otherwise its id goes into the first field when a later row names the
// same file, and into the second when it is the last row about that file. Example: with row 4
// replacing file A and row 5 annotating A, a new replacement of A finds 4, meets 5 and fills the
// first field; were row 5 about file B, it would fill the second.
OutboxService::Coalesce OutboxService::coalesceDecision(const QList<DbRow> &rows, const QString &opType,
                                                        const QString &fileUgid, std::optional<qint64> inFlight)
{
    qsizetype found = -1;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const DbRow &row = rows.at(i);
        // The row being sent is passed over, so a newer edit gets a row of its own instead of
        // changing one that is already on its way.
        if (inFlight && rowId(row) == inFlight)
            continue;
        if (typeOf(row) == opType && sameFile(row, fileUgid)) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return {};
    const std::optional<qint64> foundId = rowId(rows.at(found));
    for (qsizetype j = found + 1; j < rows.size(); ++j)
        if (sameFile(rows.at(j), fileUgid))
            return {foundId, std::nullopt};
    return {std::nullopt, foundId};
}

QCoro::Task<> OutboxService::enqueueEdit(QString opType, QString fileUgid, QString stagedFile, QJsonObject payload)
{
    QList<Edit> one;
    one.append(Edit{std::move(opType), std::move(fileUgid), std::move(stagedFile), std::move(payload)});
    co_await enqueueEdits(std::move(one));
}

namespace {

// How a batch of edits changes the queue: worked out on a copy of the rows, where the rows
// the batch adds carry negative ids until the one transaction writes them.
struct EditPlan {
    // The working copy that decisions are made on. Each method below changes it together with
    // change, so a later edit of the batch sees what earlier ones did.
    QList<DbRow> rows;
    DatabaseService::OutboxRewrite change;
    QList<qint64> addedIds; // the stand-in id of each row of change.added
    QStringList superseded; // staged files of rows merged into or replaced
    QStringList lines;
    // Counts down from -1, so the ids of added rows differ from each other and from the positive
    // ids of stored rows.
    qint64 nextStandIn = -1;

    // Answers -1 for an unknown id. merge and remove use the result as an index without a test, so
    // they must be given an id that is still in rows.
    qsizetype indexOf(qint64 id) const
    {
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rowId(rows.at(i)) == id)
                return i;
        return -1;
    }

    void note(const DbRow &row)
    {
        if (const std::optional<QString> path = pathOf(row))
            superseded << *path;
    }

    // Gives a row the new payload and file while it keeps its place in the queue. Two replacements
    // of one file in a batch on an empty queue show the effect: the first adds row -1, the second
    // merges into it, and one row is written with the second file.
    void merge(qint64 id, const OutboxService::Edit &edit, const QString &payload)
    {
        DbRow &row = rows[indexOf(id)];
        // Must come before the path is overwritten, or the old staged file would be forgotten and
        // not cleaned up.
        note(row);
        row.insert(QStringLiteral("payload"), payload);
        row.insert(QStringLiteral("local_file_path"), edit.stagedFile);
        if (const qsizetype added = addedIds.indexOf(id); added >= 0) {
            change.added[added].payload = payload;
            change.added[added].localFilePath = edit.stagedFile;
        } else {
            // An earlier update of the same stored row is dropped, so the database gets one update
            // for each id, with the latest content.
            change.updated.removeIf([id](const DatabaseService::OutboxRewrite::Update &u) { return u.id == id; });
            change.updated.append({id, payload, edit.stagedFile});
        }
        lines << QStringLiteral("merged ") + edit.opType + QStringLiteral(" for ") + edit.fileUgid;
    }

    void remove(qint64 id)
    {
        note(rows.takeAt(indexOf(id)));
        // A row added by this batch was not written yet, so taking it out of the lists is enough.
        // addedIds and change.added are matched by position and must lose the same index. A stored
        // row needs a delete, and any update planned for it goes first.
        if (const qsizetype added = addedIds.indexOf(id); added >= 0) {
            addedIds.removeAt(added);
            change.added.removeAt(added);
        } else {
            change.updated.removeIf([id](const DatabaseService::OutboxRewrite::Update &u) { return u.id == id; });
            change.deleted.append(id);
        }
    }

    void add(const OutboxService::Edit &edit, const QString &payload)
    {
        const qint64 standIn = nextStandIn--;
        rows.append(DbRow{{QStringLiteral("id"), standIn},
                          {QStringLiteral("op_type"), edit.opType},
                          {QStringLiteral("payload"), payload},
                          {QStringLiteral("local_file_path"), edit.stagedFile}});
        addedIds.append(standIn);
        change.added.append({edit.opType, payload, edit.stagedFile});
        lines << QStringLiteral("enqueued ") + edit.opType + QLatin1Char(' ') + payload;
    }

    // The files that rows still name after the batch; enqueueEdits compares the superseded ones
    // with these before deleting.
    QSet<QString> namedFiles() const
    {
        QSet<QString> out;
        for (const DbRow &row : rows)
            if (const std::optional<QString> path = pathOf(row))
                out.insert(*path);
        return out;
    }
};

} // namespace

// Works out the whole batch in memory and writes it with one rewriteOutbox call. If reading or
// writing throws, no staged file has been deleted yet, so the rows in the queue still find theirs.
QCoro::Task<> OutboxService::enqueueEdits(QList<Edit> edits)
{
    auto step = [edits]() -> QCoro::Task<> {
        EditPlan plan;
        plan.rows = co_await db().getOutboxOps();
        for (const Edit &edit : edits) {
            const QString payload = encodePayload(edit.payload);
            const Coalesce decision = coalesceDecision(plan.rows, edit.opType, edit.fileUgid, state().inFlight);
            if (decision.mergeInto) {
                plan.merge(*decision.mergeInto, edit, payload);
                continue;
            }
            // Removing the old row and adding a new one moves the edit to the end, behind the
            // other rows about that file.
            if (decision.replace)
                plan.remove(*decision.replace);
            plan.add(edit, payload);
        }
        co_await db().rewriteOutbox(plan.change);
        for (const QString &line : std::as_const(plan.lines))
            Diag::line(kTag + line);
        // Compared with the final rows because an edit may carry the same staged file as the row
        // it took over; that file is still needed.
        const QSet<QString> named = plan.namedFiles();
        for (const QString &path : std::as_const(plan.superseded))
            if (!named.contains(path))
                _deleteStaged(path);
    };
    co_await _serialized(std::move(step));
}

// Makes the folder if needed and throws if that fails, so a caller that gets a path can write
// there. Code that only looks or cleans up uses stagingRoot(), which makes nothing.
QString OutboxService::stagingDir()
{
    const QString dir = stagingRoot();
    if (!Directories::ensure(dir))
        throw std::runtime_error("staging folder cannot be made");
    return dir;
}

bool OutboxService::_insideStaging(const QString &path)
{
    const QString root = stagingRoot();
    const QFileInfo info(path);
    // Cleaning resolves ".." first, so "outbox_files/../x" is refused. The added slash keeps a
    // neighbour such as "outbox_files_old" from matching the prefix.
    if (!QDir::cleanPath(info.absoluteFilePath()).startsWith(root + QLatin1Char('/')))
        return false;
    // A missing file has no canonical path to compare, so the check on the written path decides.
    // stagedPath relies on this for files that are about to be created.
    if (!info.exists())
        return true;
    // A link inside the folder must not lead out of it.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // The root is tested for being empty because the prefix would then be a bare "/", which fits
    // every absolute path.
    return !canonicalRoot.isEmpty() && info.canonicalFilePath().startsWith(canonicalRoot + QLatin1Char('/'));
}

// The stamp gives each call its own file, for example "u1_1000000.pdf" for u1, so a file that a
// queued row still names is not overwritten by a newer edit.
QCoro::Task<QString> OutboxService::stageBytes(QString fileUgid, QByteArray bytes, QString extension)
{
    const QString path = stagedPath(fileUgid + QLatin1Char('_') + QString::number(nextStamp()) + QLatin1Char('.') + extension);
    AtomicFile::write(path, bytes);
    co_return path;
}

// There is no stamp in this name: the same localUgid and filename lead to the same path again.
QCoro::Task<QString> OutboxService::stageUpload(QString localUgid, QString sourceFile, QString filename)
{
    const QString path = stagedPath(localUgid + QLatin1Char('_') + filename);
    AtomicFile::copy(sourceFile, path);
    co_return path;
}

// Reads the names and deletes the files inside one serialized step, so no other such step can
// queue one of these paths in between. An empty path is ignored.
QCoro::Task<> OutboxService::deleteStagedUnlessQueued(QStringList paths)
{
    auto step = [paths]() -> QCoro::Task<> {
        QStringList named;
        try {
            named = co_await db().getOutboxFilePaths();
        } catch (...) {
            // Kept: the sweep at the next start takes what no row names then.
            Diag::line(kTag + QStringLiteral("staged files kept, the queue is unreadable: ")
                       + Detached::describe(std::current_exception()));
            co_return;
        }
        for (const QString &path : paths)
            if (!path.isEmpty() && !named.contains(path))
                _deleteStaged(path);
    };
    co_await _serialized(std::move(step));
}

// Deletes staged files that no row names and that were last changed before the given moment, and
// answers how many are gone. The default moment is the start of the process, which spares a file
// that was just staged and whose row is not written yet.
QCoro::Task<int> OutboxService::sweepStaged(std::optional<qint64> stagedBeforeMs)
{
    const qint64 before = stagedBeforeMs.value_or(kProcessStartMs);
    auto step = [before]() -> QCoro::Task<int> {
        QSet<QString> named;
        try {
            const QStringList paths = co_await db().getOutboxFilePaths();
            // Cleaned in the same way as the paths from the folder listing below, so two spellings
            // of one path still match and a needed file is not swept.
            for (const QString &path : paths)
                named.insert(QDir::cleanPath(path));
        } catch (...) {
            Diag::line(kTag + QStringLiteral("sweep skipped, the queue is unreadable: ")
                       + Detached::describe(std::current_exception()));
            // Without the names, every file would look unneeded, so nothing is deleted at all.
            co_return 0;
        }
        int swept = 0;
        const QFileInfoList entries =
            QDir(stagingRoot()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString path = QDir::cleanPath(entry.absoluteFilePath());
            if (named.contains(path) || entry.lastModified().toMSecsSinceEpoch() >= before)
                continue;
            _deleteStaged(path);
            // _deleteStaged does not report failure, so the file is looked for again and only
            // counted once it is gone.
            if (!QFileInfo::exists(path))
                ++swept;
        }
        if (swept > 0)
            Diag::line(kTag + QStringLiteral("swept ") + QString::number(swept) + QStringLiteral(" staged files no row names"));
        co_return swept;
    };
    co_return co_await _serialized(std::move(step));
}

// Reads only "fileUgid", so a row such as an upload, which names its item under "localUgid", has
// no answer here unless it carries that key too.
std::optional<QString> OutboxService::_payloadUgid(const DbRow &row)
{
    const std::optional<QJsonObject> payload = decodePayload(row.value(QStringLiteral("payload")));
    if (!payload)
        return std::nullopt;
    const QJsonValue ugid = payload->value(QStringLiteral("fileUgid"));
    if (!ugid.isString())
        return std::nullopt;
    return ugid.toString();
}

// Answers the path only if it is a regular file inside the staging folder. No path, a path
// elsewhere and a missing file all throw StagedMissing, with an empty path in the message when the
// row had none.
QString OutboxService::_stagedFile(const std::optional<QString> &path)
{
    if (!path || !_insideStaging(*path) || !QFileInfo(*path).isFile())
        throw StagedMissing(path.value_or(QString()));
    return *path;
}

void OutboxService::_deleteStaged(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return;
    // Failures are swallowed because callers delete only after the queue has been written, and a
    // file left behind must not make that work look failed. sweepStaged can take it later.
    try {
        // Only our own staged copies are ever deleted, whatever a row says.
        if (_insideStaging(*path))
            QFile::remove(*path);
    } catch (...) {
    }
}

// Finds the staged files that hold a file's edits still waiting to be sent. When two rows of one
// type exist, as when one is being sent and a newer one was queued, the later in the list wins. A
// row whose staged file is gone is passed over.
QCoro::Task<OutboxService::QueuedEdit> OutboxService::queuedEditFor(QString fileUgid)
{
    QueuedEdit out;
    const QList<DbRow> rows = co_await db().getOutboxOps();
    for (const DbRow &row : rows) {
        const QString type = typeOf(row);
        if (!OutboxOp::isEdit(type) || !sameFile(row, fileUgid))
            continue;
        const std::optional<QString> path = pathOf(row);
        if (!path || !_insideStaging(*path) || !QFileInfo(*path).isFile())
            continue;
        if (type == OutboxOp::replaceFile)
            out.contentPath = path;
        else
            out.annotationsPath = path;
    }
    co_return out;
}

// Counts an edit row even if its staged file is missing, unlike queuedEditFor, and includes the
// one being sent.
QCoro::Task<QSet<QString>> OutboxService::pendingEditUgids()
{
    QSet<QString> out;
    const QList<DbRow> rows = co_await db().getOutboxOps();
    for (const DbRow &row : rows)
        if (OutboxOp::isEdit(typeOf(row)))
            if (const std::optional<QString> ugid = _payloadUgid(row))
                out.insert(*ugid);
    co_return out;
}

QCoro::Task<> OutboxService::dropEditsFor(QString fileUgid)
{
    auto step = [fileUgid]() -> QCoro::Task<> {
        const QList<DbRow> rows = co_await db().getOutboxOps();
        for (const DbRow &row : rows) {
            const QString type = typeOf(row);
            if (!OutboxOp::isEdit(type) || !sameFile(row, fileUgid) || rowId(row) == state().inFlight)
                continue;
            // The row goes first: a stop between the two steps leaves a file no row names, which
            // sweepStaged can remove, rather than a row whose file is missing.
            co_await db().deleteOutboxOp(*rowId(row));
            _deleteStaged(pathOf(row));
            Diag::line(kTag + QStringLiteral("dropped ") + type + QStringLiteral(" for ") + fileUgid);
        }
    };
    co_await _serialized(std::move(step));
}

QCoro::Task<> OutboxService::cancelOpsFor(QString ugid, DatabaseService::DriveChange local)
{
    // Under the lock, so the replay cannot take a row as its next one while it is judged here.
    auto step = [ugid, local]() mutable -> QCoro::Task<> {
        const QList<DbRow> rows = co_await db().getOutboxOps();
        QList<std::optional<QString>> staged;
        QStringList done;
        bool inFlight = false;
        for (const DbRow &raw : rows) {
            const Row row = readRow(raw);
            // Only rows that act on the item itself are cancelled. Rows that merely put something
            // into it fail this test and are handled by retarget below.
            if (!row.readable || row.payload.value(OutboxOp::itemKey(row.opType)) != QJsonValue(ugid))
                continue;
            // The file entry under this id is removed in the same change that cancels its upload,
            // whether or not the request is already out.
            if (row.opType == OutboxOp::upload)
                local.deleteFiles.append(ugid);
            if (state().inFlight == row.id) {
                // Its request is out: the replay undoes what it made once it completes. The
                // mark is stored too, so a crash meanwhile does not bring the item back.
                QJsonObject payload = row.payload;
                payload.insert(kCancelled, QStringLiteral("1"));
                local.rewrite.append({row.id, encodePayload(payload)});
                inFlight = true;
                done << row.opType + QStringLiteral(" for ") + ugid + QStringLiteral(" (in flight)");
                continue;
            }
            // The row leaves the queue with the change below, and its staged file is only noted
            // here, because until then the row still names it.
            local.dequeue.append(row.id);
            staged.append(row.localFilePath);
            done << row.opType + QStringLiteral(" for ") + ugid;
        }
        // What was queued into it is kept, at the top level.
        retarget(rows, QStringList(ugid), local);
        co_await db().applyDriveChange(local);
        // Set only after the mark has been stored. If the change throws, the replay is not told of
        // a cancel and the staged files stay with their rows.
        if (inFlight)
            state().inFlightCancelled = true;
        for (const std::optional<QString> &path : staged)
            _deleteStaged(path);
        for (const QString &line : done)
            Diag::line(kTag + QStringLiteral("cancelled ") + line);
    };
    co_await _serialized(std::move(step));
}

// Lists the rows in queue order and leaves out those that cannot be read. failure is filled only
// when the payload carries the failed mark as text.
QCoro::Task<QList<OutboxService::QueuedOp>> OutboxService::queuedOps()
{
    QList<QueuedOp> out;
    const QList<DbRow> rows = co_await db().getOutboxOps();
    for (const DbRow &raw : rows) {
        const Row row = readRow(raw);
        if (!row.readable)
            continue;
        QueuedOp op{row.id, row.opType, row.payload, row.localFilePath, std::nullopt};
        if (const QJsonValue failed = row.payload.value(kFailed); failed.isString())
            op.failure = failed.toString();
        out.append(std::move(op));
    }
    co_return out;
}

// True when a readable row acts on the item or would put something into it. A row that cannot be
// read is not counted, so false does not rule one out.
QCoro::Task<bool> OutboxService::holdsRowsAbout(QString ugid)
{
    const QList<QueuedOp> ops = co_await queuedOps();
    for (const QueuedOp &op : ops) {
        const QString target = OutboxOp::targetKey(op.opType);
        if (op.item() == ugid || (!target.isEmpty() && op.payload.value(target) == QJsonValue(ugid)))
            co_return true;
    }
    co_return false;
}

// Looks for an upload of this item that carries the failed mark and takes the mark off; an upload
// without it is left as it is. The step ends at the first match and answers whether it changed a
// row.
QCoro::Task<> OutboxService::retryFailed(QString localUgid)
{
    auto step = [localUgid]() -> QCoro::Task<bool> {
        const QList<DbRow> rows = co_await db().getOutboxOps();
        for (const DbRow &raw : rows) {
            Row row = readRow(raw);
            if (!row.readable || row.opType != OutboxOp::upload || !row.payload.contains(kFailed)
                || row.payload.value(QStringLiteral("localUgid")) != QJsonValue(localUgid))
                continue;
            row.payload.remove(kFailed);
            co_await db().updateOutboxOp(row.id, encodePayload(row.payload), 0);
            Diag::line(kTag + QStringLiteral("retrying upload ") + localUgid);
            co_return true;
        }
        co_return false;
    };
    const bool retried = co_await _serialized(std::move(step));
    // Sent after the step has finished and only if a row changed, so a listener that reads the
    // queue finds the mark already gone.
    if (retried)
        notifyChanged();
}
