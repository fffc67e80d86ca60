// Opening a session: what it waits for, which list it shows and how it ends early.
#include "features/card_editing/card_side.h"
#include "features/study/api_handler.h"
#include "features/study/card_record.h"
#include "services/database.h"
#include "session_kit.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace SessionKit;
using Fault = ServerModel::Fault;

namespace {

// The fixture adds nothing to SessionTest but gives these tests a suite name of their own. Each
// test starts signed in, with a deck b1 of c1, c2 and c3, and with a test clock that has to be
// advanced by hand, so pauses and deadlines need explicit steps.
class SessionOpenTest : public SessionTest
{
};

} // namespace

// The queue is offline, so the server knows nothing of the answer to c2; the card can be missing
// from the test's list only because the session compares the list with the queue.
TEST_F(SessionOpenTest, EachModeShowsItsListAndATestLeavesOutCardsStillQueued)
{
    offline();
    queue().recordAnswer("b1", "c2", false, true, "earlier");
    // The answer has to be in the queue before the session opens, or the result would depend on
    // which of the two comes first.
    runTask(queue().whenWritten());

    MainModuleState &test = open("Start");
    ASSERT_TRUE(settled());
    EXPECT_EQ(ugids(test.cards()), (QStringList{"c1", "c3"}));
    EXPECT_EQ(test.currentIndex(), 0);
    EXPECT_EQ(test.loadGeneration(), 1);
    EXPECT_EQ(server.count("GET", "/v1/test/start/b1"), 1);
    ASSERT_EQ(test.parsedCards().size(), 2);
    EXPECT_EQ(test.parsedCards()[1].frontText, "c3 front");

    // Opening again destroys the first session, so the reference test dangles from here on. It
    // also resets seen while the toasts are kept: the empty toast list below covers both sessions,
    // the empty closes just this one.
    MainModuleState &browse = open("Study");
    ASSERT_TRUE(settled());
    EXPECT_EQ(ugids(browse.cards()), (QStringList{"c1", "c2", "c3"})) << "study records nothing and leaves nothing out";
    EXPECT_EQ(server.count("GET", "/v1/test/study/b1"), 1);
    EXPECT_TRUE(toasts.shown.isEmpty());
    EXPECT_TRUE(seen.closes.isEmpty());
}

// The list is made with c1, c2 and c3, and when it arrives the queue is already empty, so a look
// at the queue on arrival would let c1 and c2 through. The session has to take into account what
// was queued while its request ran.
TEST_F(SessionOpenTest, AnAnswerDeliveredWhileTheListIsOnItsWayIsNotAskedAgain)
{
    offline();
    queue().recordAnswer("b1", "c1", false, true, "earlier");
    queue().recordAnswer("b1", "c2", false, true, "earlier");
    runTask(queue().whenWritten());
    // The server makes the list before the answers reach it; the list comes back after them.
    auto gate = std::make_shared<HttpGate>();
    // This handler takes the path over from the model's own, yet lets the model build the reply at
    // once; the gate holds back just its delivery.
    server.on("GET", "/v1/test/start/b1", [this, gate](const FakeServer::Request &request) {
        FakeServer::Response made = model.handle(request);
        made.heldBy = gate;
        return made;
    });

    MainModuleState &s = open("Start");
    // The drain may start once the request has arrived. Started earlier, the answers could get to
    // the server first, and it would leave c1 and c2 out itself.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/test/start/b1", 1));
    online();
    Detached::start(queue().drain(), "[Test] ");
    ASSERT_TRUE(TestEnv::waitUntil([] { return queue().snapshot().isEmpty(); }));
    ASSERT_TRUE(s.isLoading()) << "the list is still on its way";
    gate->release();
    ASSERT_TRUE(settled());
    EXPECT_EQ(ugids(s.cards()), QStringList{"c3"});
    EXPECT_EQ(serverTests.deck("b1").answers.size(), 2);
}

TEST_F(SessionOpenTest, AFinishStillQueuedWaitsInTheSavingPreviousViewUntilItIsDelivered)
{
    offline();
    queue().recordAnswer("b1", "c1", false, true, "earlier");
    // The task is started and not waited for, as the finish cannot be delivered while the queue is
    // offline; the wait below is for its entry in the queue.
    auto earlier = RunTask::startTask(queue().enqueueFinish("b1", 1, 0, QStringLiteral("earlier")));
    ASSERT_TRUE(TestEnv::waitUntil([] { return queue().hasQueuedFinish("b1"); }));

    MainModuleState &s = open("Start");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s.savingPrevious(); }));
    EXPECT_FALSE(s.isLoading());
    EXPECT_EQ(server.count("GET", "/v1/test/start/b1"), 0) << "no new test while the last one is unsaved";
    EXPECT_TRUE(seen.closes.isEmpty());

    // Nothing more is called on the session: the delivery of the finish is what makes it close.
    // The start count is still 0 at the end, so the old test is closed without a new one being
    // begun.
    online();
    Detached::start(queue().drain(), "[Test] ");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !seen.closes.isEmpty(); }));
    EXPECT_EQ(seen.closes, QList<bool>{true}) << "onClose runs before the page closes";
    EXPECT_EQ(toasts.texts(), QStringList{"Test Complete"});
    EXPECT_EQ(toasts.shown.value(0).icon, ToastIcon::success);
    EXPECT_EQ(serverEvents(), (QStringList{"answer:c1", "finish"}));
    EXPECT_EQ(server.count("GET", "/v1/test/start/b1"), 0);
}

// The difference from the test before is the order: the queue is online again before the session
// opens, and no drain is started here. The finish goes out during the opening, and again no list
// is requested.
TEST_F(SessionOpenTest, AFinishDeliveredInTheDrainClosesTheSessionAtOnce)
{
    offline();
    queue().recordAnswer("b1", "c1", false, false, "earlier");
    auto earlier = RunTask::startTask(queue().enqueueFinish("b1", 0, 1, QStringLiteral("earlier")));
    ASSERT_TRUE(TestEnv::waitUntil([] { return queue().hasQueuedFinish("b1"); }));
    online();

    MainModuleState &s = open("Continue");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s.isClosed(); }));
    EXPECT_EQ(seen.closes, QList<bool>{true});
    EXPECT_EQ(toasts.texts(), QStringList{"Test Complete"});
    EXPECT_FALSE(s.savingPrevious());
    EXPECT_EQ(serverEvents(), (QStringList{"answer:c1", "finish"}));
    EXPECT_EQ(server.count("GET", "/v1/test/start/b1"), 0);
}

TEST_F(SessionOpenTest, ATestWithNothingLeftToAnswerFinishesAtOnce)
{
    // The server's list is empty: the finish is delivered and its report shows.
    serverTests.seedAnswer("b1", "c1");
    serverTests.seedAnswer("b1", "c2");
    serverTests.seedAnswer("b1", "c3");
    MainModuleState &s = open("Start");
    // Here the finish gets through, so the session asks for the report and stays open behind it,
    // whereas the offline case below closes without one.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !seen.reports.isEmpty(); }));
    EXPECT_TRUE(s.reportShown());
    EXPECT_TRUE(s.isLoading()) << "the screen stays empty behind the report";
    EXPECT_EQ(serverTests.deck("b1").finishes, 1);
    EXPECT_TRUE(seen.closes.isEmpty());
}

// The list request still reaches the server, since offline() holds back just the queue. The
// session drops all three cards as queued, and the empty rest leads to a finish that has to wait
// with the answers.
TEST_F(SessionOpenTest, AnEmptyTestWhoseFinishCannotLeaveClosesAfterSixSecondsWithTheSavedToast)
{
    offline();
    for (const char *card : {"c1", "c2", "c3"})
        queue().recordAnswer("b1", card, false, true, "earlier");
    MainModuleState &s = open("Start");
    ASSERT_TRUE(TestEnv::waitUntil([] { return queue().hasQueuedFinish("b1"); }));
    EXPECT_EQ(server.count("GET", "/v1/test/start/b1"), 1);
    // The clock moves once the finish is queued, so the wait is measured in full: nothing at 5999
    // ms, the close at 6000. The pump in between gives a close that comes too early real time to
    // show itself.
    clock.advance(5999);
    TestEnv::pump(20);
    EXPECT_TRUE(seen.closes.isEmpty());
    clock.advance(1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s.isClosed(); }));
    EXPECT_EQ(seen.closes, QList<bool>{true});
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown[0].text, "Test saved. It will sync automatically.");
    EXPECT_EQ(toasts.shown[0].durationMs, 4000);
    EXPECT_TRUE(seen.reports.isEmpty());
    EXPECT_TRUE(queue().hasQueuedFinish("b1")) << "the finish stays queued and is sent later";
}

// The number of injected failures picks the outcome: after two, the third try gets the list; after
// three, the tries are used up and the session closes with runOnClose false.
TEST_F(SessionOpenTest, TwoFailedTriesAreRetriedAndAThirdEndsInOneToastAndACloseWithoutOnClose)
{
    struct Case {
        int failures;
        bool closes;
    };
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.failures);
        // The request log and the toasts outlive a session, so both are cleared to let each round
        // count from zero.
        server.clearLog();
        toasts.shown.clear();
        model.failNext("GET", "/v1/test/study/b1", Fault::serverError, c.failures);
        MainModuleState &s = open("Study");
        ASSERT_TRUE(server.waitForRequests("GET", "/v1/test/study/b1", 1));
        // The pauses are the clock's: 1 s after the first failure, 2 s after the second.
        TestEnv::pump(50);
        // The failed reply must be back before the clock moves, hence the pump above; a step taken
        // before the pause has begun would not count towards it.
        clock.advance(999);
        TestEnv::pump(50);
        EXPECT_EQ(server.count("GET", "/v1/test/study/b1"), 1);
        clock.advance(1);
        ASSERT_TRUE(server.waitForRequests("GET", "/v1/test/study/b1", 2));
        TestEnv::pump(50);
        // The requests fall at 0, 1000 and 3000 ms of test time. Each pause is checked one
        // millisecond short of its end and then exactly at it.
        clock.advance(1999);
        TestEnv::pump(50);
        EXPECT_EQ(server.count("GET", "/v1/test/study/b1"), 2);
        clock.advance(1);
        ASSERT_TRUE(settled());
        EXPECT_EQ(server.count("GET", "/v1/test/study/b1"), 3);
        if (c.closes) {
            EXPECT_EQ(seen.closes, QList<bool>{false});
            ASSERT_EQ(toasts.shown.size(), 1);
            EXPECT_EQ(toasts.shown[0].text, "Connection failed. Please check your internet and try again.");
            EXPECT_EQ(toasts.shown[0].icon, ToastIcon::error);
            EXPECT_EQ(toasts.shown[0].durationMs, 4000);
            EXPECT_TRUE(s.cards().isEmpty());
        } else {
            EXPECT_TRUE(seen.closes.isEmpty());
            EXPECT_TRUE(toasts.shown.isEmpty()) << "the tries are silent";
            EXPECT_EQ(s.cards().size(), 3);
        }
    }
}

TEST_F(SessionOpenTest, AStudyListWithoutCardsStaysOpenOnTheNoCardsText)
{
    setDeck({});
    MainModuleState &s = open("Study");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(s.isLoading());
    EXPECT_TRUE(s.cards().isEmpty());
    EXPECT_FALSE(s.isClosed());
}

TEST_F(SessionOpenTest, AReloadKeepsTheCardOnScreenAndTheOrderAndPutsNewCardsLast)
{
    Preferences::instance().setStringList("shuffleStudyBoxes", {"b1"});
    QList<QJsonObject> cards;
    for (const char *u : {"c1", "c2", "c3", "c4", "c5"})
        cards << plainCard(u);
    setDeck(cards);
    MainModuleState &s = open("Study");
    ASSERT_TRUE(settled());
    // The shuffle makes the first order unpredictable, so it is read from the session and used as
    // the expected one.
    const QStringList order = ugids(s.cards());
    s.moveToCard(2);
    const QString shown = order[2];

    // The server now sends n1 first, so a session that took over the server's order would fail: n1
    // is expected at index 5 and the card on screen still at 2.
    setDeck(QList<QJsonObject>{plainCard("n1")} + cards);
    s.reload();
    // isLoading can still be false from the first load, so the generation proves that the new list
    // is in: 1 after opening, then 2 and 3 after the reloads.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s.loadGeneration() == 2 && !s.isLoading(); }));
    EXPECT_EQ(ugids(s.cards()), order + QStringList{"n1"}) << "a reload never shuffles again";
    EXPECT_EQ(s.currentIndex(), 2);
    EXPECT_EQ(s.currentCard()->value("card_ugid"), shown);

    // A shorter list without the card on screen shows the last card.
    s.moveToCard(5);
    setDeck({plainCard("c1"), plainCard("c2")});
    s.reload();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s.loadGeneration() == 3 && !s.isLoading(); }));
    // Index 5 was n1, which is gone; with two cards left the index falls to 1.
    EXPECT_EQ(s.currentIndex(), 1);
}

// The editor closes while the server cannot be reached: the session goes on with its cards,
// the edited one as it was written here (and as the server sent it when nothing was).
TEST_F(SessionOpenTest, OfflineTheSessionGoesOnAfterTheEditorWithTheCardAsWrittenHere)
{
    for (const bool writtenHere : {true, false}) {
        SCOPED_TRACE(writtenHere);
        server.clearLog();
        toasts.shown.clear();
        // Each round starts from the same stored cards, otherwise the mended text of the first
        // round would still be there in the second.
        runTask(DatabaseService::instance().replaceCardsForBox("b1", {plainCard("c1"), plainCard("c2"), plainCard("c3")}));
        MainModuleState &s = open("Study");
        ASSERT_TRUE(settled());
        if (writtenHere)
            runTask(DatabaseService::instance().updateCardContent("c1", side("c1 front, mended"), side("c1 back")));
        // The drops are set up after the first list has loaded, so all three hit the reload: one
        // request from the opening and three tries make the 4 awaited below. Unlike a failed
        // opening, a failed reload after an edit neither closes nor shows a toast.
        model.failNext("GET", "/v1/test/study/b1", Fault::dropped, 3);
        s.reloadAfterEdit("c1");
        ASSERT_TRUE(advanceUntil([&] { return server.count("GET", "/v1/test/study/b1") == 4 && !s.isLoading(); }));
        EXPECT_FALSE(s.isClosed());
        EXPECT_TRUE(seen.closes.isEmpty());
        EXPECT_TRUE(toasts.shown.isEmpty());
        EXPECT_EQ(ugids(s.cards()), (QStringList{"c1", "c2", "c3"}));
        // The server's deck was not changed, so the mended text can have come only from the local
        // database.
        EXPECT_EQ(CardSide::decode(CardRecord::top(*s.currentCard())).text, writtenHere ? "c1 front, mended" : "c1 front");
        session.reset();
    }
}

TEST(FetchCards, ACardListIsAListOfRecordsAndAShorterOneClampsTheIndex)
{
    struct Case {
        const char *name;
        int currentIndex;
        int before;
        int after;
        int index;
    };
    const Case cases[] = {
        {"longer: the index stays", 4, 5, 7, 4},
        {"shorter, index inside", 1, 5, 3, 1},
        {"shorter, index past the end: the last", 4, 5, 3, 2},
        {"empty", 3, 5, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        TestSession::signInAt(server.baseUrl());
        QJsonArray list;
        for (int i = 0; i < c.after; ++i)
            list.append(plainCard(QStringLiteral("c%1").arg(i)));
        server.on("GET", "/v1/test/start/b1", FakeServer::Response::json(QJsonObject{{"data", list}}));
        // The old cards all carry the ugid x, which the new list lacks, so position alone settles
        // the index: 4 in a list of 3 becomes 2, and an empty list gives 0.
        const QList<QJsonObject> before(c.before, plainCard("x"));
        const std::optional<FetchedCards> got = runTask(ApiHandler::fetchCards("b1", "Continue", c.currentIndex, before));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->cards.size(), c.after);
        EXPECT_EQ(got->cardIndex, c.index);
        TestEnv::resetAll();
    }
}

TEST(FetchCards, AReplyThatIsNoListOfRecordsFailsItsTry)
{
    FakeClock clock;
    // One bad entry spoils the whole list: the 7 beside a good card is not skipped. Such a reply
    // is retried like a failed request, which makes the three requests counted below.
    for (const QJsonValue &data : {QJsonValue(QJsonObject{{"cards", QJsonArray{}}}), QJsonValue(QJsonArray{plainCard("c1"), 7}),
                                   QJsonValue("text")}) {
        FakeServer server;
        TestSession::signInAt(server.baseUrl());
        server.on("GET", "/v1/test/study/b1", FakeServer::Response::json(QJsonObject{{"data", data}}));
        auto fetch = RunTask::startTask(ApiHandler::fetchCards("b1", "Study", 0, {}));
        // The pauses between the tries run on the test clock, so the loop moves it while pumping.
        // Its 50 steps offer 25 s, well over the 3 s that two pauses take.
        for (int i = 0; i < 50 && !fetch->done; ++i) {
            TestEnv::pump(10);
            clock.advance(500);
        }
        ASSERT_TRUE(RunTask::waitFor(fetch));
        // The task's result is itself an optional: the task has ended, and what it returned is
        // empty.
        EXPECT_FALSE(*fetch->value);
        EXPECT_EQ(server.count("GET", "/v1/test/study/b1"), 3);
        TestEnv::resetAll();
    }
}
