/*
 * Exercises the shared database handle over its life: one open shared by many callers, release and
 * reopening, retries while another connection holds the write lock, and what becomes of a file
 * that cannot be used. Coroutines run in two ways: runTask brings one to its end before the next
 * line, while start and fetchHandle leave one running so the test can move the clock or read the
 * log meanwhile. Checks pair rows in the file with log lines, often counted, so the wording of
 * those lines is part of what is pinned.
 */
#include "services/database.h"

#include "services/store_test_kit.h"
#include "support/fake_clock.h"
#include "support/fault_vfs.h"
#include "support/test_env.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace StoreKit;

namespace {

QJsonObject deck(const QString &id, int number)
{
    return {{"id", number}, {"box_ugid", id}, {"box_title", "Deck " + id}, {"box_image", "img"}};
}

// A task left running while the test moves the clock or holds a lock.
struct Pending {
    bool done = false;
    std::optional<StorageException> failure;
};

// Both parameters are taken by value, so the coroutine frame owns them and they outlive the call
// to start.
QCoro::Task<> track(QCoro::Task<> task, std::shared_ptr<Pending> state)
{
    try {
        co_await std::move(task);
    } catch (const StorageException &e) {
        state->failure = e;
    }
    // Set last, after failure, so a test that sees done can read failure at once. An exception of
    // another type skips this line, and a wait on done then runs out.
    state->done = true;
}

std::shared_ptr<Pending> start(QCoro::Task<> task)
{
    auto state = std::make_shared<Pending>();
    // A QCoro task starts at once and goes on after its Task object is gone, so dropping it at the
    // return cancels nothing; the shared state is the link that remains.
    [[maybe_unused]] auto running = track(std::move(task), state);
    return state;
}

QCoro::Task<> fetchHandle(QList<DbHandlePtr> *out)
{
    // The list is reached through a raw pointer after a suspension, so it has to outlive every
    // call; the caller sees to that by waiting for all ten entries.
    out->append(co_await DatabaseService::instance().database());
}

class HandleTest : public ::testing::Test
{
protected:
    void SetUp() override { FaultVfs::install(); }
    // Runs even when an ASSERT leaves a test early, so a fault set by one test does not reach the
    // next.
    void TearDown() override { FaultVfs::set(FaultVfs::Fault::none); }
};

TEST_F(HandleTest, TenCallersAtOnceShareOneOpen)
{
    DiagCapture log;
    QList<DbHandlePtr> handles;
    for (int i = 0; i < 10; ++i)
        [[maybe_unused]] auto running = fetchHandle(&handles);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return handles.size() == 10; }));
    for (const DbHandlePtr &h : handles)
        EXPECT_EQ(h.get(), handles.first().get());
    // The first caller starts the open and the other nine find it under way: 1 + 9 makes ten
    // callers and one completed init.
    EXPECT_EQ(log.count("[DB] getter: starting _initDB"), 1);
    EXPECT_EQ(log.count("[DB] getter: waiting on existing init completer"), 9);
    EXPECT_EQ(log.count("[DB] _initDB completed in "), 1);

    // Once open, the handle is handed out without waiting.
    runTask(db().database());
    EXPECT_EQ(log.count("[DB] getter: waiting on existing init completer"), 9);

    // The list still holds the old pointers here. The getter must nevertheless open again, which
    // takes the init count from 1 to 2, and the save shows that the new handle works.
    runTask(db().closeAndReset());
    EXPECT_TRUE(log.contains("[DB] closeAndReset: handle released"));
    const DbHandlePtr reopened = runTask(db().database());
    EXPECT_EQ(log.count("[DB] getter: starting _initDB"), 2);
    runTask(db().saveBoxes({deck("b1", 1)}));
    EXPECT_EQ(count("box"), 1);
}

struct BusyCase {
    const char *name;
    int busyAttempts; // attempts that meet the other connection's lock
    bool succeeds;
};

class BusyTest : public HandleTest, public ::testing::WithParamInterface<BusyCase>
{
};

TEST_P(BusyTest, DeckSaveWaitsTwoHundredFourHundredEightHundred)
{
    const BusyCase c = GetParam();
    // Opened before the lock is taken: the second connection does not pass OPEN_CREATE and inserts
    // into outbox, so file and table must exist by then.
    runTask(db().database());
    FakeClock clock;
    DiagCapture log;

    auto other = std::make_unique<SQLite::Database>(DbSql::utf8(dbPath()), SQLite::OPEN_READWRITE);
    // BEGIN IMMEDIATE takes the write lock straight away, so the save meets SQLITE_BUSY until this
    // connection rolls back.
    other->exec("BEGIN IMMEDIATE");
    other->exec("INSERT INTO outbox (op_type, payload, created_at) VALUES ('x', '{}', 1)");

    auto save = start(db().saveBoxes({deck("b1", 1)}));
    const qint64 waits[] = {200, 400, 800};
    // With busyAttempts 4 the loop still ends at 3: the first try and three retries make four
    // attempts, and the last one fails without announcing another wait.
    for (int retry = 1; retry <= 3 && retry <= c.busyAttempts; ++retry) {
        const QString line = QStringLiteral("[DB] saveBoxes busy (5), retry %1 in %2ms").arg(retry).arg(waits[retry - 1]);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return log.contains(line); })) << line.toStdString();
        EXPECT_FALSE(save->done) << "finished while it should wait on the clock";
        if (retry == 1) {
            // Checks the edge of the first wait: 199 ms must not be enough, and 1 ms more
            // completes the 200. The pump gives an early retry the chance to show itself in the
            // log.
            clock.advance(waits[0] - 1);
            TestEnv::pump(50);
            EXPECT_FALSE(log.contains("retry 2")) << "retried before its wait was over";
            clock.advance(1);
        } else {
            // The lock has to go before the clock moves, because the advance is what lets the
            // retry run. With busyAttempts 2, tries one and two are busy, and the third, after 400
            // ms, succeeds.
            if (retry == c.busyAttempts)
                other->exec("ROLLBACK");
            clock.advance(waits[retry - 1]);
        }
    }
    ASSERT_TRUE(TestEnv::waitUntil([&] { return save->done; }));
    if (c.succeeds) {
        EXPECT_FALSE(save->failure.has_value());
        EXPECT_EQ(log.count("busy (5)"), c.busyAttempts);
        EXPECT_EQ(count("box"), 1);
    } else {
        ASSERT_TRUE(save->failure.has_value());
        EXPECT_EQ(save->failure->primaryCode(), SQLITE_BUSY);
        EXPECT_EQ(log.count("busy (5)"), 3);
        other->exec("ROLLBACK");
        EXPECT_EQ(count("box"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Retries, BusyTest,
                         ::testing::Values(BusyCase{"LockHeldThroughout", 4, false},
                                           BusyCase{"LockReleasedAfterTwoTries", 2, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// SQLite keeps the primary code in the low byte of an extended one: SQLITE_BUSY_SNAPSHOT is 517,
// and 517 & 0xFF is 5, SQLITE_BUSY. A code belongs to one class at most, and the last two rows
// belong to none.
TEST(StorageExceptionTest, ExtendedCodesCountAsTheirPrimaryCode)
{
    struct Case {
        int code;
        bool busy, damaged, environment;
    };
    const Case cases[] = {
        {SQLITE_BUSY, true, false, false},          {SQLITE_BUSY_SNAPSHOT, true, false, false},
        {SQLITE_LOCKED_SHAREDCACHE, true, false, false}, {SQLITE_CORRUPT, false, true, false},
        {SQLITE_CORRUPT_INDEX, false, true, false},  {SQLITE_NOTADB, false, true, false},
        {SQLITE_FULL, false, false, true},           {SQLITE_IOERR_WRITE, false, false, true},
        {SQLITE_CANTOPEN, false, false, true},       {SQLITE_READONLY_DIRECTORY, false, false, true},
        {SQLITE_ERROR, false, false, false},         {SQLITE_CONSTRAINT_UNIQUE, false, false, false},
    };
    for (const Case &c : cases) {
        const StorageException e(QStringLiteral("x"), c.code);
        EXPECT_EQ(e.isBusy(), c.busy) << c.code;
        EXPECT_EQ(e.isDamaged(), c.damaged) << c.code;
        EXPECT_EQ(e.isEnvironment(), c.environment) << c.code;
    }
}

TEST_F(HandleTest, GarbageFileIsSetAsideAsBrokenAndANewFileWorks)
{
    QByteArray garbage(8192, '\0');
    for (char &b : garbage)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    // Fixes the first bytes so that the random data cannot happen to start with SQLite's file
    // header.
    garbage.replace(0, 6, "NOTSQL");
    writeFile(dbPath(), garbage);
    writeFile(dbPath() + "-shm", "stale companion");

    DiagCapture log;
    runTask(db().saveBoxes({deck("b1", 1)}));
    EXPECT_TRUE(log.contains("[DB] open/upgrade failed, moving file aside: "));

    const QStringList broken = setAsideCopies("broken");
    // Two entries, the file and its -shm companion, which must get the same new name. The index
    // checks need the bare name to be listed first.
    ASSERT_EQ(broken.size(), 2) << storeFiles().join(" ").toStdString();
    EXPECT_TRUE(broken.at(0).contains(QRegularExpression("^tavora\\.db\\.broken-\\d+$")));
    EXPECT_EQ(broken.at(1), broken.at(0) + "-shm");
    QFile moved(QDir(DatabaseService::_getDbPath()).filePath(broken.at(0)));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), garbage);

    EXPECT_EQ(query("PRAGMA user_version").first().first().toInt(), 9);
    EXPECT_EQ(runTask(db().getBoxes()).size(), 1);
}

TEST_F(HandleTest, FileWhoseSchemaStepFailsIsSetAsideWithItsQueues)
{
    // A file whose version was never recorded but that holds tables: creating `box` fails.
    {
        // The inner braces close this connection before the store opens the file. With
        // user_version left at SQLite's default of 0, the store tries to create tables that are
        // already there.
        SQLite::Database file(DbSql::utf8(dbPath()), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        file.exec("CREATE TABLE box (id INTEGER PRIMARY KEY, box_ugid TEXT)");
        file.exec("CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, op_type TEXT NOT NULL, "
                  "payload TEXT NOT NULL, local_file_path TEXT, created_at INTEGER NOT NULL, retry_count INTEGER DEFAULT 0)");
        file.exec("INSERT INTO outbox (id, op_type, payload, created_at) VALUES (12, 'delete_file', '{\"id\":1}', 5)");
    }
    DiagCapture log;
    runTask(db().database());
    EXPECT_TRUE(log.contains("[DB] open/upgrade failed, moving file aside: table box already exists"));
    EXPECT_EQ(setAsideCopies("broken").size(), 1);
    const QList<DbRow> outbox = query("SELECT id, op_type, payload FROM outbox");
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox.first().value("id").toInt(), 12);
    EXPECT_EQ(outbox.first().value("payload").toString(), "{\"id\":1}");
    EXPECT_TRUE(log.contains("[DB] outbox salvage: no test_action in the old file"));
}

struct RefusalCase {
    const char *name;
    FaultVfs::Fault fault;
    bool existingOldFile; // a file at version 8, so the open has to write
    int primaryCode;
};

// A file as the previous app version left it: today's shape without the answer queue.
void writeVersionEightFile()
{
    runTask(db().saveBoxes({deck("b1", 1)}));
    exec("DROP TABLE test_action");
    exec("PRAGMA user_version = 8");
    // Closing comes last, so the next use has to open the file afresh and meets version 8.
    runTask(db().closeAndReset());
}

class RefusalTest : public HandleTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusalTest, MachineRefusalIsReportedAndMovesNothing)
{
    const RefusalCase c = GetParam();
    if (c.existingOldFile)
        writeVersionEightFile();
    // Listed after the old file is made and before the fault begins, so an equal list later means
    // nothing was renamed, removed or left behind.
    const QStringList before = storeFiles();
    {
        FaultVfs::Scope fault(c.fault);
        try {
            runTask(db().saveBoxes({deck("b2", 2)}));
            FAIL() << "the refusal was not reported";
        } catch (const StorageException &e) {
            EXPECT_EQ(e.primaryCode(), c.primaryCode) << e.message.toStdString();
        }
        EXPECT_TRUE(setAsideCopies("broken").isEmpty());
        EXPECT_TRUE(setAsideCopies("corrupt").isEmpty());
    }
    if (c.existingOldFile) {
        EXPECT_EQ(storeFiles(), before);
        EXPECT_EQ(rawQuery(dbPath(), "PRAGMA user_version").first().first().toInt(), 8);
        EXPECT_EQ(rawQuery(dbPath(), "SELECT box_ugid FROM box").first().first().toString(), "b1");
    } else if (c.fault == FaultVfs::Fault::cannotCreate) {
        // Checked for cannotCreate alone; a full disk makes no claim about whether a new file is
        // left.
        EXPECT_FALSE(QFileInfo::exists(dbPath()));
    }

    // Nothing stays installed: once the machine lets it, the next use opens the file.
    runTask(db().saveBoxes({deck("b2", 2)}));
    // With an old file b1 survives the upgrade and b2 joins it, giving 2; without one b2 is the
    // only deck.
    EXPECT_EQ(count("box"), c.existingOldFile ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(RefusalCase{"ReadOnlyFolder", FaultVfs::Fault::cannotCreate, false, SQLITE_CANTOPEN},
                      RefusalCase{"ReadOnlyFolderOldFile", FaultVfs::Fault::cannotCreate, true, SQLITE_CANTOPEN},
                      RefusalCase{"DiskFull", FaultVfs::Fault::diskFull, false, SQLITE_FULL},
                      RefusalCase{"DiskFullOldFile", FaultVfs::Fault::diskFull, true, SQLITE_FULL}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
