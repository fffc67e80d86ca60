// The drive's writes that must land whole: a listing with what it no longer names, and
// local changes with the queue rows that carry them to the server.
#include "services/database.h"

#include "services/database/database_sql.h"
#include "utils/clock.h"

#include <SQLiteCpp/Transaction.h>

using DbSql::Table;

namespace {

// Opens no transaction itself, so the caller must hold one for the rows to land together. The
// writer's columns come from the first record alone, so all records of a list must give the same
// keys in toDb().
template<typename Record>
void writeAll(SQLite::Database &db, Table table, const QList<Record> &records)
{
    // The column list is read from first(), which must not be called on an empty list.
    if (records.isEmpty())
        return;
    DbSql::RowWriter writer(db, table, records.first().toDb().keys());
    for (const Record &r : records)
        writer.write(r.toDb());
}

// The rows of a place the listing no longer names, except those kept.
void deleteUnlisted(SQLite::Database &db, const std::optional<QString> &folderUgid, const QSet<QString> &keep)
{
    // With nothing to keep, one DELETE clears the place. A folderUgid without a value means the
    // top level, which is stored either as NULL or as an empty text, so both forms are matched.
    // Rows with a pending_op stay in either branch.
    if (keep.isEmpty()) {
        if (folderUgid)
            DbSql::exec(db, "DELETE FROM cloud_file WHERE pending_op IS NULL AND folder_ugid = ?", {*folderUgid});
        else
            DbSql::exec(db, "DELETE FROM cloud_file WHERE pending_op IS NULL AND (folder_ugid IS NULL OR folder_ugid = '')", {});
        return;
    }
    SQLite::Statement query(db, folderUgid
                                    ? "SELECT file_ugid FROM cloud_file WHERE pending_op IS NULL AND folder_ugid = ?"
                                    : "SELECT file_ugid FROM cloud_file WHERE pending_op IS NULL AND (folder_ugid IS NULL OR folder_ugid = '')");
    if (folderUgid)
        query.bind(1, DbSql::utf8(*folderUgid));
    // The ids are gathered first and deleted after the loop, so the table does not change under
    // the running SELECT. With rows a, b and c and keep holding a and c, only b ends up here.
    QStringList gone;
    while (query.executeStep()) {
        const QString id = DbSql::text(query.getColumn(0));
        if (!keep.contains(id))
            gone << id;
    }
    for (const QString &id : gone)
        DbSql::exec(db, "DELETE FROM cloud_file WHERE file_ugid = ?", {id});
}

// A folder goes; what it held moves to the top level.
void deleteFolder(SQLite::Database &db, const QString &folderUgid)
{
    DbSql::exec(db, "DELETE FROM file_folder WHERE folder_ugid = ?", {folderUgid});
    // The files survive their folder: NULL is one of the two forms deleteUnlisted reads as the top
    // level.
    DbSql::exec(db, "UPDATE cloud_file SET folder_ugid = NULL WHERE folder_ugid = ?", {folderUgid});
    DbSql::exec(db, "UPDATE file_folder SET parent_folder_ugid = NULL WHERE parent_folder_ugid = ?", {folderUgid});
}

// Returns the id of the new outbox row. The last insert id belongs to the connection, so it has to
// be read before another insert runs on it. A missing path is bound as NULL.
qint64 insertQueued(SQLite::Database &db, const DatabaseService::QueuedRow &op, qint64 createdAt)
{
    DbSql::exec(db, "INSERT INTO outbox (op_type, payload, local_file_path, created_at, retry_count) VALUES (?, ?, ?, ?, 0)",
                {op.opType, op.payload, op.localFilePath ? QVariant(*op.localFilePath) : QVariant(), createdAt});
    return static_cast<qint64>(db.getLastInsertRowid());
}

} // namespace

QCoro::Task<> DatabaseService::reconcileCloudFiles(std::optional<QString> folderUgid, QList<CloudFile> files, QSet<QString> keep,
                                                   bool keepPlace)
{
    auto job = [folderUgid, files, keep, keepPlace](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        // Deleting comes first, so a listed file that is absent from keep is still written
        // afterwards. With keepPlace set nothing is removed and the listing is only added to what
        // is stored.
        if (!keepPlace)
            deleteUnlisted(db, folderUgid, keep);
        writeAll(db, Table::cloud_file, files);
        // If anything above throws, this is not reached and the transaction rolls back, leaving
        // the old listing whole.
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::reconcileFileFolders(QList<FileFolder> folders, QSet<QString> keep)
{
    auto job = [folders, keep](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        // Same rule as for files, but over the whole folder table, since folders are not listed
        // place by place.
        if (keep.isEmpty()) {
            DbSql::exec(db, "DELETE FROM file_folder WHERE pending_op IS NULL", {});
        } else {
            SQLite::Statement query(db, "SELECT folder_ugid FROM file_folder WHERE pending_op IS NULL");
            QStringList gone;
            while (query.executeStep()) {
                const QString id = DbSql::text(query.getColumn(0));
                if (!keep.contains(id))
                    gone << id;
            }
            for (const QString &id : gone)
                DbSql::exec(db, "DELETE FROM file_folder WHERE folder_ugid = ?", {id});
        }
        writeAll(db, Table::file_folder, folders);
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<qint64>> DatabaseService::queueWithCloudFiles(QList<QueuedRow> ops, QList<CloudFile> files)
{
    DriveChange change;
    change.enqueue = std::move(ops);
    change.writeFiles = std::move(files);
    co_return co_await applyDriveChange(std::move(change));
}

QCoro::Task<QList<qint64>> DatabaseService::applyDriveChange(DriveChange change)
{
    // All rows queued by one change share this time; their order is told by id.
    const qint64 createdAt = Clock::instance().nowMs();
    auto job = [change, createdAt](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        // Deletes run before writes, so a folder named in both deleteFolders and writeFolders
        // exists at the end, and a file that the delete moved to the top level can be placed
        // elsewhere by writeFiles.
        for (const QString &folder : change.deleteFolders)
            deleteFolder(db, folder);
        for (const QString &file : change.deleteFiles)
            DbSql::exec(db, "DELETE FROM cloud_file WHERE file_ugid = ?", {file});
        writeAll(db, Table::file_folder, change.writeFolders);
        writeAll(db, Table::cloud_file, change.writeFiles);
        // An id that is both dequeued and rewritten is gone by the time of the UPDATE, which then
        // matches no row.
        for (const qint64 id : change.dequeue)
            DbSql::exec(db, "DELETE FROM outbox WHERE id = ?", {id});
        for (const auto &[id, payload] : change.rewrite)
            DbSql::exec(db, "UPDATE outbox SET payload = ? WHERE id = ?", {payload, id});
        // ids follows the order of change.enqueue: the first id belongs to the first operation,
        // and so on.
        QList<qint64> ids;
        for (const QueuedRow &op : change.enqueue)
            ids.append(insertQueued(db, op, createdAt));
        transaction.commit();
        return ids;
    };
    co_return co_await run(std::move(job));
}
