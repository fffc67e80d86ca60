// The drive's writes that must land whole: a listing with what it no longer names, and
// queued uploads with their provisional rows.
#include "services/database.h"

#include "services/database/database_sql.h"
#include "utils/clock.h"

#include <SQLiteCpp/Transaction.h>

using DbSql::Table;

namespace {

template<typename Record>
void writeAll(SQLite::Database &db, Table table, const QList<Record> &records)
{
    if (records.isEmpty())
        return;
    DbSql::RowWriter writer(db, table, records.first().toDb().keys());
    for (const Record &r : records)
        writer.write(r.toDb());
}

} // namespace

QCoro::Task<> DatabaseService::reconcileCloudFiles(std::optional<QString> folderUgid, QList<CloudFile> files)
{
    auto job = [folderUgid, files](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        if (folderUgid)
            DbSql::exec(db, "DELETE FROM cloud_file WHERE pending_op IS NULL AND folder_ugid = ?", {*folderUgid});
        else
            DbSql::exec(db, "DELETE FROM cloud_file WHERE pending_op IS NULL AND (folder_ugid IS NULL OR folder_ugid = '')", {});
        writeAll(db, Table::cloud_file, files);
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::reconcileFileFolders(QList<FileFolder> folders)
{
    auto job = [folders](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        DbSql::exec(db, "DELETE FROM file_folder WHERE pending_op IS NULL", {});
        writeAll(db, Table::file_folder, folders);
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<qint64>> DatabaseService::queueWithCloudFiles(QList<QueuedRow> ops, QList<CloudFile> files)
{
    const qint64 createdAt = Clock::instance().nowMs();
    auto job = [ops, files, createdAt](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        QList<qint64> ids;
        for (const QueuedRow &op : ops) {
            DbSql::exec(db,
                        "INSERT INTO outbox (op_type, payload, local_file_path, created_at, retry_count) VALUES (?, ?, ?, ?, 0)",
                        {op.opType, op.payload, op.localFilePath ? QVariant(*op.localFilePath) : QVariant(), createdAt});
            ids.append(static_cast<qint64>(db.getLastInsertRowid()));
        }
        writeAll(db, Table::cloud_file, files);
        transaction.commit();
        return ids;
    };
    co_return co_await run(std::move(job));
}
