#pragma once

#include "models/cloud_file.h"
#include "models/file_folder.h"
#include "models/folder.h"
#include "models/note.h"
#include "models/note_file.h"
#include "models/note_folder.h"
#include "models/storage_exception.h"
#include "services/database/database_worker.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The process-wide owner of the local store "tavora.db". Every operation is a task awaited on
// the UI thread; its statements run on the database thread. Failures are StorageException.
class DatabaseService
{
public:
    static constexpr int kVersion = 9;
    static constexpr const char *kFileName = "tavora.db";

    static DatabaseService &instance();

    // The open handle: opens the file on first use; waits for an open or a recovery in
    // progress. Services that run their own statements take it.
    QCoro::Task<DbHandlePtr> database();

    // Runs `job` once on the open handle.
    //
    // Inside a coroutine, name a capturing lambda before awaiting a call that takes it
    // (`auto job = [..] {..}; co_await run(std::move(job));`): GCC 12 destroys a lambda written
    // inside a co_await expression twice.
    template<typename F>
    QCoro::Task<std::invoke_result_t<F, SQLite::Database &>> run(F job)
    {
        DbHandlePtr handle = co_await database();
        co_return co_await handle->run(std::move(job));
    }

    // Decks, cards and archived decks. Records are the server's string-keyed records.
    QCoro::Task<QList<QJsonObject>> getBoxes();
    // The one deck of `box` with that ugid, read like getBoxes; none when it is not stored.
    QCoro::Task<std::optional<QJsonObject>> getBox(QString boxUgid);
    QCoro::Task<> saveBoxes(QList<QJsonObject> boxes);
    QCoro::Task<> updateBox(QJsonObject box);
    QCoro::Task<> deleteBox(QString boxUgid);
    // Several decks with their cards, in one transaction.
    QCoro::Task<> deleteBoxes(QStringList boxUgids);
    QCoro::Task<QList<QJsonObject>> getArchivedBoxes();
    QCoro::Task<> replaceArchivedBoxes(QList<QJsonObject> boxes);
    QCoro::Task<QList<QJsonObject>> getCardsForBox(QString boxUgid);
    // With `keepWrittenAfter` (a cardWriteMark taken before the list was asked for), cards
    // written here since that mark keep their stored row, or stay removed.
    QCoro::Task<> replaceCardsForBox(QString boxUgid, QList<QJsonObject> cards, std::optional<quint64> keepWrittenAfter = std::nullopt);
    // The stamp of the latest local write to a single card (edit, colours, removal, new card).
    static quint64 cardWriteMark();
    // The cards written here after `mark`.
    static QSet<QString> cardWritesSince(quint64 mark);
    QCoro::Task<> saveCards(QString boxUgid, QList<QJsonObject> cards);
    // A downloaded deck: its cards replaced and its row saved in one transaction, so that its
    // new change stamp is never stored without its cards; `keepWrittenAfter` as above.
    QCoro::Task<> saveBoxWithCards(QJsonObject box, QList<QJsonObject> cards, std::optional<quint64> keepWrittenAfter = std::nullopt);
    QCoro::Task<> updateCardContent(QString cardUgid, QString cardTop, QString cardBottom);
    QCoro::Task<> updateCardColor(QString cardUgid, QStringList colors);
    QCoro::Task<> deleteCard(QString cardUgid);
    QCoro::Task<qint64> countCardsWithPositionGreaterThanOne();

    // Deck folders: the server's last list, newest first (an empty list when it cannot be read).
    QCoro::Task<QList<Folder>> getDeckFolders();
    // The stored list replaced by `folders` in one transaction.
    QCoro::Task<> replaceDeckFolders(QList<Folder> folders);
    // The folder's row goes and its decks leave it, in one transaction.
    QCoro::Task<> deleteDeckFolder(QString folderUgid);
    // The deck's folder; none takes it out of its folder.
    QCoro::Task<> updateBoxFolderUgid(QString boxUgid, std::optional<QString> folderUgid);

    // Notes, note files and note folders.
    QCoro::Task<QList<Note>> getNotes();
    QCoro::Task<std::optional<Note>> getNote(QString noteUgid);
    QCoro::Task<> insertNote(Note note);
    QCoro::Task<> insertNotes(QList<Note> notes);
    // A server list in one transaction: each note's row gets only the columns its record
    // sent (`sent[i]`), a new row the record's defaults for the rest. Answers the stored
    // rows in the list's order.
    QCoro::Task<QList<Note>> mergeNotes(QList<Note> notes, QList<QStringList> sent);
    QCoro::Task<> updateNote(Note note);
    QCoro::Task<> updateNoteFolderUgid(QString noteUgid, std::optional<QString> folderUgid);
    QCoro::Task<> deleteNote(QString noteUgid);
    QCoro::Task<QList<NoteFolder>> getNoteFolders();
    QCoro::Task<> insertNoteFolders(QList<NoteFolder> folders);
    // The stored folders replaced by `folders` in one transaction.
    QCoro::Task<> replaceNoteFolders(QList<NoteFolder> folders);
    QCoro::Task<> deleteNoteFolder(QString folderUgid);
    QCoro::Task<QList<NoteFile>> getNoteFiles(QString noteUgid);
    QCoro::Task<> insertNoteFiles(QList<NoteFile> files);
    QCoro::Task<> deleteNoteFile(QString fileUgid);

    // Cloud files and cloud folders.
    QCoro::Task<QList<CloudFile>> getCloudFiles(std::optional<QString> folderUgid = std::nullopt,
                                                bool rethrowErrors = false);
    QCoro::Task<> insertCloudFiles(QList<CloudFile> files);
    QCoro::Task<> deleteCloudFile(QString fileUgid);
    QCoro::Task<> updateCloudFileSize(QString fileUgid, qint64 sizeBytes);
    QCoro::Task<QList<FileFolder>> getFileFolders();
    QCoro::Task<> insertFileFolders(QList<FileFolder> folders);
    QCoro::Task<> deleteFileFolder(QString folderUgid);
    // A server listing in one transaction: the listed rows written, and the rows of the
    // listed place (one folder's files, or every folder) without a queued operation that
    // the listing no longer names deleted.
    // `keep` names rows that stay although the listing lacks them (a queued change still
    // explains their absence); `keepPlace` keeps every row of the place.
    QCoro::Task<> reconcileCloudFiles(std::optional<QString> folderUgid, QList<CloudFile> files, QSet<QString> keep = {},
                                      bool keepPlace = false);
    QCoro::Task<> reconcileFileFolders(QList<FileFolder> folders, QSet<QString> keep = {});
    // Queue rows and the provisional rows they stand for, in one transaction: a crash keeps
    // both or neither. Answers the queue rows' ids.
    struct QueuedRow {
        QString opType;
        QString payload;
        std::optional<QString> localFilePath;
    };
    QCoro::Task<QList<qint64>> queueWithCloudFiles(QList<QueuedRow> ops, QList<CloudFile> files);
    // A change of the drive's local rows together with what it does to the queue, in one
    // transaction. A deleted folder's files and child folders move to the top level, as the
    // server moves them. Answers the ids of the queue rows added.
    struct DriveChange {
        QList<CloudFile> writeFiles;
        QStringList deleteFiles;
        QList<FileFolder> writeFolders;
        QStringList deleteFolders;
        QList<qint64> dequeue;
        QList<std::pair<qint64, QString>> rewrite; // queue row id, its new payload
        QList<QueuedRow> enqueue;
    };
    QCoro::Task<QList<qint64>> applyDriveChange(DriveChange change);

    // The cloud-file queue's rows, oldest first, as string-keyed maps. One statement each,
    // without the busy and damage retries: the queue keeps its rows on a failure.
    QCoro::Task<qint64> insertOutboxOp(QString opType, QString payload, std::optional<QString> localFilePath);
    // Any failure gives an empty list.
    QCoro::Task<QList<DbRow>> getOutboxOps();
    // Writes only the columns given.
    QCoro::Task<> updateOutboxOp(qint64 id, std::optional<QString> payload = std::nullopt,
                                 std::optional<qint64> retryCount = std::nullopt,
                                 std::optional<QString> localFilePath = std::nullopt);
    QCoro::Task<> deleteOutboxOp(qint64 id);
    // Queue rows deleted, rewritten (payload and staged file) and added, in one transaction:
    // a crash or a failure keeps all of it or none. Answers the added rows' ids.
    struct OutboxRewrite {
        struct Update {
            qint64 id = 0;
            QString payload;
            QString localFilePath;
        };
        QList<qint64> deleted;
        QList<Update> updated;
        QList<QueuedRow> added;
    };
    QCoro::Task<QList<qint64>> rewriteOutbox(OutboxRewrite change);
    // Every staged file a queue row names. Unlike getOutboxOps, a failure is raised: an empty
    // answer means that no row names a file.
    QCoro::Task<QStringList> getOutboxFilePaths();

    // The answer queue's rows, addressed by `action_id`. A failure is raised.
    QCoro::Task<QList<DbRow>> getTestActions();
    // A row whose `action_id` is stored already is ignored.
    QCoro::Task<> insertTestAction(DbRow row);
    QCoro::Task<> updateTestAction(QString actionId, DbRow values);
    QCoro::Task<> deleteTestAction(QString actionId);

    // The shared library's caches, in the order categories were given or stored.
    using CategoryMap = QList<std::pair<QString, QStringList>>;
    QCoro::Task<> ensureCategoriesTableExists();
    QCoro::Task<> saveLibraryCategories(QString languageCode, CategoryMap categories);
    QCoro::Task<CategoryMap> getLibraryCategories(QString languageCode);
    QCoro::Task<> saveSharedBoxes(QString languageCode, QString category, QString subject, QJsonArray boxes);
    QCoro::Task<std::optional<QJsonArray>> getSharedBoxes(QString languageCode, QString category, QString subject);

    // The last app version the version check saw.
    QCoro::Task<> saveAppVersion(QString version);
    QCoro::Task<std::optional<QString>> getAppVersion();

    // Empties the account's tables (AccountData) in their order and in one transaction, then
    // deletes the set-aside copies. Any failure is raised and leaves every table as it was.
    QCoro::Task<> clearAllTables();
    // Closes the handle and forgets it; the next use opens the file again.
    QCoro::Task<> closeAndReset();

    // The folder of the store (the application-support directory).
    static QString _getDbPath();
    static QString databasePath();

    // Schema steps, run on the database thread inside the open's exclusive transaction.
    static void _createDB(SQLite::Database &db, int version);
    static void _upgradeDB(SQLite::Database &db, int oldVersion, int newVersion);
    static void _createNoteTables(SQLite::Database &db);
    static void _createCloudFileTables(SQLite::Database &db);
    static void _createOutboxTable(SQLite::Database &db);
    static void _createTestActionTable(SQLite::Database &db);
    static void _ensureCategoriesTables(SQLite::Database &db);
    static void _ensureAppVersionTableExists(SQLite::Database &db);

private:
    DatabaseService();

    struct PendingOpen;
    struct OpenFailure;

    QCoro::Task<DbHandlePtr> _initDB();
    QCoro::Task<DbHandlePtr> openWithRetries(QString path);
    QCoro::Task<> _recoverCorruptDb();

    // Writes that survive a busy or damaged file: three retries after 200, 400 and 800 ms,
    // and one recovery from damage per call.
    template<typename F>
    QCoro::Task<std::invoke_result_t<F, SQLite::Database &>> _withRecovery(QString label, F write);
    QCoro::Task<bool> recoveryStep(QString label, const StorageException &failure, int &retries,
                                   bool &recovered, const DbHandlePtr &failedHandle);

    // Reads that answer screens: a failure is logged under `label` and gives an empty result.
    template<typename F>
    QCoro::Task<std::invoke_result_t<F, SQLite::Database &>> runOrEmpty(const char *label, F read);
    static void logReadFailure(const char *label);

    // File steps, run on the database thread.
    static std::shared_ptr<DbHandle::Connection> openConnection(const QString &path);
    static void applyVersion(SQLite::Database &db);
    static QString _moveDbAside(const QString &path, const QString &tag);
    static void _salvageOutbox(SQLite::Database &db, const QString &base);
    static void _deleteSetAsideCopies(const QString &dir);

    DbHandlePtr m_handle;
    std::shared_ptr<PendingOpen> m_pending;
};

template<typename F>
QCoro::Task<std::invoke_result_t<F, SQLite::Database &>> DatabaseService::_withRecovery(QString label, F write)
{
    using R = std::invoke_result_t<F, SQLite::Database &>;
    int retries = 0;
    bool recovered = false;
    for (;;) {
        DbHandlePtr handle = co_await database();
        std::optional<StorageException> failure;
        try {
            if constexpr (std::is_void_v<R>) {
                co_await handle->run(write);
                co_return;
            } else {
                co_return co_await handle->run(write);
            }
        } catch (const StorageException &e) {
            failure = e;
        }
        const bool again = co_await recoveryStep(label, *failure, retries, recovered, handle);
        if (!again)
            throw *failure;
    }
}

template<typename F>
QCoro::Task<std::invoke_result_t<F, SQLite::Database &>> DatabaseService::runOrEmpty(const char *label, F read)
{
    try {
        co_return co_await run(std::move(read));
    } catch (const std::exception &) {
        logReadFailure(label);
    }
    co_return std::invoke_result_t<F, SQLite::Database &>();
}
