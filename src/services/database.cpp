/*
 * Opens the local SQLite file, brings its schema up to date and replaces the file when it is
 * damaged. database() hands out one shared handle: the first caller opens it and the others wait
 * on the same PendingOpen. File work and SQL run on DbWorker or through the handle, while m_handle
 * and m_pending carry the state between coroutines. m_pending also serves as a token: a coroutine
 * that finds another value there after an await has lost its claim and closes what it opened. A
 * damaged file is renamed, never deleted at that point, and its unsent rows are copied into the
 * new file.
 */
#include "services/database.h"

#include "platform/directories.h"
#include "services/account_data.h"
#include "services/database/database_sql.h"
#include "utils/clock.h"
#include "utils/completer.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

#include <vector>

// One open or recovery in progress: every caller that arrives meanwhile waits for its result.
struct DatabaseService::PendingOpen {
    // One of the two is set: complete() leaves `error` null and fail() leaves `handle` null.
    struct Result {
        DbHandlePtr handle;
        std::exception_ptr error;
    };
    Completer<Result> result;

    void complete(DbHandlePtr h) { result.complete({std::move(h), nullptr}); }
    void fail(std::exception_ptr e) { result.complete({nullptr, std::move(e)}); }
    QCoro::Task<DbHandlePtr> wait()
    {
        const Result r = co_await result.wait();
        // Each waiter throws the same exception as the caller that started the open.
        if (r.error)
            std::rethrow_exception(r.error);
        co_return r.handle;
    }
};

// A failed open, with whether the file itself is at fault and has to be set aside.
struct DatabaseService::OpenFailure : StorageException {
    OpenFailure(const StorageException &e, bool setAside_)
        : StorageException(e)
        , setAside(setAside_)
    {
    }
    bool setAside;
};

namespace {

constexpr int kMaxBusyRetries = 3;
// Doubled on each retry, so the waits are 200, 400 and 800 ms: 1.4 seconds in all before a busy
// failure is passed on.
constexpr qint64 kFirstBusyWaitMs = 200;

// The queues and the cloud rows with a pending mark: what survives a damaged file.
struct SalvageStep {
    DbSql::Table table;
    bool pendingOnly;
};
constexpr SalvageStep kSalvageList[] = {
    {DbSql::Table::outbox, false},
    {DbSql::Table::cloud_file, true},
    {DbSql::Table::file_folder, true},
    {DbSql::Table::test_action, false},
};

// A table that is missing here is refused by tableNamed, so clearAllTables would throw before it
// deletes a row.
constexpr DbSql::Table kTables[] = {
    DbSql::Table::box,        DbSql::Table::archived_box, DbSql::Table::card,
    DbSql::Table::folder,     DbSql::Table::note_folder,  DbSql::Table::note,
    DbSql::Table::note_file,  DbSql::Table::cloud_file,   DbSql::Table::file_folder,
    DbSql::Table::outbox,     DbSql::Table::test_action,  DbSql::Table::library_categories,
    DbSql::Table::shared_boxes, DbSql::Table::app_version,
};

// Only names of the fixed list reach SQL text.
DbSql::Table tableNamed(const QString &name)
{
    for (DbSql::Table table : kTables)
        if (name == QLatin1String(DbSql::name(table)))
            return table;
    throw StorageException(QStringLiteral("No local table is called ") + name);
}

// SQLite finds these files by adding the suffix to the database's own name, so they have to be
// renamed together with it.
const char *const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

QString quoted(const QString &identifier)
{
    // A quote inside an SQL identifier is written twice: a"b becomes "a""b".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QStringList columnsOf(SQLite::Database &db, const char *schema, DbSql::Table table)
{
    SQLite::Statement info(db, std::string("SELECT name FROM pragma_table_info(?, ?)"));
    info.bind(1, DbSql::name(table));
    info.bind(2, schema);
    QStringList out;
    while (info.executeStep())
        out << DbSql::text(info.getColumn(0));
    return out;
}

} // namespace

DatabaseService &DatabaseService::instance()
{
    static DatabaseService service;
    // A static initialiser runs once, so the reset task is registered on the first call and not
    // again on later ones.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::addTask(ResetRegistry::Stage::store, QStringLiteral("DatabaseService"), [] {
            return service.closeAndReset();
        });
    return service;
}

DatabaseService::DatabaseService()
{
    // The worker must outlive the service, whose handle closes on it.
    DbWorker::instance();
}

QString DatabaseService::_getDbPath()
{
    const QString dir = Directories::appSupport();
    // SQLite creates a missing file but not a missing directory, so the directory is checked
    // first.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        throw StorageException(QStringLiteral("The application-support directory is not available"));
    return dir;
}

QString DatabaseService::databasePath()
{
    return QDir(_getDbPath()).filePath(QString::fromLatin1(kFileName));
}

QCoro::Task<DbHandlePtr> DatabaseService::database()
{
    if (m_handle) {
        DbHandlePtr shared = m_handle; // a member named in co_return would be moved from
        co_return shared;
    }
    if (m_pending) {
        Diag::line(QStringLiteral("[DB] getter: waiting on existing init completer"));
        // The local copy keeps the PendingOpen alive when m_pending is reset or replaced during
        // the wait.
        auto pending = m_pending;
        co_return co_await pending->wait();
    }

    Diag::line(QStringLiteral("[DB] getter: starting _initDB"));
    auto pending = std::make_shared<PendingOpen>();
    // Set before the first await, so a caller that arrives while the file opens finds it and does
    // not start a second open.
    m_pending = pending;
    QElapsedTimer stopwatch;
    stopwatch.start();
    std::exception_ptr error;
    DbHandlePtr handle;
    try {
        handle = co_await _initDB();
    } catch (...) {
        // The exception is kept for later because C++ allows no co_await inside a catch block, and
        // the handling below may have to await.
        error = std::current_exception();
    }
    // closeAndReset empties m_pending and _recoverCorruptDb puts its own there; in both cases this
    // open no longer counts.
    if (!error && m_pending != pending) {
        // Released while it opened: this handle belongs to nobody.
        co_await handle->close();
        error = std::make_exception_ptr(StorageException(QStringLiteral("The database was closed while it opened")));
    }
    if (error) {
        Diag::line(QStringLiteral("[DB] _initDB failed: ") + Detached::describe(error));
        pending->fail(error);
        // Cleared so that the next call tries a fresh open, but only while it is still ours;
        // otherwise a newer open would lose its waiters' meeting point.
        if (m_pending == pending)
            m_pending.reset();
        std::rethrow_exception(error);
    }
    // Stored before the waiters are resumed, so one that calls database() again gets this handle
    // at once.
    m_handle = handle;
    Diag::line(QStringLiteral("[DB] _initDB completed in %1ms").arg(stopwatch.elapsed()));
    pending->complete(handle);
    co_return handle;
}

QCoro::Task<DbHandlePtr> DatabaseService::_initDB()
{
    // A missing directory throws a plain StorageException from here, outside the try, and so moves
    // no file aside.
    const QString path = databasePath();
    std::optional<OpenFailure> failure;
    try {
        co_return co_await openWithRetries(path);
    } catch (const OpenFailure &e) {
        // When the file is not at fault, as with one that is merely locked, it stays in place and
        // the caller gets the error.
        if (!e.setAside)
            throw;
        failure = e;
    }
    Diag::line(QStringLiteral("[DB] open/upgrade failed, moving file aside: ") + failure->message);
    auto moveAside = [path] { return _moveDbAside(path, QStringLiteral("broken")); };
    const QString base = co_await DbWorker::instance().run(std::move(moveAside));
    // The path is free after the move, so this open creates a new file. If it fails as well, the
    // error goes to the caller with no second move.
    DbHandlePtr handle = co_await openWithRetries(path);
    // The queues of a file set aside still hold the learner's unsent work.
    auto salvage = [base](SQLite::Database &db) { _salvageOutbox(db, base); };
    co_await handle->run(std::move(salvage));
    co_return handle;
}

QCoro::Task<DbHandlePtr> DatabaseService::openWithRetries(QString path)
{
    // Counts from 0, so there are up to four attempts: the first and three retries. Failures other
    // than busy end the loop at once.
    for (int retries = 0;; ++retries) {
        std::optional<OpenFailure> failure;
        try {
            auto open = [path] { return openConnection(path); };
            auto connection = co_await DbWorker::instance().run(std::move(open));
            co_return std::make_shared<DbHandle>(std::move(connection));
        } catch (const OpenFailure &e) {
            if (!e.isBusy() || retries >= kMaxBusyRetries)
                throw;
            failure = e;
        }
        const qint64 waitMs = kFirstBusyWaitMs << retries;
        Diag::line(QStringLiteral("[DB] open busy (%1), retry %2 in %3ms").arg(failure->code.value_or(-1)).arg(retries + 1).arg(waitMs));
        co_await ClockUtil::sleep(waitMs);
    }
}

std::shared_ptr<DbHandle::Connection> DatabaseService::openConnection(const QString &path)
{
    auto connection = std::make_shared<DbHandle::Connection>();
    try {
        connection->db = std::make_unique<SQLite::Database>(DbSql::utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const SQLite::Exception &e) {
        const StorageException error = StorageException::fromSqlite(e);
        throw OpenFailure(error, error.isDamaged());
    }
    applyVersion(*connection->db);
    return connection;
}

// Open-time version handling: create a new file, upgrade an old one, and leave a file of a
// newer app exactly as it is (its version is never lowered).
void DatabaseService::applyVersion(SQLite::Database &db)
{
    int stored = 0;
    try {
        // SQLite reads the file only on first use, so a file that is no database may open well and
        // fail here. A new file answers 0, which leads to _createDB below.
        stored = db.execAndGet("PRAGMA user_version").getInt();
    } catch (const SQLite::Exception &e) {
        const StorageException error = StorageException::fromSqlite(e);
        throw OpenFailure(error, error.isDamaged());
    }
    if (stored >= kVersion)
        return;

    try {
        // Takes the lock before any schema step, so another connection's lock shows up here as
        // busy and not halfway through an upgrade.
        db.exec("BEGIN EXCLUSIVE");
    } catch (const SQLite::Exception &e) {
        const StorageException error = StorageException::fromSqlite(e);
        throw OpenFailure(error, error.isDamaged());
    }
    try {
        if (stored == 0)
            _createDB(db, kVersion);
        else
            _upgradeDB(db, stored, kVersion);
        db.exec("PRAGMA user_version = " + std::to_string(kVersion));
        db.exec("COMMIT");
    } catch (const SQLite::Exception &e) {
        try {
            // A failure of the rollback itself is dropped, because SQLite may have rolled back
            // already and the first error is the one to report.
            db.exec("ROLLBACK");
        } catch (...) {
        }
        const StorageException error = StorageException::fromSqlite(e);
        // A statement of the schema steps that fails for a reason of its own means the file
        // does not have the shape its version promises; the machine's refusals do not.
        const bool setAside = error.isDamaged() || (!error.isBusy() && !error.isEnvironment());
        throw OpenFailure(error, setAside);
    }
}

QString DatabaseService::_moveDbAside(const QString &path, const QString &tag)
{
    // For x.db, tag `broken` and time 1234 the base is x.db.broken-1234 and its log becomes
    // x.db.broken-1234-wal, so SQLite still pairs the two when the old file is attached.
    const QString base = path + QLatin1Char('.') + tag + QLatin1Char('-')
                         + QString::number(QDateTime::currentMSecsSinceEpoch());
    QStringList suffixes{QString()};
    for (const char *suffix : kCompanionSuffixes)
        suffixes << QString::fromLatin1(suffix);
    for (const QString &suffix : suffixes) {
        const QString from = path + suffix;
        if (!QFileInfo::exists(from))
            continue;
        QFile file(from);
        // A failed rename is logged and the others go on. The returned base may then name no file,
        // which _salvageOutbox checks for.
        if (!file.rename(base + suffix))
            Diag::line(QStringLiteral("[DB] could not move ") + from + QStringLiteral(" aside: ") + file.errorString());
    }
    return base;
}

void DatabaseService::_salvageOutbox(SQLite::Database &db, const QString &base)
{
    // The connection was opened with the create flag, so ATTACH would make an empty file out of a
    // missing one.
    if (!QFileInfo::exists(base))
        return;
    try {
        SQLite::Statement attach(db, "ATTACH DATABASE ? AS old");
        attach.bind(1, DbSql::utf8(base));
        attach.exec();
    } catch (const SQLite::Exception &e) {
        Diag::line(QStringLiteral("[DB] outbox salvage skipped: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Each table on its own: a damaged queue must not cost the other its rows.
    for (const SalvageStep &step : kSalvageList) {
        const QString table = QString::fromLatin1(DbSql::name(step.table));
        try {
            const QStringList oldColumns = columnsOf(db, "old", step.table);
            if (oldColumns.isEmpty()) {
                Diag::line(QStringLiteral("[DB] outbox salvage: no ") + table + QStringLiteral(" in the old file"));
                continue;
            }
            QStringList columns;
            // Only columns that both files have are copied: old (id, a) and new (id, b) give just
            // id, and b gets its default.
            for (const QString &c : columnsOf(db, "main", step.table))
                if (oldColumns.contains(c))
                    columns << quoted(c);
            // Without this column the filter below would not run, and the old rows carry no
            // pending mark to go by.
            if (step.pendingOnly && !oldColumns.contains(QStringLiteral("pending_op")))
                continue;
            const QString list = columns.join(QStringLiteral(", "));
            // A row that breaks a uniqueness rule of the new table is skipped and the others are
            // still copied. The arg() overload with two texts fills the places in one pass, so a
            // percent sign in a name is not taken for a place.
            QString sql = QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM old.%1").arg(table, list);
            if (step.pendingOnly)
                sql += QStringLiteral(" WHERE pending_op IS NOT NULL");
            db.exec(DbSql::utf8(sql));
        } catch (const SQLite::Exception &e) {
            Diag::line(QStringLiteral("[DB] outbox salvage incomplete (") + table + QStringLiteral("): ")
                       + QString::fromUtf8(e.what()));
        }
    }
    try {
        // Frees the name `old`: during a recovery _initDB may already have salvaged one file on
        // this same connection before the next is attached.
        db.exec("DETACH DATABASE old");
    } catch (...) {
    }
}

// Answers true when the operation should be tried again and false when the failure is final. The
// counters belong to the caller and are changed through references, so they, the failure and the
// handle must live until this task is finished.
QCoro::Task<bool> DatabaseService::recoveryStep(QString label, const StorageException &failure, int &retries,
                                                bool &recovered, const DbHandlePtr &failedHandle)
{
    const int code = failure.code.value_or(-1);
    // A recovery by another write closed this handle before this write reached it.
    if (failure.closed && failedHandle != m_handle)
        co_return true;
    if (failure.isBusy() && retries < kMaxBusyRetries) {
        const qint64 waitMs = kFirstBusyWaitMs << retries;
        ++retries;
        Diag::line(QStringLiteral("[DB] %1 busy (%2), retry %3 in %4ms").arg(label).arg(code).arg(retries).arg(waitMs));
        co_await ClockUtil::sleep(waitMs);
        co_return true;
    }
    // One operation gets one recovery: when the retry meets damage again, this is false and the
    // failure goes out to the caller.
    if (failure.isDamaged() && !recovered) {
        Diag::line(QStringLiteral("[DB] %1 hit a corrupt database (%2)").arg(label).arg(code));
        // Several writes may fail on one damaged file; the first one to get here recovers it.
        if (failedHandle == m_handle)
            co_await _recoverCorruptDb();
        recovered = true;
        co_return true;
    }
    co_return false;
}

void DatabaseService::logReadFailure(const char *label)
{
    Diag::line(QStringLiteral("[DB] ") + QString::fromLatin1(label) + QStringLiteral(" failed: ")
               + Detached::describe(std::current_exception()));
}

QCoro::Task<> DatabaseService::_recoverCorruptDb()
{
    // m_handle is emptied and m_pending set before the first await. From then on database() waits
    // for this recovery, and another write that failed on the old handle sees that it is no longer
    // the current one.
    DbHandlePtr old = std::move(m_handle);
    m_handle.reset();
    auto pending = std::make_shared<PendingOpen>();
    m_pending = pending;

    std::exception_ptr error;
    DbHandlePtr fresh;
    try {
        // Closed before the rename, so the old connection does not go on using a file that has
        // been moved.
        if (old)
            co_await old->close();
        const QString path = databasePath();
        auto moveAside = [path] { return _moveDbAside(path, QStringLiteral("corrupt")); };
        const QString base = co_await DbWorker::instance().run(std::move(moveAside));
        // _initDB and not database(): the latter would wait on the m_pending set above, which is
        // this very recovery, and never finish.
        fresh = co_await _initDB();
        auto salvage = [base](SQLite::Database &db) { _salvageOutbox(db, base); };
        co_await fresh->run(std::move(salvage));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        pending->fail(error);
        // With m_handle empty and m_pending cleared, the next database() call starts a normal
        // open.
        if (m_pending == pending)
            m_pending.reset();
        std::rethrow_exception(error);
    }
    if (m_pending != pending) {
        // Released while it recovered: this handle belongs to nobody.
        co_await fresh->close();
        auto closed = std::make_exception_ptr(StorageException(QStringLiteral("The database was closed while it recovered")));
        pending->fail(closed);
        std::rethrow_exception(closed);
    }
    m_handle = fresh;
    Diag::line(QStringLiteral("[DB] damaged file replaced; its queues were carried over"));
    pending->complete(fresh);
}

QCoro::Task<> DatabaseService::clearAllTables()
{
    std::vector<DbSql::Table> tables;
    // The names are checked before the database is opened, so an unknown one fails while all rows
    // are still there.
    for (const QString &name : AccountData::tables())
        tables.push_back(tableNamed(name));
    DbHandlePtr handle = co_await database();
    auto clear = [tables](SQLite::Database &db) {
        // Rolls back when it is destroyed without a commit, so the tables are emptied together or
        // not at all.
        SQLite::Transaction transaction(db);
        for (DbSql::Table table : tables) {
            // A file of a newer app may lack a table; there is nothing of it to empty then.
            if (!DbSql::tableExists(db, table))
                continue;
            db.exec(std::string("DELETE FROM ") + DbSql::name(table));
        }
        transaction.commit();
    };
    co_await handle->run(std::move(clear));
    const QString dir = _getDbPath();
    // Files set aside earlier still hold rows of the account, so they go as well, after the tables
    // have been emptied.
    auto sweep = [dir] { _deleteSetAsideCopies(dir); };
    co_await DbWorker::instance().run(std::move(sweep));
}

void DatabaseService::_deleteSetAsideCopies(const QString &dir)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // The prefixes also match the companions, such as a name ending in -wal, because the
        // suffix comes after the time.
        if (!name.startsWith(QLatin1String("tavora.db.corrupt-")) && !name.startsWith(QLatin1String("tavora.db.broken-")))
            continue;
        QFile file(entry.filePath());
        if (!file.remove()) {
            Diag::line(QStringLiteral("[DB] set-aside cleanup failed: ") + file.errorString());
            return;
        }
    }
}

QCoro::Task<> DatabaseService::closeAndReset()
{
    // Both members are emptied before the await. An open still in progress then finds m_pending
    // changed and closes its own handle, and a database() call made during the close starts a new
    // open.
    DbHandlePtr handle = std::move(m_handle);
    m_handle.reset();
    m_pending.reset();
    if (handle)
        co_await handle->close();
    Diag::line(QStringLiteral("[DB] closeAndReset: handle released"));
}
