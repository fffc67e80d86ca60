/*
 * Covers what happens to stored data when the file is damaged in use and when an account is
 * cleared. The recovery test fills the queues, overwrites pages of the closed file, then lets two
 * writes run into the damage and checks what was carried into the new file. The clear tests put
 * rows in the account tables and in shared ones, then check that a clear empties the first, spares
 * the second, and changes nothing when it fails. Both groups start from fillQueues, whose row
 * counts and ids the later checks rely on.
 */
#include "services/database.h"

#include "services/account_data.h"
#include "services/store_test_kit.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace StoreKit;

namespace {

QList<QJsonObject> cards(const QString &prefix, int n)
{
    QList<QJsonObject> out;
    // Positions cycle through 0 to 4. The long text matters for large n, where the rows must
    // spread over several pages.
    for (int i = 0; i < n; ++i)
        out.append({{"card_ugid", QStringLiteral("%1-%2").arg(prefix).arg(i)},
                    {"card_top", QStringLiteral("front of card %1 of %2, long enough to fill pages").arg(i).arg(prefix)},
                    {"card_position", i % 5}});
    return out;
}

struct Outcome {
    int done = 0;
    int failed = 0;
};

QCoro::Task<> replaceCards(QString box, QList<QJsonObject> batch, Outcome *outcome)
{
    try {
        co_await DatabaseService::instance().replaceCardsForBox(box, batch);
    } catch (const StorageException &) {
        // Counted before done, so once done reaches 2 the failure count is final.
        ++outcome->failed;
    }
    ++outcome->done;
}

// The queues and cloud rows a learner had when the file broke; the first of each cloud pair
// waits for the server, the second does not.
void fillQueues()
{
    // Ids are given explicitly and with gaps (3 and 8, 4 and 9), so the later checks can tell rows
    // that kept their ids from rows numbered anew as 1 and 2.
    exec("INSERT INTO outbox (id, op_type, payload, local_file_path, created_at, retry_count) VALUES "
         "(3, 'upload', '{\"name\":\"a.pdf\"}', '/staged/a.pdf', 100, 1), (8, 'rename', '{\"id\":\"f1\"}', NULL, 200, 0)");
    exec("INSERT INTO test_action (id, op, action_id, session_id, box_ugid, card_ugid, created_at, state) VALUES "
         "(4, 'answer', 'act-1', 's1', 'd1', 'd1-1', 300, 'uncertain'), (9, 'finish', 'act-2', 's1', 'd1', NULL, 400, 'pending')");
    exec("INSERT INTO cloud_file (file_ugid, original_filename, pending_op) VALUES ('local_1', 'new.pdf', 'upload'), "
         "('srv-1', 'old.pdf', NULL)");
    exec("INSERT INTO file_folder (folder_ugid, folder_name, pending_op) VALUES ('local_f', 'New', 'create'), "
         "('srv-f', 'Old', NULL)");
}

// Overwrites pages of `table` in the closed file with garbage; answers how many.
int damagePages(const QString &table)
{
    const QString path = dbPath();
    const int pageSize = rawQuery(path, "PRAGMA page_size").first().first().toInt();
    // dbstat maps a table to its pages and exists only where SQLite was built with it. Taking just
    // the leaf pages under the table's own name leaves its indexes, the schema and other tables
    // readable, so there is something left to salvage.
    const QList<DbRow> pages =
        rawQuery(path, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf'").arg(table));
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    for (const DbRow &p : pages) {
        // Page numbers start at 1, so with 4096-byte pages page 5 begins at (5 - 1) * 4096 =
        // 16384.
        file.seek((p.value("pageno").toLongLong() - 1) * pageSize);
        file.write(QByteArray(pageSize, '\xA5'));
    }
    // The writes are flushed as the QFile closes on return, before the caller opens the database
    // again.
    return static_cast<int>(pages.size());
}

struct DamageCase {
    const char *name;
    bool outboxDamagedToo;
};

class RecoveryTest : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(RecoveryTest, DamagedFileIsReplacedAndTheQueuesSurvive)
{
    const DamageCase c = GetParam();
    fillQueues();
    runTask(db().saveCards("d1", cards("old", 2000)));
    // Closed before the damage is done, so the next read comes from the disk and not from pages
    // the connection has cached.
    runTask(db().closeAndReset());
    // Guards the test itself: had no page been hit, the writes would succeed and prove nothing.
    // The two short outbox rows fit on one page, hence exactly 1 below.
    ASSERT_GT(damagePages("card"), 1);
    if (c.outboxDamagedToo) {
        ASSERT_EQ(damagePages("outbox"), 1);
    }

    DiagCapture log;
    // Two writes meet the damage; the file is replaced once and both are made on the new one.
    Outcome outcome;
    // Both writes are started before either is awaited, so they can meet the same damage; the
    // single set-aside copy checked below shows that the second did not replace the file again.
    [[maybe_unused]] auto first = replaceCards("d1", cards("a", 3), &outcome);
    [[maybe_unused]] auto second = replaceCards("d1", cards("b", 2), &outcome);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return outcome.done == 2; }));
    EXPECT_EQ(outcome.failed, 0);

    EXPECT_TRUE(log.contains("[DB] replaceCardsForBox hit a corrupt database (11)"));
    EXPECT_EQ(setAsideCopies("corrupt").size(), 1);
    EXPECT_TRUE(setAsideCopies("corrupt").first().contains(QRegularExpression("^tavora\\.db\\.corrupt-\\d+$")));

    const QList<DbRow> outbox = query("SELECT id, op_type, payload, local_file_path, created_at, retry_count FROM outbox ORDER BY id");
    // Salvage goes table by table: a lost outbox is logged, while test_action and the cloud rows,
    // checked below in both cases, still come across.
    if (c.outboxDamagedToo) {
        EXPECT_TRUE(outbox.isEmpty());
        EXPECT_TRUE(log.contains("[DB] outbox salvage incomplete (outbox): "));
    } else {
        ASSERT_EQ(outbox.size(), 2);
        EXPECT_EQ(outbox.at(0).value("id").toInt(), 3);
        EXPECT_EQ(outbox.at(0).value("local_file_path").toString(), "/staged/a.pdf");
        EXPECT_EQ(outbox.at(0).value("retry_count").toInt(), 1);
        EXPECT_EQ(outbox.at(1).value("id").toInt(), 8);
        EXPECT_EQ(outbox.at(1).value("payload").toString(), "{\"id\":\"f1\"}");
    }
    const QList<DbRow> actions = query("SELECT id, action_id, state, card_ugid FROM test_action ORDER BY id");
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).value("id").toInt(), 4);
    EXPECT_EQ(actions.at(0).value("state").toString(), "uncertain");
    EXPECT_EQ(actions.at(1).value("id").toInt(), 9);
    EXPECT_TRUE(actions.at(1).value("card_ugid").isNull());

    // Only rows with a pending_op are carried over; srv-1 and srv-f have none and are left behind.
    EXPECT_EQ(query("SELECT file_ugid FROM cloud_file").size(), 1);
    EXPECT_EQ(query("SELECT file_ugid FROM cloud_file").first().first().toString(), "local_1");
    EXPECT_EQ(query("SELECT folder_ugid FROM file_folder").size(), 1);
    EXPECT_EQ(query("SELECT folder_ugid FROM file_folder").first().first().toString(), "local_f");

    // Whichever write ran last, the deck holds exactly one of the two new sets.
    const QList<QJsonObject> stored = runTask(db().getCardsForBox("d1"));
    ASSERT_TRUE(stored.size() == 3 || stored.size() == 2);
    // The new sets differ in size, 3 and 2, so the count alone tells which write ran last. A mix,
    // or any leftover of the 2000 old cards, fails here.
    const QString prefix = stored.size() == 3 ? "a-" : "b-";
    for (const QJsonObject &card : stored)
        EXPECT_TRUE(card.value("card_ugid").toString().startsWith(prefix));
}

INSTANTIATE_TEST_SUITE_P(Damage, RecoveryTest,
                         ::testing::Values(DamageCase{"CardPages", false}, DamageCase{"CardAndOutboxPages", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// As the rooms name them, queues first.
const QStringList kAccountTables{"outbox", "test_action", "card", "box", "archived_box", "folder",
                                 "note_file", "note", "note_folder", "cloud_file", "file_folder"};

class ClearTest : public ::testing::Test
{
protected:
    void SetUp() override { AccountData::addTables(kAccountTables); }

    void fillEveryTable()
    {
        // Gives each table in kAccountTables at least one row, so a count of 0 after the clear
        // means something. The last three saves fill tables outside that list, which must keep
        // theirs.
        fillQueues();
        runTask(db().saveBoxes({QJsonObject{{"id", 1}, {"box_ugid", "d1"}}}));
        runTask(db().replaceArchivedBoxes({QJsonObject{{"id", 2}, {"box_ugid", "d2"}}}));
        runTask(db().saveCards("d1", cards("c", 2)));
        exec("INSERT INTO folder (folder_ugid) VALUES ('f')");
        exec("INSERT INTO note (note_ugid) VALUES ('n')");
        exec("INSERT INTO note_file (file_ugid) VALUES ('nf')");
        exec("INSERT INTO note_folder (folder_ugid) VALUES ('nd')");
        runTask(db().saveLibraryCategories("en", {{"Science", {"Biology"}}}));
        runTask(db().saveSharedBoxes("en", "Science", "Biology", QJsonArray{QJsonObject{{"x", 1}}}));
        runTask(db().saveAppVersion("2.0.0"));
    }
};

TEST_F(ClearTest, EmptiesTheAccountTablesAndDeletesSetAsideCopies)
{
    fillEveryTable();
    const QDir dir(DatabaseService::_getDbPath());
    const QStringList copies{"tavora.db.broken-17", "tavora.db.broken-17-journal", "tavora.db.corrupt-18",
                             "tavora.db.corrupt-18-wal", "tavora.db.corrupt-18-shm"};
    for (const QString &name : copies)
        writeFile(dir.filePath(name), "old account's data");
    // Shares its beginning with the database name but is no set-aside copy, so deleting by a loose
    // prefix would fail the test.
    writeFile(dir.filePath("tavora.dbx"), "not ours to delete");
    QDir().mkpath(dir.filePath("tavora.db.broken-19"));

    runTask(db().clearAllTables());

    for (const QString &t : kAccountTables)
        EXPECT_EQ(count(t), 0) << t.toStdString();
    EXPECT_EQ(count("library_categories"), 1);
    EXPECT_EQ(count("shared_boxes"), 1);
    EXPECT_EQ(runTask(db().getAppVersion()), std::optional<QString>("2.0.0"));
    for (const QString &name : copies)
        EXPECT_FALSE(dir.exists(name)) << name.toStdString();
    EXPECT_TRUE(dir.exists("tavora.dbx"));
    EXPECT_TRUE(dir.exists("tavora.db.broken-19")); // a folder, not a copy
}

TEST_F(ClearTest, FailureIsRaisedAndLeavesTheQueuesWhole)
{
    fillEveryTable();
    // In kAccountTables the queues and card come before note, so deletes made in that order would
    // have emptied them by the time this trigger aborts. Their full counts show that the clear is
    // undone as a whole.
    exec("CREATE TRIGGER keep_notes BEFORE DELETE ON note BEGIN SELECT RAISE(ABORT, 'note is pinned'); END");
    EXPECT_THROW(runTask(db().clearAllTables()), StorageException);
    EXPECT_EQ(count("outbox"), 2);
    EXPECT_EQ(count("test_action"), 2);
    EXPECT_EQ(count("card"), 2);
    EXPECT_EQ(count("note"), 1);
}

TEST_F(ClearTest, ANameOfNoLocalTableFailsTheClearBeforeAnythingGoes)
{
    fillEveryTable();
    // A table name cannot be bound as a parameter either, so one that matches no table must stop
    // the clear before the first delete.
    AccountData::addTables({"box; DROP TABLE card"});
    EXPECT_THROW(runTask(db().clearAllTables()), StorageException);
    EXPECT_EQ(count("outbox"), 2);
    EXPECT_EQ(count("card"), 2);
}

} // namespace
