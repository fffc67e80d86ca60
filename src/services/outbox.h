#pragma once

#include "models/db_row.h"
#include "services/database.h"
#include "utils/async_lock.h"
#include "utils/refresh_ticks.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// The operation types of the cloud-file queue and their payload keys.
namespace OutboxOp {
inline const QString createFolder = QStringLiteral("createFolder");
inline const QString updateFolder = QStringLiteral("updateFolder");
inline const QString moveFolder = QStringLiteral("moveFolder");
inline const QString deleteFolder = QStringLiteral("deleteFolder");
inline const QString upload = QStringLiteral("upload");
inline const QString renameFile = QStringLiteral("renameFile");
inline const QString moveFile = QStringLiteral("moveFile");
inline const QString deleteFile = QStringLiteral("deleteFile");
inline const QString replaceFile = QStringLiteral("replaceFile");
inline const QString saveAnnotations = QStringLiteral("saveAnnotations");

bool isEdit(const QString &opType);
// The payload keys that hold a file or folder identifier (never a name).
const QStringList &identifierKeys();
// The key naming the item a row changes or makes.
QString itemKey(const QString &opType);
// The key naming the folder a row puts its item into; empty for rows that put nothing anywhere.
QString targetKey(const QString &opType);
} // namespace OutboxOp

// An edit row's staged file is gone.
class StagedMissing : public std::runtime_error
{
public:
    explicit StagedMissing(const QString &path);
};

// The durable queue of cloud-drive operations that did not reach the server: one row of
// `outbox` per operation, replayed strictly in row order by process(). Staged copies live in
// "outbox_files" under the app's data folder; every staged name is sanitised and every staged
// path is checked to lie inside that folder before it is read or deleted.
//
// An upload the server refuses for good is never dropped: its staged copy may be the only one
// (a recording, a made text file). It stays marked with the server's reason, and the replay
// passes it by, with the rows about its file, until the learner retries or discards it.
//
// Creations (folders, uploads) are not idempotent on the server, so the replay marks such a
// row as sent before its request leaves, together with the same-named items it already knew;
// a marked row is looked up on the server before it is sent again, so a reply lost to a
// time-out or a crash never makes a second copy.
class OutboxService
{
public:
    static constexpr int kMaxRetries = 20;

    // Rows.
    static QCoro::Task<qint64> enqueue(QString opType, QJsonObject payload, std::optional<QString> localFilePath = std::nullopt);
    // A change the learner made that the server is still owed: the drive's local rows and the
    // queue row land in one transaction, so a crash keeps both or neither. Rows that put
    // something into a folder `local` deletes put it at the top level instead, as the server
    // does; with `dropEdits`, the file's queued PDF edits (made moot) leave in the same one.
    static QCoro::Task<qint64> enqueueWith(QString opType, QJsonObject payload, DatabaseService::DriveChange local,
                                           bool dropEdits = false);
    // Queues a PDF edit, merging it into the file's queued edit of the same type where the
    // order of the queue allows.
    static QCoro::Task<> enqueueEdit(QString opType, QString fileUgid, QString stagedFile, QJsonObject payload);
    struct Edit {
        QString opType;
        QString fileUgid;
        QString stagedFile;
        QJsonObject payload;
    };
    // Queues several edits, in order and merged as enqueueEdit does, in one transaction: all of
    // them land or none. A staged file the merged or replaced rows held goes only afterwards,
    // and only when no row names it any more.
    static QCoro::Task<> enqueueEdits(QList<Edit> edits);
    struct Coalesce {
        std::optional<qint64> replace;
        std::optional<qint64> mergeInto;
    };
    static Coalesce coalesceDecision(const QList<DbRow> &rows, const QString &opType, const QString &fileUgid,
                                     std::optional<qint64> inFlight);

    // Staging. Both write the file whole (AtomicFile), flushed to the disk, before they
    // answer its path.
    static QString stagingDir();
    static QCoro::Task<QString> stageBytes(QString fileUgid, QByteArray bytes, QString extension);
    // The copy an offline upload sends, named by the provisional identifier and the file name.
    static QCoro::Task<QString> stageUpload(QString localUgid, QString sourceFile, QString filename);
    // Deletes each staged file that no queue row names; while the queue cannot be read, none.
    static QCoro::Task<> deleteStagedUnlessQueued(QStringList paths);
    // Deletes the staged files (and the parts of killed writes) that no queue row names and
    // that were written before `stagedBeforeMs`, by default the start of this process: what a
    // failed or killed save of an earlier run left behind. A file staged since may be on its
    // way into the queue and stays. Nothing goes while the queue cannot be read. Answers how
    // many files went.
    static QCoro::Task<int> sweepStaged(std::optional<qint64> stagedBeforeMs = std::nullopt);

    // Queries.
    struct QueuedEdit {
        std::optional<QString> annotationsPath;
        std::optional<QString> contentPath;
    };
    static QCoro::Task<QueuedEdit> queuedEditFor(QString fileUgid);
    static QCoro::Task<QSet<QString>> pendingEditUgids();
    static QCoro::Task<> dropEditsFor(QString fileUgid);
    // Removes every queued operation about `ugid` (its creation and its later changes), with
    // `local` in one transaction; what rows put into `ugid` goes to the top level instead. The
    // row being sent is marked instead, and what it made on the server is deleted once it
    // completes.
    static QCoro::Task<> cancelOpsFor(QString ugid, DatabaseService::DriveChange local = {});

    // A queued operation as the replay reads it.
    struct QueuedOp {
        qint64 id = 0;
        QString opType;
        QJsonObject payload;
        std::optional<QString> localFilePath;
        // An upload the server refused, kept with the server's reason until the learner
        // retries or discards it; the replay passes it by, with the rows about its file.
        std::optional<QString> failure;
        QString item() const { return payload.value(OutboxOp::itemKey(opType)).toString(); }
    };
    // The readable rows, oldest first; an empty list when the queue cannot be read.
    static QCoro::Task<QList<QueuedOp>> queuedOps();
    // Whether a queued row changes or makes `ugid`, or puts something into it: a change to it
    // sent now would overtake that row.
    static QCoro::Task<bool> holdsRowsAbout(QString ugid);
    // A refused upload goes to the replay again, from its first try.
    static QCoro::Task<> retryFailed(QString localUgid);

    // The replay.
    static QCoro::Task<> process(bool force = false);
    // Steps that bring a mirror of the server up to date with what a replay settled (the
    // cloud-file cache), added by their rooms. The back-online step runs them, one after
    // another, after a replay that ended without error.
    static void addAfterReplay(std::function<QCoro::Task<>()> step);
    static QCoro::Task<> processThenMirror(bool force);
    static void clearAfterReplay();
    // Rises whenever the queue's rows change, for whoever shows what is still pending.
    static IntNotifier &changes();

    // Processing state, for the start-up wiring and tests.
    static bool isRunning();
    static std::optional<qint64> nextTryAtMs();
    // Forgets the waits; the queue's rows stay.
    static void resetSchedule();
    // The wait after the n-th transient failure of a row: 5 s doubling, at most 600 s.
    static qint64 backoffMs(qint64 retryCount);

    // Pieces of the queue, public so their rules can be tested on their own.
    template<typename F>
    static auto _serialized(F action) -> std::invoke_result_t<F>
    {
        return lock().run(std::move(action));
    }
    static std::optional<QString> _payloadUgid(const DbRow &row);
    static QString _stagedFile(const std::optional<QString> &path);
    static void _deleteStaged(const std::optional<QString> &path);
    static bool _insideStaging(const QString &path);
    static QCoro::Task<> _remapQueuedPayloads(QString provisional, QString serverUgid, std::optional<qint64> skipRow);
    static QCoro::Task<> _repointChildren(QString provisional, QString serverUgid);
    static QCoro::Task<bool> _rollback(QString opType, QJsonObject payload, std::optional<QString> stagedPath,
                                       std::exception_ptr error);
    static void _showEditsNotSynced();

private:
    static AsyncLock &lock();
};
