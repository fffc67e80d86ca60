/*
 * Checks the rows of the two queues, test_action and outbox, through the store's own insert,
 * update, get and delete calls. Each test adds two rows, changes some columns, and reads
 * everything back to see that the other row and the other columns stayed as they were.
 */
#include "services/database.h"

#include "services/store_test_kit.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace StoreKit;

namespace {

DbRow answer(const QString &actionId, const QString &state = QStringLiteral("pending"))
{
    // attempts is left out on purpose of the row, so a fresh one reads back as 0.
    return {{"op", "answer"},     {"action_id", actionId}, {"box_ugid", "d1"},
            {"card_ugid", "c1"},  {"created_at", qlonglong(100)}, {"state", state}};
}

TEST(QueueRowsTest, AnswerRowsAreKeyedByActionAndOnlyKnownColumnsReachTheSql)
{
    runTask(db().insertTestAction(answer("act-1")));
    // The same action again is ignored: the first row stays as it was.
    runTask(db().insertTestAction(answer("act-1", "uncertain")));
    runTask(db().insertTestAction(answer("act-2")));
    QList<DbRow> rows = runTask(db().getTestActions());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("action_id").toString(), "act-1");
    EXPECT_EQ(rows.at(0).value("state").toString(), "pending");

    runTask(db().updateTestAction("act-2", {{"state", "uncertain"}, {"attempts", qlonglong(3)}}));
    rows = runTask(db().getTestActions());
    EXPECT_EQ(rows.at(1).value("state").toString(), "uncertain");
    EXPECT_EQ(rows.at(1).value("attempts").toLongLong(), 3);
    EXPECT_EQ(rows.at(0).value("attempts").toLongLong(), 0);

    // A key that is no column is refused before any SQL is built from it.
    DbRow hostile = answer("act-3");
    // SQL can bind values but not column names, so a key would have to go into the statement text
    // itself. This one would close the column list early and start a second statement.
    hostile.insert("state) VALUES ('x'); DROP TABLE test_action; --", 1);
    EXPECT_THROW(runTask(db().insertTestAction(hostile)), StorageException);
    EXPECT_THROW(runTask(db().updateTestAction("act-1", {{"state = 'done', op", "x"}})), StorageException);
    rows = runTask(db().getTestActions());
    // Still two rows, with op and state unchanged: neither refused call wrote anything.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("op").toString(), "answer");
    EXPECT_EQ(rows.at(0).value("state").toString(), "pending");

    runTask(db().deleteTestAction("act-1"));
    rows = runTask(db().getTestActions());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value("action_id").toString(), "act-2");
}

TEST(QueueRowsTest, OutboxUpdateWritesOnlyTheColumnsGiven)
{
    const qint64 first = runTask(db().insertOutboxOp("upload", "{\"n\":1}", QStringLiteral("/staged/a.pdf")));
    const qint64 second = runTask(db().insertOutboxOp("rename", "{\"n\":2}", std::nullopt));
    EXPECT_GT(second, first);

    // An absent argument means leave the column alone, not set it to NULL. The first row keeps its
    // payload and gets retry_count 2; the second gets a new payload and keeps retry_count 0.
    runTask(db().updateOutboxOp(first, std::nullopt, 2));
    runTask(db().updateOutboxOp(second, QStringLiteral("{\"n\":3}")));
    runTask(db().updateOutboxOp(second)); // nothing to write

    const QList<DbRow> rows = runTask(db().getOutboxOps());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value("id").toLongLong(), first);
    EXPECT_EQ(rows.at(0).value("payload").toString(), "{\"n\":1}");
    EXPECT_EQ(rows.at(0).value("retry_count").toLongLong(), 2);
    EXPECT_EQ(rows.at(0).value("local_file_path").toString(), "/staged/a.pdf");
    EXPECT_EQ(rows.at(1).value("payload").toString(), "{\"n\":3}");
    EXPECT_EQ(rows.at(1).value("retry_count").toLongLong(), 0);
    EXPECT_TRUE(rows.at(1).value("local_file_path").isNull());

    runTask(db().deleteOutboxOp(first));
    EXPECT_EQ(count("outbox"), 1);
}

} // namespace
