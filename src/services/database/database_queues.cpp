// The rows of the two durable queues in the local store: `outbox` (cloud-file operations)
// and `test_action` (study answers and test finishes).
#include "services/database.h"

#include "services/database/database_sql.h"
#include "services/test_sync/test_action.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace {

// Only the table's own columns reach the SQL text.
void checkColumns(const DbRow &row)
{
    // Column names cannot be bound as values, and both insertTestAction and updateTestAction join
    // these keys into their statements. One unknown key throws before any SQL is built, so no part
    // of the row is written.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (!TestAction::columns().contains(it.key()))
            throw StorageException(QStringLiteral("test_action has no column ") + it.key());
}

} // namespace

QCoro::Task<qint64> DatabaseService::insertOutboxOp(QString opType, QString payload, std::optional<QString> localFilePath)
{
    // Taken before the job is handed over, so created_at is the time of the call and not of the
    // write.
    const qint64 createdAt = Clock::instance().nowMs();
    auto job = [=](SQLite::Database &db) {
        DbSql::exec(db,
                 "INSERT INTO outbox (op_type, payload, local_file_path, created_at, retry_count) VALUES (?, ?, ?, ?, 0)",
                 {opType, payload, localFilePath ? QVariant(*localFilePath) : QVariant(), createdAt});
        // Read in the same job as the insert, so that another job's insert cannot come between.
        // The id is what updateOutboxOp and deleteOutboxOp expect.
        return static_cast<qint64>(db.getLastInsertRowid());
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<DbRow>> DatabaseService::getOutboxOps()
{
    // Any failure is logged and answered with an empty list, so an empty result does not prove
    // that the queue is empty. getTestActions has no such catch and passes the failure on.
    try {
        auto job = [](SQLite::Database &db) {
            // Ids only grow, so ascending id is the order in which the operations were queued.
            SQLite::Statement query(db, "SELECT * FROM outbox ORDER BY id ASC");
            return DbSql::rows(query);
        };
        co_return co_await run(std::move(job));
    } catch (...) {
        Diag::line(QStringLiteral("[DB] getOutboxOps failed: ") + Detached::describe(std::current_exception()));
        co_return QList<DbRow>();
    }
}

// An argument without a value leaves its column alone, which also means that this method cannot
// set the path back to NULL. With only a retryCount of 3 for id 7, the statement is UPDATE outbox
// SET retry_count = ? WHERE id = ?, bound to 3 and 7.
QCoro::Task<> DatabaseService::updateOutboxOp(qint64 id, std::optional<QString> payload, std::optional<qint64> retryCount,
                                              std::optional<QString> localFilePath)
{
    QStringList assignments;
    QVariantList values;
    if (payload) {
        assignments << QStringLiteral("payload = ?");
        values << *payload;
    }
    if (retryCount) {
        assignments << QStringLiteral("retry_count = ?");
        values << *retryCount;
    }
    if (localFilePath) {
        assignments << QStringLiteral("local_file_path = ?");
        values << *localFilePath;
    }
    // Nothing to change: an UPDATE with an empty SET list would be a syntax error.
    if (assignments.isEmpty())
        co_return;
    values << id;
    const std::string sql = DbSql::utf8(QStringLiteral("UPDATE outbox SET ") + assignments.join(QStringLiteral(", "))
                                        + QStringLiteral(" WHERE id = ?"));
    auto job = [sql, values](SQLite::Database &db) { DbSql::exec(db, sql, values); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteOutboxOp(qint64 id)
{
    auto job = [id](SQLite::Database &db) { DbSql::exec(db, "DELETE FROM outbox WHERE id = ?", {id}); };
    co_await run(std::move(job));
}

// Deletes, updates and additions land together or not at all. The returned ids follow the order of
// change.added.
QCoro::Task<QList<qint64>> DatabaseService::rewriteOutbox(OutboxRewrite change)
{
    const qint64 createdAt = Clock::instance().nowMs();
    auto job = [change, createdAt](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        for (const qint64 id : change.deleted)
            DbSql::exec(db, "DELETE FROM outbox WHERE id = ?", {id});
        // Sets payload and path both, unlike updateOutboxOp, so each update must carry the path
        // the row is to have. retry_count and created_at stay.
        for (const OutboxRewrite::Update &u : change.updated)
            DbSql::exec(db, "UPDATE outbox SET payload = ?, local_file_path = ? WHERE id = ?", {u.payload, u.localFilePath, u.id});
        QList<qint64> ids;
        // Added rows go behind all that remain, since AUTOINCREMENT does not hand out a used id
        // again: with rows 4 and 5, deleting 5 and adding one gives 6.
        for (const QueuedRow &op : change.added) {
            DbSql::exec(db,
                        "INSERT INTO outbox (op_type, payload, local_file_path, created_at, retry_count) VALUES (?, ?, ?, ?, 0)",
                        {op.opType, op.payload, op.localFilePath ? QVariant(*op.localFilePath) : QVariant(), createdAt});
            ids.append(static_cast<qint64>(db.getLastInsertRowid()));
        }
        transaction.commit();
        return ids;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QStringList> DatabaseService::getOutboxFilePaths()
{
    auto job = [](SQLite::Database &db) {
        // Operations without a local file are left out, so each entry is a real column value. A
        // failed read reaches the caller instead of looking like "no files in use".
        SQLite::Statement query(db, "SELECT local_file_path FROM outbox WHERE local_file_path IS NOT NULL");
        QStringList paths;
        for (const DbRow &row : DbSql::rows(query))
            paths << row.value(QStringLiteral("local_file_path")).toString();
        return paths;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<DbRow>> DatabaseService::getTestActions()
{
    auto job = [](SQLite::Database &db) {
        // Oldest first, so actions are seen in the order they were stored.
        SQLite::Statement query(db, "SELECT * FROM test_action ORDER BY id ASC");
        return DbSql::rows(query);
    };
    co_return co_await run(std::move(job));
}

// Inserting the same action twice is harmless to the queue: action_id is unique and OR IGNORE
// keeps the first row with its state and attempts. The caller is not told which of the two
// happened.
QCoro::Task<> DatabaseService::insertTestAction(DbRow row)
{
    checkColumns(row);
    const QStringList columns = row.keys();
    QStringList marks;
    QVariantList values;
    // One mark and one value per column, in the order of columns. Columns missing from the row
    // take the table's defaults, such as state 'pending' and attempts 0.
    for (const QString &column : columns) {
        marks << QStringLiteral("?");
        values << row.value(column);
    }
    const std::string sql = DbSql::utf8(QStringLiteral("INSERT OR IGNORE INTO test_action (")
                                        + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                        + marks.join(QStringLiteral(", ")) + QStringLiteral(")"));
    auto job = [sql, values](SQLite::Database &db) { DbSql::exec(db, sql, values); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::updateTestAction(QString actionId, DbRow values)
{
    checkColumns(values);
    // Without values the SET list would be empty and the statement invalid.
    if (values.isEmpty())
        co_return;
    QStringList assignments;
    QVariantList bound;
    // Names and values are taken in one pass, so each placeholder meets its own value. For state
    // and attempts the text becomes "attempts = ?, state = ?" if the row yields its keys sorted,
    // and the values follow suit.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        assignments << it.key() + QStringLiteral(" = ?");
        bound << it.value();
    }
    // The action id goes last because its placeholder stands after all the assignments.
    bound << actionId;
    const std::string sql = DbSql::utf8(QStringLiteral("UPDATE test_action SET ") + assignments.join(QStringLiteral(", "))
                                        + QStringLiteral(" WHERE action_id = ?"));
    auto job = [sql, bound](SQLite::Database &db) { DbSql::exec(db, sql, bound); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteTestAction(QString actionId)
{
    auto job = [actionId](SQLite::Database &db) { DbSql::exec(db, "DELETE FROM test_action WHERE action_id = ?", {actionId}); };
    co_await run(std::move(job));
}
