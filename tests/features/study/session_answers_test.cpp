// Answering a test: each answer leaves through the queue once, the choices' pause, the finish
// and its report, and what closing in the middle of a wait leaves behind.
#include "features/card_editing/card_editor_state.h"
#include "features/card_editing/card_side.h"
#include "features/study/card_record.h"
#include "services/database.h"
#include "services/store_test_kit.h"
#include "session_kit.h"
#include "support/qt_printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace SessionKit;
using Fault = ServerModel::Fault;

namespace {

// Adds the one gesture most tests here repeat to the shared session fixture, which supplies the
// session, the fake server, the clock and the record of what the screen was told.
class SessionAnswersTest : public SessionTest
{
protected:
    // The card on screen decided by a swipe, then flown out.
    void swipe(bool know)
    {
        // The index is read before the commit, since movedOn needs the place the session left. A
        // failed ASSERT in this helper ends only the helper, and the calling test runs on.
        const int from = session->currentIndex();
        session->_onSwipeCommit(know, QPointF(100, 200));
        session->_advanceCard();
        ASSERT_TRUE(movedOn(from));
    }

    QStringList serverAnswers() const
    {
        QStringList out;
        for (const TestAnswersPart::Answer &a : serverTests.deck("b1").answers)
            out << a.op + QLatin1Char(' ') + a.card;
        return out;
    }
};

} // namespace

TEST_F(SessionAnswersTest, AnAnswerIsQueuedWhenItIsDecidedWithTheNightFlagAndTheSession)
{
    // Offline, the answers cannot leave, so the queue can be inspected as it was filled.
    offline();
    // 20:00 already counts as night. The second answer is given at 19:59 and must not be flagged,
    // so the flag follows the clock at each decision and is not fixed when the session opens.
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(20, 0), Qt::LocalTime));
    MainModuleState &s = open("Start");
    ASSERT_TRUE(settled());
    s._onSwipeCommit(true, QPointF(10, 20));
    // Decided, not flown out yet: already in the queue.
    const QList<TestAction> queued = queue().snapshot();
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].op, "know");
    EXPECT_EQ(queued[0].cardUgid, "c1");
    EXPECT_TRUE(queued[0].isNight);
    EXPECT_EQ(queued[0].sessionId, s.sessionId());
    EXPECT_EQ(s.currentIndex(), 0);
    EXPECT_TRUE(s.swipeHintSeen());
    EXPECT_EQ(seen.sounds, QList<bool>{true});
    EXPECT_EQ(seen.stars, 1);

    // The fly-out ended before the row was written: the session stays on the card until it is.
    s._advanceCard();
    // The advance was asked for but is held back: the one unwritten answer keeps the index at 0.
    // Moving earlier could lose the answer if the app ended before the row was stored.
    EXPECT_EQ(s.currentIndex(), 0);
    EXPECT_EQ(s.unwrittenAnswers(), 1);
    ASSERT_TRUE(movedOn(0));
    EXPECT_EQ(s.currentIndex(), 1);
    EXPECT_EQ(StoreKit::query("SELECT card_ugid FROM test_action").size(), 1) << "the row was in before the move";
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(19, 59), Qt::LocalTime));
    // This one call both records the answer and asks for the advance, so no separate _advanceCard
    // follows. The queue shows the answer at once, while the index waits for its row.
    s._handleCardAction("dontknow");
    EXPECT_EQ(queuedCards(), (QStringList{"know c1", "dontknow c2"}));
    EXPECT_FALSE(queue().snapshot()[1].isNight);
    EXPECT_EQ(s.knowCount(), 1);
    EXPECT_EQ(s.dontKnowCount(), 1);
    EXPECT_EQ(s.currentIndex(), 1) << "a button answer waits for its row the same way";
    ASSERT_TRUE(movedOn(1));
    EXPECT_EQ(s.currentIndex(), 2);
    EXPECT_EQ(seen.sounds.size(), 1) << "a button answer through the card action plays nothing again";
}

TEST_F(SessionAnswersTest, OnlyTheFirstTapOnAnOptionsCardCountsAfterItsPause)
{
    struct Case {
        int tapped;
        const char *op;
    };
    // With 3 as the second argument, index 2 is answered as know and index 0 as dontknow: the
    // tapped index counts from 0.
    for (const Case c : {Case{2, "know"}, Case{0, "dontknow"}}) {
        SCOPED_TRACE(c.tapped);
        offline();
        setDeck({optionsCard("m1", 3), plainCard("c2")});
        MainModuleState &s = open("Start");
        ASSERT_TRUE(settled());
        s._handleMcqOptionTap(c.tapped, 3);
        // A second tap during the pause, on another option. If it counted, selectedOption would be
        // 1 and a second sound and star would follow.
        s._handleMcqOptionTap(1, 3);
        EXPECT_EQ(s.selectedOption(), c.tapped);
        EXPECT_TRUE(s.optionAnswered());
        EXPECT_EQ(seen.sounds, QList<bool>{c.tapped == 2});
        EXPECT_EQ(seen.choiceStars, 1);
        // 749 ms is the last moment at which nothing may be queued; the single millisecond added
        // below completes the 750. The pump gives a callback that fired too early the chance to
        // show itself.
        clock.advance(749);
        TestEnv::pump(10);
        EXPECT_TRUE(queue().snapshot().isEmpty()) << "the choice shows for 750 ms first";
        EXPECT_EQ(s.currentIndex(), 0);
        clock.advance(1);
        EXPECT_EQ(queuedCards(), QStringList{QString::fromLatin1(c.op) + " m1"});
        ASSERT_TRUE(movedOn(0));
        EXPECT_EQ(s.currentIndex(), 1);
        // The choice belongs to the card that was left, so moving on clears it; otherwise the next
        // card would open as already answered.
        EXPECT_FALSE(s.selectedOption());
        EXPECT_FALSE(s.optionAnswered());
        // The second case needs a fresh start. The session goes before the queue it feeds, then
        // the environment is reset and the user signed in again.
        session.reset();
        queue().reset();
        TestEnv::resetAll();
        TestSession::signInAt(server.baseUrl());
    }
}

TEST_F(SessionAnswersTest, TheLastAnswerStartsTheFinishOnceAndTheServersReportShows)
{
    setDeck({plainCard("c1")});
    MainModuleState &s = open("Start");
    ASSERT_TRUE(settled());
    // The deck has one card, so this answer is also the last and the finish starts without a call
    // of its own.
    swipe(false);
    EXPECT_TRUE(s.isFinishing());
    // Three more ways to move, finish or answer, all after the finish has begun. None may have an
    // effect: a second finish would show up in serverEvents, and the extra know in the sum of the
    // counts.
    s._advanceCard();
    s._handleFinish();
    s._handleCardAction("know");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !seen.reports.isEmpty(); }));
    // Waiting a little longer after the first report lets a second one appear, if there were one,
    // before they are counted.
    TestEnv::pump(50);
    EXPECT_EQ(seen.reports.size(), 1);
    // One card answered, one of them not known. The second entry is an object because the report
    // came from the server; a local report has a bare 0 there, which is how these tests tell the
    // two apart.
    EXPECT_EQ(seen.reports[0],
              (QJsonArray{QJsonObject{{"countCarryTempOne", 1}, {"countPositionOne", 1}}, QJsonObject{{"updateCount", 0}}}));
    EXPECT_TRUE(s.reportShown());
    EXPECT_EQ(serverEvents(), (QStringList{"answer:c1", "finish"}));
    EXPECT_EQ(serverTests.deck("b1").finishes, 1);
    EXPECT_EQ(s.knowCount() + s.dontKnowCount(), 1) << "nothing is recorded once the finish has started";
}

TEST_F(SessionAnswersTest, AFinishWithoutAReplyInTwoSecondsShowsTheLocalReportAndStaysQueued)
{
    offline();
    QList<QJsonObject> cards;
    for (int i = 1; i <= 7; ++i)
        cards << plainCard(QStringLiteral("c%1").arg(i));
    setDeck(cards);
    open("Start");
    ASSERT_TRUE(settled());
    // The first five cards are known and the last two are not, which gives the local report its 7
    // answers and 2 not known.
    for (int i = 0; i < 7; ++i)
        swipe(i < 5);
    // The clock is moved only once the finish is queued, so that the two seconds are measured from
    // a finish that has really started.
    ASSERT_TRUE(TestEnv::waitUntil([] { return queue().hasQueuedFinish("b1"); }));
    // 1999 ms must still show nothing; one more makes the 2000 at which the session stops waiting
    // and builds the report from its own counts.
    clock.advance(1999);
    TestEnv::pump(20);
    EXPECT_TRUE(seen.reports.isEmpty());
    clock.advance(1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !seen.reports.isEmpty(); }));
    EXPECT_EQ(seen.reports[0], (QJsonArray{QJsonObject{{"countCarryTempOne", 7}, {"countPositionOne", 2}}, 0}));
    const ReportValues values = ReportValues::read(seen.reports[0]);
    EXPECT_FALSE(values.updateCount);

    online();
    // The drain runs on its own, so the test watches the server for its effect. Seven answers and
    // the finish make 8 events, and the finish has to be last, after the answers it closes.
    Detached::start(queue().drain(), "[Test] ");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return serverTests.deck("b1").finishes == 1; }));
    EXPECT_EQ(serverEvents().size(), 8);
    EXPECT_EQ(serverEvents().last(), "finish");
    // The server's reply arrives after the local report was shown and must not open a second one.
    EXPECT_EQ(seen.reports.size(), 1);
}

TEST_F(SessionAnswersTest, AReportThatCannotBeShownEndsTheSession)
{
    // The count is a text where a number belongs, which makes the reply unreadable as a report
    // although the request itself succeeds.
    server.on("PUT", "/v1/test/finish",
              FakeServer::Response::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"countCarryTempOne", "many"}}}}}));
    setDeck({plainCard("c1")});
    MainModuleState &s = open("Start");
    ASSERT_TRUE(settled());
    DiagCapture log;
    swipe(true);
    // The queue takes only a readable report; the local one shows. A report the screen fails
    // to open ends the session the same way a wrong-shaped one would.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !seen.reports.isEmpty(); }, 8000));
    EXPECT_EQ(seen.reports[0], (QJsonArray{QJsonObject{{"countCarryTempOne", 1}, {"countPositionOne", 0}}, 0}));
    // The failure is handed in directly, as the screen would do it. The session then asks to close
    // and logs the reason it was given.
    s.reportFailed("the dialog could not open");
    EXPECT_EQ(seen.closes, QList<bool>{true});
    EXPECT_TRUE(log.contains("[MainModule] report failed: the dialog could not open"));
}

TEST_F(SessionAnswersTest, ClosingDuringAWaitLeavesNoLateCallback)
{
    // Two waits crossed with two ways of leaving. A closed session still exists and has to ignore
    // its timers; a destroyed one must have no timer left that could call into it.
    struct Case {
        const char *name;
        bool choice;  // closed in the choice's pause, else in the finish's wait
        bool destroy; // the screen goes, else it asked to close
    };
    const Case cases[] = {
        {"choice pause, closed", true, false},
        {"choice pause, screen gone", true, true},
        {"finish wait, closed", false, false},
        {"finish wait, screen gone", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        offline();
        setDeck({c.choice ? optionsCard("m1", 1) : plainCard("c1")});
        MainModuleState &s = open("Start");
        ASSERT_TRUE(settled());
        if (c.choice)
            s._handleMcqOptionTap(0, 1);
        else
            swipe(true);
        // Taken after the answer and before the leaving. In the choice cases the queue has no
        // answer yet, while in the finish cases the swipe has already put one in, so the
        // comparison is with this state and not with an empty queue.
        const QStringList before = queuedCards();
        // A copy, since the live record goes on changing. The tap or swipe has already played its
        // sound, and only later ones would be wrong.
        const Seen kept = seen;
        if (c.destroy)
            session.reset();
        else
            s.closeSession();
        // 3000 ms passes both the 750 ms pause and the 2000 ms wait, so a callback left behind in
        // either would fire here.
        clock.advance(3000);
        TestEnv::pump(50);
        EXPECT_EQ(queuedCards(), before) << "no answer, advance or finish after closing";
        EXPECT_EQ(seen.reports.size(), 0);
        // Closing tells the screen once. A session that is destroyed says nothing, as its screen
        // is already gone.
        EXPECT_EQ(seen.closes.size(), c.destroy ? 0 : 1);
        EXPECT_EQ(seen.sounds, kept.sounds);
        session.reset();
        TestEnv::resetAll();
        TestSession::signInAt(server.baseUrl());
    }
}

TEST_F(SessionAnswersTest, ColourTagsAreKeptLocallyAndSentWithTheSidesAsTheServerStoresThem)
{
    // Puts the deck among those studied with swapped sides. The colour request has to undo that
    // swap, or each tag would turn the card around on the server.
    Preferences::instance().setStringList("flipStudyBoxes", {"b1"});
    runTask(DatabaseService::instance().saveCards("b1", {plainCard("c1"), plainCard("c2"), plainCard("c3")}));
    MainModuleState &s = open("Study");
    ASSERT_TRUE(settled());
    ASSERT_EQ(s.currentCard()->value("card_top"), side("c1 back")) << "the sides are swapped on screen";

    // Reads the bodies of the card requests afresh at each call, so it can serve as a wait
    // condition.
    auto sent = [this] {
        QList<QJsonObject> out;
        for (const FakeServer::Request &r : server.requestsTo("PUT", "/v1/card"))
            out << r.json();
        return out;
    };
    s._handleColorTagChanged({"#FF5252"});
    EXPECT_EQ(CardRecord::colors(*s.currentCard()), QStringList{"#FF5252"});
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sent().size() == 1; }));
    const QJsonObject body = sent()[0];
    EXPECT_EQ(body.value("boxUgid"), "b1");
    EXPECT_EQ(body.value("cardUgid"), "c1");
    EXPECT_EQ(body.value("cardTop"), side("c1 front"));
    EXPECT_EQ(body.value("cardBottom"), side("c1 back"));
    // The tags travel as JSON text inside a string, while the server's record holds them as a real
    // list.
    EXPECT_EQ(body.value("cardColor"), R"(["#FF5252"])");
    // The five fields checked above are the whole body; an additional one would fail here.
    EXPECT_EQ(body.keys().size(), 5);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return decks.cardRecords("b1")[0].value("cardColor").toArray() == QJsonArray{"#FF5252"}; }));

    s._handleColorTagChanged({});
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent()[1].value("cardColor"), "[]");
    // Lets the work started in the background end before the stored data is read.
    TestEnv::finishDetached();
    EXPECT_EQ(decks.cardRecords("b1")[0].value("cardColor").toArray(), QJsonArray()) << "the server keeps the empty list";
    const QList<QJsonObject> local = runTask(DatabaseService::instance().getCardsForBox("b1"));
    // Reading turns the stored NULL back into an empty list, so callers get a list either way.
    EXPECT_EQ(local[0].value("cardColor"), QJsonArray());
    EXPECT_TRUE(StoreKit::query("SELECT card_color FROM card WHERE card_ugid = 'c1'").value(0).value("card_color").isNull())
        << "an empty list is stored as NULL";
}

TEST_F(SessionAnswersTest, ColourChangesToOneCardGoOneAtATimeAndTheServerEndsWithTheLast)
{
    MainModuleState &s = open("Study");
    ASSERT_TRUE(settled());
    model.setSlowDelayMs(300);
    // Only the next request gets the slow reply, which keeps the first change on its way while two
    // more are made.
    model.failNext("PUT", "/v1/card", Fault::slowReply);
    s._handleColorTagChanged({"#FF5252"});
    // The first request must have reached the server before the next change is made, otherwise it
    // would not be certain which change was in flight and which was waiting.
    ASSERT_TRUE(server.waitForRequests("PUT", "/v1/card", 1));
    s._handleColorTagChanged({"#FF5252", "#4CAF50"});
    // Each change carries the full list of tags, so this one can take the place of the waiting one
    // without losing a colour.
    s._handleColorTagChanged({"#FF5252", "#4CAF50", "#2196F3"});
    EXPECT_EQ(server.count("PUT", "/v1/card"), 1) << "the next waits for the reply";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.count("PUT", "/v1/card") == 2; }));
    TestEnv::finishDetached();
    EXPECT_EQ(server.count("PUT", "/v1/card"), 2) << "a change replaced while waiting is not sent";
    EXPECT_EQ(server.requestsTo("PUT", "/v1/card").value(1).json().value("cardColor"), R"(["#FF5252","#4CAF50","#2196F3"])");
    EXPECT_EQ(decks.cardRecords("b1")[0].value("cardColor").toArray(), (QJsonArray{"#FF5252", "#4CAF50", "#2196F3"}));
}

TEST_F(SessionAnswersTest, AFailedColourRequestKeepsTheTagsInTheSessionAndLocallyWithTheClientsToast)
{
    runTask(DatabaseService::instance().saveCards("b1", {plainCard("c1")}));
    MainModuleState &s = open("Study");
    ASSERT_TRUE(settled());
    // The request fails after the tags were already set in the session, which shows that a failure
    // does not roll them back.
    model.failNext("PUT", "/v1/card", Fault::serverError);
    DiagCapture log;
    s._handleColorTagChanged({"#9C27B0"});
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.shown.isEmpty(); }));
    TestEnv::finishDetached();
    EXPECT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown[0].icon, ToastIcon::error);
    EXPECT_EQ(CardRecord::colors(*s.currentCard()), QStringList{"#9C27B0"});
    EXPECT_EQ(runTask(DatabaseService::instance().getCardsForBox("b1"))[0].value("cardColor"), (QJsonArray{"#9C27B0"}));
    EXPECT_FALSE(decks.cardRecords("b1")[0].contains("cardColor")) << "the server keeps its old tags";
    // Counted after the background work has ended, so a late retry would have been seen.
    EXPECT_EQ(server.count("PUT", "/v1/card"), 1) << "nothing is retried or queued";
    EXPECT_TRUE(log.contains("=== [updateCardColor] ERROR ==="));
}

// A colour change waits behind the one on its way while the learner edits the card in the
// editor: it leaves with the card's sides as they are then, so the server keeps the edit.
TEST_F(SessionAnswersTest, AColourChangeThatWaitedLeavesWithTheSidesTheEditorSaved)
{
    runTask(DatabaseService::instance().saveCards("b1", {plainCard("c1"), plainCard("c2"), plainCard("c3")}));
    MainModuleState &s = open("Study");
    ASSERT_TRUE(settled());
    // Shared pointers, because the handler keeps its own copies and the test uses the gate as
    // well.
    auto gate = std::make_shared<HttpGate>();
    auto puts = std::make_shared<std::atomic<int>>(0);
    server.on("PUT", "/v1/card", [this, gate, puts](const FakeServer::Request &request) {
        // The model handles the request straight away and only the first reply is held. The server
        // therefore already has the first colour while the session still waits to hear of it.
        FakeServer::Response made = model.handle(request);
        if ((*puts)++ == 0)
            made.heldBy = gate;
        return made;
    });
    s._handleColorTagChanged({"#FF5252"});
    ASSERT_TRUE(server.waitForRequests("PUT", "/v1/card", 1));
    s._handleColorTagChanged({"#4CAF50"});

    const QJsonObject card = *s.currentCard();
    // The editor is given the sides in the server's order, not the order on screen, as it saves
    // them back under those names.
    CardEditorState editor({"b1", "math", CardRecord::serverTop(card), CardRecord::serverBottom(card), QString("c1")});
    editor.setText(CardEditorState::Side::front, "c1 front, mended");
    // The editor's save is the second card request. Its reply is not held, so it completes while
    // the first colour is still waiting for an answer.
    ASSERT_TRUE(runTask(editor.save()));
    s.reloadAfterEdit("c1");
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // The loading check comes first: the current card is looked at only when the reload is
        // over.
        return !s.isLoading() && CardSide::decode(CardRecord::top(*s.currentCard())).text == "c1 front, mended";
    }));
    // Releasing the first reply lets the second colour go. It has to leave after the reload, since
    // it takes the sides the session holds at that moment.
    gate->release();
    ASSERT_TRUE(server.waitForRequests("PUT", "/v1/card", 3));
    TestEnv::finishDetached();
    // Index 2 is the third request: first colour, the editor's save, then the colour that waited.
    const QJsonObject waited = server.requestsTo("PUT", "/v1/card").value(2).json();
    EXPECT_EQ(waited.value("cardColor"), R"(["#4CAF50"])");
    EXPECT_EQ(CardSide::decode(waited.value("cardTop").toString()).text, "c1 front, mended");
    const QJsonObject kept = decks.cardRecords("b1")[0];
    // Had the waiting change kept the sides from the time of the tap, this request would have
    // written the old text over the edit.
    EXPECT_EQ(CardSide::decode(kept.value("card_top").toString()).text, "c1 front, mended") << "the edit stays";
    EXPECT_EQ(kept.value("cardColor").toArray(), QJsonArray{"#4CAF50"});
}
