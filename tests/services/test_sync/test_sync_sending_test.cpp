/*
 * Drives the process-wide answer queue against a fake server and a fake clock, and checks what it
 * sends, keeps, drops and tries again. A Bench sets up one scenario; a test then queues answers or
 * finishes through the queue's own calls, or writes rows into test_action as an earlier run would
 * have, and lines up server faults before the pass that meets them. Retries are reached by asking
 * the fake clock for the next wake-up and jumping to it, while requests and table writes run on
 * the real event loop and must be waited for. The queue outlives each scenario, so the Bench has
 * to bring it to rest before it goes.
 */
#include "services/test_sync.h"

#include "services/queue_test_kit.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/server/decks_part.h"
#include "support/server/test_answers_part.h"
#include "support/test_session.h"
#include "utils/detached.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QueueKit;
using Fault = ServerModel::Fault;

namespace {

TestSyncService &queue()
{
    return TestSyncService::instance();
}

// The count goes up as soon as the queue calls this, because a QCoro task runs up to its first
// suspension without being awaited. The pointer must stay valid until then.
QCoro::Task<> countCall(int *n)
{
    ++*n;
    co_return;
}

// A finish awaited the way the test screen awaits it: done with the server's report, or
// with none.
std::shared_ptr<RunTask::State<std::optional<QJsonArray>>> startFinish(const QString &box, int know, int dontKnow = 0)
{
    // The result has two layers: value is set once the task has returned, and the optional inside
    // it holds the report or nothing. A test must check the outer layer before it reads the inner
    // one.
    return RunTask::startTask(TestSyncService::instance().enqueueFinish(box, know, dontKnow));
}

// One server and store per case or test, with the deck b1 (cards c0 to c2) and b2 (d1).
class Bench
{
public:
    Bench()
    {
        // Comes before anything is queued, since the queue sends nothing while signed out.
        TestSession::signInAt(server.baseUrl());
        // The callback keeps this bench's address, so a pass that still ran after the bench was
        // gone would count into freed memory.
        queue().setConnectionRecheck([this] { return countCall(&rechecks); });
        serverDecks.add(QStringLiteral("b1"), {QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2")});
        serverDecks.add(QStringLiteral("b2"), {QStringLiteral("d1")});
    }
    ~Bench()
    {
        // The server and the clock go with the bench: nothing of the queue may still talk to them,
        // and the next case starts from a fresh store.
        TestEnv::waitUntil([] { return !queue().isPassRunning(); });
        TestEnv::resetAll();
    }

    // Seeded rows take their times from the fake clock, the one the queue's waits are measured by,
    // so a due time or an age given as an offset comes out exact.
    qint64 now() const { return clock.now().toMSecsSinceEpoch(); }

    // A row as a previous run of the app left it.
    void seed(const QString &op, const QString &card, const QString &state, qint64 dueIn, const QString &meta,
              qint64 age = 0, const QString &box = QStringLiteral("b1"))
    {
        // The four-argument arg() fills %1 to %4 in one go, and each later arg() fills the lowest
        // number left, so the order of the calls is the order of the columns from created_at on.
        // The meta JSON comes last, so no later arg() scans its text. An uncertain row gets one
        // attempt, as if its request had gone out, any other state none. With dueIn -1 the row has
        // been due for a millisecond; with 5000 it comes due in five seconds.
        exec(QStringLiteral("INSERT INTO test_action (op, action_id, session_id, box_ugid, card_ugid, created_at, state, "
                            "attempts, next_try_at, meta) VALUES ('%1', '%2', 's', '%3', %4, %5, '%6', %7, %8, %9)")
                 .arg(op, QStringLiteral("seed-") + QString::number(++m_seeds), box,
                      card.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + card + QLatin1Char('\''))
                 .arg(now() - age)
                 .arg(state)
                 .arg(state == QLatin1String("uncertain") ? 1 : 0)
                 .arg(now() + dueIn)
                 .arg(meta.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + meta + QLatin1Char('\'')));
    }

    // Memory changes first and the table follows with writes of its own, so this has to run before
    // the two are compared.
    void settle()
    {
        runTask(queue().whenWritten());
        runTask(queue().whenWritten());
    }

    // Describes the queue's memory, not the table, one text per item in queue order. An answer
    // whose request failed with 503 reads "know c1 uncertain 1", a finish not yet sent "finish -
    // pending 0".
    QStringList left() const
    {
        QStringList out;
        for (const TestAction &a : queue().snapshot())
            out << QStringLiteral("%1 %2 %3 %4").arg(a.op, a.cardUgid.value_or(QStringLiteral("-")), a.state).arg(a.attempts);
        return out;
    }

    // Keeps the order in which the server took answers and finishes, which the separate answer
    // list and finish count cannot show.
    QStringList events(const QString &box = QStringLiteral("b1")) const { return serverTests.deck(box).events; }

    // The declaration order matters: the model is built on the server and both parts come out of
    // the model, so each member needs the ones above it. Destruction runs the other way and takes
    // the server last.
    FakeServer server;
    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    TestAnswersPart &serverTests = model.use<TestAnswersPart>();
    FakeClock clock;
    int rechecks = 0;

private:
    int m_seeds = 0;
};

} // namespace

// Runs one table of outcomes through the same steps: prepare the server, trigger a pass, wait for
// it to end, then compare the queue, the wake-up, the server's record and the table with the row.
TEST(TestSyncSending, EveryItemMovesAsItsOutcomeSays)
{
    struct Seed {
        const char *op;
        const char *card;
        const char *state;
        qint64 dueIn;
        const char *meta;
        qint64 age = 0;
    };
    // Rows are filled by position, and trailing fields left out take the defaults given here. A
    // new field therefore belongs at the end; put anywhere else, it would shift the values of the
    // existing rows.
    struct Case {
        const char *name;
        QList<Seed> seeded;        // rows an earlier run left
        bool answers = false;      // the learner answers c1 now
        bool finishes = false;     // the learner ends a test in which c0 was answered
        QStringList answered;      // cards the server has recorded already
        Fault fault = Fault::none;
        const char *faultMethod = "";
        const char *faultPath = "";
        QStringList left;          // what stays queued: op, card, state, attempts
        bool halted = false;
        qint64 wakeIn = -1;        // the queue's next wake-up, -1 for none
        // Counts what the queue delivered during the case, without the cards listed in answered.
        int serverAnswers = 0;
        int serverFinishes = 0;
        int boxReads = -1;         // GET /v1/box/list/all, when it matters
        const char *report = "";   // for a finish: "list" or "null"
        int rechecks = 0;
    };
    // Both texts stand for a finish whose deck state was read before it was sent. They differ only
    // in tlfBefore, the last finish noted at that time: null here, a date in the other. A later
    // look at the deck is compared with these notes to tell whether the finish had gone through.
    const char *checked = R"({"hadAnswers":true,"know":1,"dontKnow":0,"checked":true,"tlfBefore":null,"levelBefore":"Continue"})";
    const char *moved = R"({"hadAnswers":true,"know":1,"dontKnow":0,"checked":true,"tlfBefore":"2026-01-01","levelBefore":"Continue"})";
    // The outcomes fall into groups. A 404 or 400 drops the item; a refused session keeps it and
    // halts the queue with no wake-up; a 503 on the PUT leaves it uncertain, for 20 s as an answer
    // and 90 s as a finish, while Retry-After 30 turns into 30,000 ms. An uncertain item is
    // checked with a GET before it is sent again. When that check or the state read before a
    // finish fails with 503, the wait is 1000 ms and the attempt count stays as it was, because no
    // PUT went out.
    const Case cases[] = {
        {"acked answer leaves", {}, true, false, {}, Fault::none, "", "", {}, false, -1, 1},
        {"404 drops the answer", {}, true, false, {}, Fault::notFound, "PUT", "/v1/test/card/", {}, false, -1, 0},
        {"400 with another text drops it", {}, true, false, {}, Fault::badRequest, "PUT", "/v1/test/card/", {}, false, -1, 0},
        {"401 waits for a session", {}, true, false, {}, Fault::unauthorized, "PUT", "/v1/test/card/", {"know c1 pending 0"}, true},
        {"no token waits", {}, true, false, {}, Fault::noToken, "PUT", "/v1/test/card/", {"know c1 pending 0"}, true},
        {"wrong token waits", {}, true, false, {}, Fault::wrongToken, "PUT", "/v1/test/card/", {"know c1 pending 0"}, true},
        {"inactive device waits", {}, true, false, {}, Fault::inactiveDevice, "PUT", "/v1/test/card/", {"know c1 pending 0"}, true},
        {"503 leaves it uncertain for 20 s", {}, true, false, {}, Fault::serverError, "PUT", "/v1/test/card/", {"know c1 uncertain 1"}, false, 20'000},
        {"408 honours Retry-After", {}, true, false, {}, Fault::requestTimeout, "PUT", "/v1/test/card/", {"know c1 uncertain 1"}, false, 30'000},
        {"429 honours Retry-After", {}, true, false, {}, Fault::tooManyRequests, "PUT", "/v1/test/card/", {"know c1 uncertain 1"}, false, 30'000},
        {"lost connection asks the monitor", {}, true, false, {}, Fault::dropped, "PUT", "/v1/test/card/", {"know c1 uncertain 1"}, false, 20'000, 0, 0, -1, "", 1},
        {"lost reply after the server took it", {}, true, false, {}, Fault::replyLostAfterApply, "PUT", "/v1/test/card/", {"know c1 uncertain 1"}, false, 20'000, 1, 0, -1, "", 1},
        {"re-check: card still open, sent again", {{"know", "c1", "uncertain", -1, ""}}, false, false, {}, Fault::none, "", "", {}, false, -1, 1},
        {"re-check: card recorded, no second send", {{"know", "c1", "uncertain", -1, ""}}, false, false, {"c1"}, Fault::none, "", "", {}, false, -1, 0},
        {"re-check fails 503: backs off", {{"know", "c1", "uncertain", -1, ""}}, false, false, {}, Fault::serverError, "GET", "/v1/test/start/", {"know c1 uncertain 1"}, false, 1000},
        {"re-check fails 401: halts", {{"know", "c1", "uncertain", -1, ""}}, false, false, {}, Fault::unauthorized, "GET", "/v1/test/start/", {"know c1 uncertain 1"}, true},
        {"re-check fails 404: the deck's items go", {{"know", "c1", "uncertain", -1, ""}, {"finish", "", "pending", -1, checked}}, false, false, {}, Fault::notFound, "GET", "/v1/test/start/", {}, false, -1, 0, 0},
        {"finish acked with its report", {}, false, true, {"c0"}, Fault::none, "", "", {}, false, -1, 0, 1, 1, "list"},
        {"finish without a running test is not sent", {}, false, true, {}, Fault::none, "", "", {}, false, -1, 0, 0, 1, "null"},
        {"finish state read fails 503", {}, false, true, {"c0"}, Fault::serverError, "GET", "/v1/box/list/all", {"finish - pending 0"}, false, 1000},
        {"finish state read 404 drops the deck", {}, false, true, {"c0"}, Fault::notFound, "GET", "/v1/box/list/all", {}, false, -1, 0, 0, 1, "null"},
        {"finish rejected", {}, false, true, {"c0"}, Fault::badRequest, "PUT", "/v1/test/finish", {}, false, -1, 0, 0, 1, "null"},
        {"finish uncertain for 90 s", {}, false, true, {"c0"}, Fault::serverError, "PUT", "/v1/test/finish", {"finish - uncertain 1"}, false, 90'000},
        {"finish 401 waits", {}, false, true, {"c0"}, Fault::unauthorized, "PUT", "/v1/test/finish", {"finish - pending 0"}, true},
        {"uncertain finish: last finish moved", {{"finish", "", "uncertain", -1, moved}}, false, false, {"c0"}, Fault::none, "", "", {}, false, -1, 0, 0, 1},
        {"uncertain finish: level Start after answers", {{"finish", "", "uncertain", -1, checked}}, false, false, {}, Fault::none, "", "", {}, false, -1, 0, 0, 1},
        {"uncertain finish otherwise sent again, state not read again", {{"finish", "", "uncertain", -1, checked}}, false, false, {"c0"}, Fault::none, "", "", {}, false, -1, 0, 1, 1},
        {"answer older than 7 days is dropped", {{"know", "c1", "pending", 0, "", TestSyncService::kMaxAgeMs + 1}}, false, false, {}, Fault::none, "", "", {}, false, -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        // Set for every case, but it shows only in the 408 and 429 rows; the 503 rows keep the
        // queue's own waits of 20 and 90 s.
        bench.model.setRetryAfterSeconds(30);
        // Gives the deck a running test on the server. Without a recorded answer a finish is not
        // sent at all, which one of the rows checks.
        for (const QString &card : c.answered)
            bench.serverTests.seedAnswer(QStringLiteral("b1"), card);
        for (const Seed &s : c.seeded)
            bench.seed(QString::fromLatin1(s.op), QString::fromLatin1(s.card), QString::fromLatin1(s.state), s.dueIn,
                       QString::fromLatin1(s.meta), s.age);
        // Must be in place before anything is queued, because recording an answer starts a pass by
        // itself. The path may be just the beginning: "/v1/test/card/" also catches a PUT to
        // /v1/test/card/know.
        if (c.fault != Fault::none)
            bench.model.failNext(QString::fromLatin1(c.faultMethod), QString::fromLatin1(c.faultPath), c.fault);

        // A finish the case does not make never ends.
        auto finish = std::make_shared<RunTask::State<std::optional<QJsonArray>>>();
        if (c.finishes)
            finish = startFinish(QStringLiteral("b1"), 1);
        if (c.answers)
            queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
        // Rows written straight into the table start nothing, so a case with only seeded rows has
        // to ask for the pass itself.
        if (!c.finishes && !c.answers)
            Detached::start(queue().drain(), QStringLiteral("[Test] "));
        // A finish is queued asynchronously. Without this wait, the check for a running pass could
        // succeed before the pass has begun, and the case would look at an untouched queue. The
        // second condition covers a finish that was queued and completed between two looks.
        if (c.finishes) {
            ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().hasQueuedFinish(QStringLiteral("b1")) || finish->done; }));
        }
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !queue().isPassRunning(); }));
        bench.settle();

        EXPECT_EQ(bench.left(), c.left);
        EXPECT_EQ(queue().isHalted(), c.halted);
        // Measured from the fake clock, which has stood still since the case began, so the wait
        // can be compared to the millisecond.
        EXPECT_EQ(bench.clock.nextDueIn(), c.wakeIn);
        const TestAnswersPart::Deck deck = bench.serverTests.deck(QStringLiteral("b1"));
        // Takes off the answers seeded above. In the row where c1 is already recorded, the deck
        // holds one answer and one was seeded, which leaves 0: the check found the card and
        // nothing was sent twice.
        EXPECT_EQ(deck.answers.size() - c.answered.size(), c.serverAnswers) << "answers the queue delivered";
        EXPECT_EQ(deck.finishes, c.serverFinishes);
        // Shows that the deck's state is read once for a finish, also when an uncertain one is
        // sent again: the read that settles the doubt serves the new send too.
        if (c.boxReads >= 0) {
            EXPECT_EQ(bench.server.count(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all")), c.boxReads);
        }
        if (QLatin1String(c.report) == QLatin1String("list")) {
            ASSERT_TRUE(TestEnv::waitUntil([&] { return finish->done; }));
            // Tests whether a report is there, not what it holds; an empty list would pass as
            // well.
            EXPECT_TRUE(finish->value && *finish->value) << "done with the report";
        } else if (QLatin1String(c.report) == QLatin1String("null")) {
            ASSERT_TRUE(TestEnv::waitUntil([&] { return finish->done; }));
            ASSERT_TRUE(finish->value);
            EXPECT_FALSE(*finish->value) << "done without a report";
        }
        // The connection monitor is asked only when the connection broke, as in the two
        // lost-connection rows. An HTTP error such as 503 is an answer from a reachable server and
        // leaves this at 0.
        EXPECT_EQ(bench.rechecks, c.rechecks);
        QStringList stored;
        // Builds the same texts as left(), this time from the stored rows, with "-" for a missing
        // card. Ordering by id makes the table comparable with the queue's order.
        for (const DbRow &r : query(QStringLiteral("SELECT op, card_ugid, state, attempts FROM test_action ORDER BY id")))
            stored << QStringLiteral("%1 %2 %3 %4")
                          .arg(r.value("op").toString(), r.value("card_ugid").isNull() ? QStringLiteral("-") : r.value("card_ugid").toString(),
                               r.value("state").toString())
                          .arg(r.value("attempts").toLongLong());
        EXPECT_EQ(stored, c.left) << "the table follows memory";
    }
}

// The first PUT, c0's, fails and leaves that answer uncertain, so c1 overtakes it, but the finish
// must hold back until c0 is settled.
TEST(TestSyncSending, ADecksAnswersReachTheServerBeforeItsFinish)
{
    Bench bench;
    bench.model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/"), Fault::serverError);
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c0"), false, true, QStringLiteral("s1"));
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, false, QStringLiteral("s1"));
    auto finish = startFinish(QStringLiteral("b1"), 2);
    // The finish must be in the queue before c2 is recorded, otherwise c2 could land ahead of it
    // and count as part of the test being finished.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().hasQueuedFinish(QStringLiteral("b1")); }));
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c2"), false, true, QStringLiteral("s2"));
    // Each round lets the pass end, checks the order so far and jumps to the next wake-up. The
    // first jump is the 20 s wait of c0. The limit of 20 rounds turns a queue that never empties
    // into a failed check instead of a hang.
    for (int i = 0; i < 20 && !queue().snapshot().isEmpty(); ++i) {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !queue().isPassRunning(); }));
        EXPECT_FALSE(bench.events().contains(QStringLiteral("finish")) && !bench.events().contains(QStringLiteral("answer:c0")))
            << "the finish waited for the uncertain answer";
        if (bench.clock.nextDueIn() >= 0)
            bench.clock.advance(bench.clock.nextDueIn());
    }
    ASSERT_TRUE(TestEnv::waitUntil([&] { return finish->done; }));
    EXPECT_EQ(bench.events(), (QStringList{QStringLiteral("answer:c1"), QStringLiteral("answer:c0"), QStringLiteral("finish"),
                                           QStringLiteral("answer:c2")}))
        << "c1 may pass the uncertain c0, the finish waits for both, the next test's answer for the finish";
    EXPECT_TRUE(finish->value && *finish->value) << "done with the report";
}

TEST(TestSyncSending, OneDecksBackoffDoesNotDelayAnother)
{
    Bench bench;
    // Three failures are lined up though one is expected. If the pass for b2 also checked b1
    // again, that check would fail too and the wait would grow to 2000, which the last check would
    // notice.
    bench.model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/test/start/b1"), Fault::serverError, 3);
    bench.seed(QStringLiteral("know"), QStringLiteral("c1"), QStringLiteral("uncertain"), -1, QString());
    runTask(queue().drain());
    queue().recordAnswer(QStringLiteral("b2"), QStringLiteral("d1"), false, true, QStringLiteral("s"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !queue().isPassRunning() && bench.serverTests.deck(QStringLiteral("b2")).answers.size() == 1; }));
    EXPECT_EQ(bench.left(), QStringList{QStringLiteral("know c1 uncertain 1")}) << "b1 still backs off";
    EXPECT_EQ(bench.clock.nextDueIn(), 1000);
}

// Seven failures give seven waits. The wait doubles from 1000 to 16000, and the next step, 32000,
// is cut to 30000. The jump after the seventh wait leads to the eighth check, which succeeds and
// lets the answer go out.
TEST(TestSyncSending, ConsecutiveFailuresOfADeckWaitLongerUpToThirtySeconds)
{
    Bench bench;
    bench.model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/test/start/"), Fault::serverError, 7);
    bench.seed(QStringLiteral("know"), QStringLiteral("c1"), QStringLiteral("uncertain"), -1, QString());
    runTask(queue().drain());
    for (const qint64 wait : {1000, 2000, 4000, 8000, 16000, 30000, 30000}) {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !queue().isPassRunning(); }));
        ASSERT_EQ(bench.clock.nextDueIn(), wait);
        bench.clock.advance(wait);
    }
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().snapshot().isEmpty(); }));
    EXPECT_EQ(bench.serverTests.deck(QStringLiteral("b1")).answers.size(), 1) << "the open card was sent once the check came through";
}

// A timeout does not tell whether the server took the answer. Both possibilities run here, and
// both must end with exactly one recorded answer.
TEST(TestSyncSending, ATimedOutAnswerIsCheckedBeforeItIsSentAgain)
{
    for (const bool serverHasIt : {false, true}) {
        SCOPED_TRACE(serverHasIt ? "the server had it" : "the server never saw it");
        Bench bench;
        bench.model.setTimeoutDelayMs(300);
        bench.model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/"), Fault::timeoutBeforeApply);
        queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
        // The request has to reach the server before the clock moves, so that the jump falls after
        // the send and not before it.
        ASSERT_TRUE(bench.server.waitForRequests(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/know"), 1));
        // One millisecond more than the 20 s an uncertain answer waits. Even so, the answer must
        // still be queued afterwards with a single attempt.
        bench.clock.advance(20'001);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !queue().isPassRunning(); }));
        EXPECT_EQ(bench.left(), QStringList{QStringLiteral("know c1 uncertain 1")});
        // Plays the server that had taken the answer after all. The check then finds c1 recorded
        // and the PUT count stays at 1; in the other run the card is still open and a second PUT
        // follows.
        if (serverHasIt)
            bench.serverTests.seedAnswer(QStringLiteral("b1"), QStringLiteral("c1"));
        bench.clock.advance(bench.clock.nextDueIn());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().snapshot().isEmpty() && !queue().isPassRunning(); }));
        EXPECT_EQ(bench.server.count(QStringLiteral("GET"), QStringLiteral("/v1/test/start/b1")), 1);
        EXPECT_EQ(bench.server.count(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/know")), serverHasIt ? 1 : 2);
        EXPECT_EQ(bench.serverTests.deck(QStringLiteral("b1")).answers.size(), 1);
    }
}

TEST(TestSyncSending, AnUnreadableRecheckReplyNeitherDropsNorResendsTheAnswer)
{
    Bench bench;
    bench.seed(QStringLiteral("know"), QStringLiteral("c1"), QStringLiteral("uncertain"), -1, QString());
    // Valid JSON, but data is a text where the check needs the list of open cards. A card missing
    // from that list counts as recorded, so a reply of the wrong type must be treated as a failed
    // check and not as an empty list.
    bench.server.on(QStringLiteral("GET"), QStringLiteral("/v1/test/start/b1"),
                    FakeServer::Response::json(QJsonObject{{QStringLiteral("data"), QStringLiteral("not a list")}}));
    runTask(queue().drain());
    bench.settle();
    EXPECT_EQ(bench.left(), QStringList{QStringLiteral("know c1 uncertain 1")}) << "an empty list would have read as recorded";
    EXPECT_EQ(bench.server.count(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/know")), 0);
    EXPECT_EQ(bench.clock.nextDueIn(), 1000) << "the deck backs off like after any failed check";
}

// Each case enters a state that blocks sending, lets ten minutes pass on the clock, then leaves
// the state and expects the single queued answer to arrive once.
TEST(TestSyncSending, NothingIsSentWhileHaltedOfflinePausedOrSignedOut)
{
    struct Case {
        const char *name;
        std::function<void(Bench &)> enter;
        std::function<void(Bench &)> leave;
    };
    // The queue keeps the online test it is given, so the flag it reads has to outlive the benches
    // of the loop. The lambdas copy the pointer, and the owner below frees the flag at the end of
    // the test.
    auto *online = new bool(true);
    std::unique_ptr<bool> onlineOwner(online);
    const Case cases[] = {
        {"halted by an unaccepted session",
         [](Bench &b) {
             b.model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/"), Fault::wrongToken);
             queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c0"), false, true, QStringLiteral("s"));
         },
         [](Bench &) { runTask(queue().drain()); }},
        {"offline",
         [online](Bench &) {
             *online = false;
             queue().setOnlineTest([online] { return *online; });
             queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c0"), false, true, QStringLiteral("s"));
         },
         [online](Bench &) {
             *online = true;
             runTask(queue().drain());
         }},
        {"paused",
         [](Bench &b) {
             // Due in 5 s, so the pass before the pause arms a timer for it. Pausing has to disarm
             // that timer, and the ten minutes below run well past it.
             b.seed(QStringLiteral("know"), QStringLiteral("c0"), QStringLiteral("uncertain"), 5000, QString());
             runTask(queue().drain());
             AppLifecycle::instance().report(AppLifecycleState::paused);
         },
         [](Bench &) { AppLifecycle::instance().report(AppLifecycleState::resumed); }},
        {"signed out",
         [](Bench &) {
             Session::clear();
             queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c0"), false, true, QStringLiteral("s"));
         },
         [](Bench &) {
             TestSession::signIn();
             runTask(queue().drain());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        c.enter(bench);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !queue().isPassRunning(); }));
        // Compared with a later count, so the check concerns what is sent during the blocked time
        // and not what happened on the way in.
        const qint64 sentBefore = bench.serverTests.deck(QStringLiteral("b1")).answers.size();
        EXPECT_EQ(bench.clock.nextDueIn(), -1) << "no timer is armed";
        bench.clock.advance(10 * 60 * 1000);
        // Lets the event loop run, so that a request started by mistake gets a chance to reach the
        // server before the counts are read.
        TestEnv::pump(50);
        EXPECT_EQ(bench.serverTests.deck(QStringLiteral("b1")).answers.size(), sentBefore);
        EXPECT_EQ(bench.server.count(QStringLiteral("GET"), QStringLiteral("/v1/test/start/b1")), 0);
        // Only the paused case leaves without asking for a pass; resuming the app has to start one
        // by itself.
        c.leave(bench);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().snapshot().isEmpty() && !queue().isPassRunning(); }));
        EXPECT_EQ(bench.serverTests.deck(QStringLiteral("b1")).answers.size(), 1);
    }
}

// The row is due in 40 ms but the timer is set to 100, the least it waits.
TEST(TestSyncSending, TheTimerNeverWaitsLessThanATenthOfASecond)
{
    Bench bench;
    bench.seed(QStringLiteral("know"), QStringLiteral("c0"), QStringLiteral("uncertain"), 40, QString());
    runTask(queue().drain());
    EXPECT_EQ(bench.clock.nextDueIn(), 100);
    bench.clock.advance(100);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().snapshot().isEmpty() && !queue().isPassRunning(); }));
    EXPECT_EQ(bench.serverTests.deck(QStringLiteral("b1")).answers.size(), 1);
}

TEST(TestSyncSending, APassRunningAtPauseEndsAndResumingDrainsAtOnce)
{
    Bench bench;
    bench.model.setSlowDelayMs(200);
    // The slow reply holds the first PUT open, which leaves time to pause the app while the pass
    // is still running.
    bench.model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/"), Fault::slowReply);
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c0"), false, true, QStringLiteral("s"));
    queue().recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
    ASSERT_TRUE(bench.server.waitForRequests(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/know"), 1));
    AppLifecycle::instance().report(AppLifecycleState::paused);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !queue().isPassRunning(); }));
    EXPECT_EQ(bench.serverTests.deck(QStringLiteral("b1")).answers.size(), 2) << "the running pass went on to its end";

    bench.seed(QStringLiteral("know"), QStringLiteral("c2"), QStringLiteral("uncertain"), -1, QString(), 0, QStringLiteral("b2"));
    // The row was written behind the queue's back. Dropping the memory makes the next pass read
    // the table again and find it.
    queue().reset();
    bench.clock.advance(60'000);
    EXPECT_EQ(bench.server.count(QStringLiteral("GET"), QStringLiteral("/v1/test/start/b2")), 0);
    AppLifecycle::instance().report(AppLifecycleState::resumed);
    // No pass was asked for after the reset, so this request can only come from the resume. The
    // bench waits for the rest of the pass when it goes.
    ASSERT_TRUE(bench.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/test/start/b2"), 1));
}

// The finish is queued offline, where it cannot be sent, and the clock then moves one millisecond
// past the age limit. The next pass drops it, and whoever awaits it must still be released, here
// with no report.
TEST(TestSyncSending, AnExpiredFinishCompletesItsWaitWithNothing)
{
    Bench bench;
    bench.serverTests.seedAnswer(QStringLiteral("b1"), QStringLiteral("c0"));
    queue().setOnlineTest([] { return false; });
    auto finish = startFinish(QStringLiteral("b1"), 1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return queue().hasQueuedFinish(QStringLiteral("b1")); }));
    bench.clock.advance(TestSyncService::kMaxAgeMs + 1);
    queue().setOnlineTest([] { return true; });
    DiagCapture log;
    runTask(queue().drain());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return finish->done; }));
    ASSERT_TRUE(finish->value);
    EXPECT_FALSE(*finish->value) << "done without a report";
    EXPECT_EQ(bench.serverTests.deck(QStringLiteral("b1")).finishes, 0);
    EXPECT_EQ(log.count(QStringLiteral("[TestSync] dropped finish b1 after 7 days")), 1);
}
