/*
 * Checks how the answer queue keeps its memory and the test_action table in step: storing,
 * loading, sharing a finish, counting per deck, and recovering when a read or write fails. Most
 * tests take the queue offline first, so that rows stay where they can be inspected, and go online
 * when delivery is part of the check. Failures are produced in the database itself, with triggers
 * that refuse a write or a table that is renamed for a while. Memory changes ahead of the table,
 * so the tests let pending writes settle before they read rows.
 */
#include "services/test_sync.h"

#include "services/queue_test_kit.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/server/decks_part.h"
#include "support/server/test_answers_part.h"
#include "support/signed_in_server_test.h"
#include "utils/detached.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QueueKit;

namespace {

// Adds a modelled server with two decks and a fake clock to the signed-in base fixture. The model
// is built on the server and the parts on the model, so their declaration order has to stay.
class TestSyncStorageTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        serverDecks.add(QStringLiteral("b1"), {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")});
        serverDecks.add(QStringLiteral("b2"), {QStringLiteral("d1")});
    }

    static TestSyncService &queue() { return TestSyncService::instance(); }

    QList<DbRow> rows() { return query(QStringLiteral("SELECT * FROM test_action ORDER BY id")); }

    // Waits for the queue's table writes; rows read before this may still lack a change that
    // memory already shows.
    void settle()
    {
        runTask(queue().whenWritten());
        runTask(queue().whenWritten());
    }

    // Answers and finishes are still accepted and stored while offline; just the sending stops,
    // which keeps the rows in place for inspection.
    void offline() { queue().setOnlineTest([] { return false; }); }

    // Shows memory in queue order. A finish has no card and appears as "finish:b1", so it cannot
    // be mistaken for an answer.
    QStringList cardsQueued()
    {
        QStringList out;
        for (const TestAction &a : queue().snapshot())
            out << (a.isFinish() ? QStringLiteral("finish:") + a.boxUgid : a.cardUgid.value_or(QString()));
        return out;
    }

    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    TestAnswersPart &serverTests = model.use<TestAnswersPart>();
    FakeClock clock;
};

// A finish awaited the way the test screen awaits it: done with the server's report, or
// with none.
std::shared_ptr<RunTask::State<std::optional<QJsonArray>>> startFinish(const QString &box, int know, int dontKnow = 0)
{
    return RunTask::startTask(TestSyncService::instance().enqueueFinish(box, know, dontKnow));
}

} // namespace

TEST_F(TestSyncStorageTest, RowsKeepWhatTheQueueStoresAndUnreadableRowsAreSkipped)
{
    offline();
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), true, true, QStringLiteral("s1"));
    auto zero = startFinish(QStringLiteral("b2"), 0, 0);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().hasQueuedFinish(QStringLiteral("b2")); }));
    settle();

    const QList<DbRow> stored = rows();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].value("op").toString(), "know");
    EXPECT_EQ(stored[0].value("is_night").toLongLong(), 1);
    EXPECT_TRUE(stored[0].value("meta").isNull()) << "an answer's empty meta is stored as NULL";
    EXPECT_EQ(json(stored[1].value("meta")), (QJsonObject{{"hadAnswers", false}, {"know", 0}, {"dontKnow", 0}}));
    EXPECT_FALSE(stored[1].value("session_id").toString().isEmpty()) << "a finish without a session gets one of its own";

    // Two rows as the queue would not write them: one with an unknown state, night value 2 and no
    // session, the other with an array as meta. The first is loaded with its odd values replaced
    // by plain ones, the second is left out.
    exec(QStringLiteral(
        "INSERT INTO test_action (op, action_id, session_id, box_ugid, card_ugid, is_night, created_at, state) VALUES "
        "('dontknow', 'a-odd-state', NULL, 'b1', 'c2', 2, 5, 'sent'),"
        "('know', 'a-bad-meta', 's', 'b1', 'c3', 0, 5, 'pending');"
        "UPDATE test_action SET meta = '[1]' WHERE action_id = 'a-bad-meta';"));
    // Memory still holds the first two items, so it has to be emptied for the load to show what
    // the table alone gives back.
    queue().reset();
    runTask(queue()._ensureLoaded());

    const QList<TestAction> loaded = queue().snapshot();
    ASSERT_EQ(loaded.size(), 3) << "the row whose meta is no object is skipped";
    EXPECT_TRUE(loaded[0].isNight);
    EXPECT_TRUE(loaded[0].meta.isEmpty());
    EXPECT_EQ(loaded[1].meta.value("hadAnswers"), QJsonValue(false));
    EXPECT_EQ(loaded[2].actionId, "a-odd-state");
    EXPECT_EQ(loaded[2].state, "pending") << "any state but uncertain loads as pending";
    EXPECT_FALSE(loaded[2].isNight) << "only 1 is night";
    EXPECT_EQ(loaded[2].sessionId, "");
    EXPECT_EQ(rows().size(), 4) << "an unreadable row stays in the table";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return zero->done; })) << "the reset completed the waiting finish";
    ASSERT_TRUE(zero->value);
    EXPECT_FALSE(*zero->value) << "done without a report";
}

TEST_F(TestSyncStorageTest, AnswersRecordedDuringTheLoadStayBehindTheLoadedRows)
{
    // The creation time comes from the fake clock, because rows older than the age limit would be
    // dropped and not sent. Both rows use %1, and a single arg() fills every place with that
    // number.
    exec(QStringLiteral("INSERT INTO test_action (op, action_id, session_id, box_ugid, card_ugid, created_at) VALUES "
                        "('know', 'loaded-1', 's', 'b1', 'c1', %1), ('know', 'loaded-2', 's', 'b1', 'c2', %1)")
             .arg(clock.now().toMSecsSinceEpoch()));
    // Recorded before anything has asked for the stored rows. The older c1 and c2 must still go
    // out ahead of c3, although c3 was the first to be in memory.
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c3"), false, false, QStringLiteral("s"));
    runTask(queue().drain());
    settle();
    EXPECT_TRUE(rows().isEmpty());
    QStringList sent;
    for (const TestAnswersPart::Answer &a : serverTests.deck(QStringLiteral("b1")).answers)
        sent << a.card + QLatin1Char(' ') + a.op;
    EXPECT_EQ(sent, (QStringList{QStringLiteral("c1 know"), QStringLiteral("c2 know"), QStringLiteral("c3 dontknow")}));
}

// The answer is in memory and in the table when the load runs. The load must recognise the row as
// one it already has, or the answer would be queued twice.
TEST_F(TestSyncStorageTest, RecordedRowsAreNotLoadedTwice)
{
    offline();
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
    settle();
    runTask(queue()._ensureLoaded());
    EXPECT_EQ(cardsQueued(), QStringList{QStringLiteral("c1")});
}

TEST_F(TestSyncStorageTest, TwoFinishesOfOneDeckShareOneRowAndOneResult)
{
    // Gives the deck a running test on the server; without one the finish would end with no
    // report, and the shared result could not be checked.
    serverTests.seedAnswer(QStringLiteral("b1"), QStringLiteral("c1"));
    offline();
    auto first = startFinish(QStringLiteral("b1"), 0, 0);
    auto second = startFinish(QStringLiteral("b1"), 2, 1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().pendingByBox().value(QStringLiteral("b1")) == 1 && rows().size() == 1; }));
    settle();
    EXPECT_EQ(json(rows()[0].value("meta")), (QJsonObject{{"hadAnswers", true}, {"know", 0}, {"dontKnow", 0}}))
        << "the second call's counts are not stored, its answers count";

    // One send has to serve both callers: each wait completes with the same report, and the server
    // counts a single finish.
    queue().setOnlineTest([] { return true; });
    runTask(queue().drain());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return first->done && second->done; }));
    ASSERT_TRUE(first->value && *first->value);
    EXPECT_EQ(first->value, second->value);
    EXPECT_EQ(serverTests.deck(QStringLiteral("b1")).finishes, 1);
}

TEST_F(TestSyncStorageTest, PendingCountsArePublishedPerDeckOnEveryChange)
{
    offline();
    QList<QMap<QString, int>> seen;
    // Serves as the connection's context, so the connection ends with it. It is declared after the
    // list the lambda fills and is therefore destroyed before that list.
    QObject watcher;
    QObject::connect(&queue(), &TestSyncService::pendingByBoxChanged, &watcher, [&] { seen << queue().pendingByBox(); });
    for (const char *card : {"c1", "c2", "c3"})
        queue().recordAnswer(QStringLiteral("b1"), QString::fromLatin1(card), false, true, QStringLiteral("s"));
    auto finish = startFinish(QStringLiteral("b1"), 3, 0);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().hasQueuedFinish(QStringLiteral("b1")); }));

    // Three answers and the finish make 4, while the set of queued cards below has 3, because a
    // finish names no card. A deck with nothing queued has no entry at all, not a zero.
    EXPECT_EQ(queue().pendingByBox(), (QMap<QString, int>{{QStringLiteral("b1"), 4}}));
    EXPECT_FALSE(queue().pendingByBox().contains(QStringLiteral("b2")));
    EXPECT_EQ(seen.size(), 4) << "once per change";
    EXPECT_EQ(queue().queuedCardUgids(QStringLiteral("b1")), (QSet<QString>{"c1", "c2", "c3"}));
    settle();

    queue().reset();
    EXPECT_TRUE(queue().pendingByBox().isEmpty());
    // The reset is the fifth change after the four recordings, and it publishes the emptied counts
    // once.
    EXPECT_EQ(seen.size(), 5);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return finish->done; }));
    ASSERT_TRUE(finish->value);
    EXPECT_FALSE(*finish->value) << "done without a report";
    EXPECT_EQ(rows().size(), 4) << "a reset leaves the table to its owner";
}

// The trigger makes SQLite refuse every insert into the table. The answer must survive in memory,
// and the next recorded answer must bring both rows into the table, not just its own.
TEST_F(TestSyncStorageTest, AFailedWriteStaysInMemoryAndReachesTheTableWithTheNextChange)
{
    offline();
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON test_action BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    DiagCapture log;
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
    settle();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("[TestSync] db write failed: ")), 1);
    EXPECT_EQ(queue().pendingByBox().value(QStringLiteral("b1")), 1) << "memory keeps the answer";

    exec(QStringLiteral("DROP TRIGGER refuse"));
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c2"), false, true, QStringLiteral("s"));
    settle();
    QStringList cards;
    for (const DbRow &r : rows())
        cards << r.value("card_ugid").toString();
    // Sorted because the check is about both answers being stored, whichever row was written
    // first.
    cards.sort();
    EXPECT_EQ(cards, (QStringList{QStringLiteral("c1"), QStringLiteral("c2")})) << "the table caught up";
}

// Inserts work here and updates fail, so the answer is stored as pending but cannot be marked
// uncertain. That mark has to be in the table before the request leaves, because after a crash it
// is what makes the queue check before sending again.
TEST_F(TestSyncStorageTest, AnAnswerWhoseInFlightMarkCannotBeStoredIsNotSent)
{
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON test_action BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
    runTask(queue().drain());
    settle();
    EXPECT_EQ(server.count(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/know")), 0)
        << "the table does not say uncertain, so a crash could send it twice";
    ASSERT_EQ(queue().snapshot().size(), 1);
    EXPECT_EQ(queue().snapshot().first().state, "pending");

    exec(QStringLiteral("DROP TRIGGER refuse"));
    // The failed mark is tried again after a second. With the trigger gone, the update succeeds,
    // the answer is sent and its row is removed.
    clock.advance(1000);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().snapshot().isEmpty(); }));
    settle();
    EXPECT_EQ(serverTests.deck(QStringLiteral("b1")).answers.size(), 1);
    EXPECT_TRUE(rows().isEmpty());
}

// With the table renamed away, the first load fails. It must not count as done, or the stored
// answer would stay unseen until the next start; the second call has to read again and find it.
TEST_F(TestSyncStorageTest, ALoadThatCouldNotReadTheTableIsTriedAgain)
{
    exec(QStringLiteral("INSERT INTO test_action (op, action_id, session_id, box_ugid, card_ugid, created_at) VALUES "
                        "('know', 'kept', 's', 'b1', 'c1', %1)").arg(clock.now().toMSecsSinceEpoch()));
    exec(QStringLiteral("ALTER TABLE test_action RENAME TO test_action_away"));
    offline();
    runTask(queue()._ensureLoaded());
    EXPECT_TRUE(queue().snapshot().isEmpty());
    exec(QStringLiteral("ALTER TABLE test_action_away RENAME TO test_action"));
    runTask(queue()._ensureLoaded());
    EXPECT_EQ(cardsQueued(), QStringList{QStringLiteral("c1")});
}

// The result tells whether the deck has nothing left in the queue, not whether something was sent.
// An empty queue gives true without a request, an answer held back offline gives false, and the
// same answer gives true once it is delivered.
TEST_F(TestSyncStorageTest, DrainBoxAnswersWhetherTheDeckIsClear)
{
    EXPECT_TRUE(runTask(queue().drainBox(QStringLiteral("b1"))));
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing queued, nothing sent";

    offline();
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
    EXPECT_FALSE(runTask(queue().drainBox(QStringLiteral("b1"))));
    EXPECT_TRUE(serverTests.deck(QStringLiteral("b1")).answers.isEmpty());

    queue().setOnlineTest([] { return true; });
    EXPECT_TRUE(runTask(queue().drainBox(QStringLiteral("b1"))));
    EXPECT_EQ(serverTests.deck(QStringLiteral("b1")).answers.size(), 1);
}
