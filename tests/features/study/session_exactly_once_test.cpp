// Offline first: whatever the connection does while a test runs, the server ends holding each
// answer once and the test's finish once, after them.
#include "session_kit.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace SessionKit;
using Fault = ServerModel::Fault;

namespace {

struct Case {
    const char *name;
    const char *prefix;
    Fault fault;
    int count;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class SessionExactlyOnceTest : public SessionTest, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        setDeck({plainCard("c1"), plainCard("c2"), optionsCard("m3", 1), plainCard("c4"), plainCard("c5")});
        model.setRetryAfterSeconds(1);
        model.setTimeoutDelayMs(300);
    }

    // Until the queue has delivered everything, as the connection monitor's calls would.
    bool delivered()
    {
        return advanceUntil([] {
            if (queue().snapshot().isEmpty())
                return true;
            Detached::start(queue().drain(), "[Test] ");
            return false;
        }, 1000, 300);
    }
};

} // namespace

TEST_P(SessionExactlyOnceTest, EveryAnswerAndTheFinishReachTheServerOnce)
{
    const Case &c = GetParam();
    model.failNext("PUT", c.prefix, c.fault, c.count);

    MainModuleState &s = open("Start");
    ASSERT_TRUE(settled());
    ASSERT_EQ(ugids(s.cards()), (QStringList{"c1", "c2", "m3", "c4", "c5"}));
    // A drag, a key, a choice, a button.
    s._onSwipeCommit(true, QPointF(5, 5));
    s._advanceCard();
    ASSERT_TRUE(movedOn(0));
    ASSERT_EQ(s._handleKeyEvent(Qt::Key_Left), SessionKeys::Action::swipeDontKnow);
    s._onSwipeCommit(false, QPointF(5, 5));
    s._advanceCard();
    ASSERT_TRUE(movedOn(1));
    EXPECT_EQ(s._handleKeyEvent(Qt::Key_Right), SessionKeys::Action::notHandled) << "an options card takes no keys";
    s._handleMcqOptionTap(0, 1);
    clock.advance(750);
    ASSERT_TRUE(movedOn(2));
    ASSERT_EQ(s.currentIndex(), 3);
    s._onSwipeCommit(true, QPointF(5, 5));
    s._advanceCard();
    ASSERT_TRUE(movedOn(3));
    // The last card is decided and the screen closes while it flies out.
    s._onSwipeCommit(false, QPointF(5, 5));
    session.reset();

    // Opened again, the test has nothing left and finishes.
    MainModuleState &again = open("Start");
    ASSERT_TRUE(advanceUntil([&] { return again.isClosed() || again.reportShown(); }));
    ASSERT_TRUE(delivered());

    const TestAnswersPart::Deck d = serverTests.deck("b1");
    QMap<QString, int> answers;
    for (const TestAnswersPart::Answer &a : d.answers)
        ++answers[a.card + QLatin1Char(' ') + a.op];
    EXPECT_EQ(answers, (QMap<QString, int>{{"c1 know", 1}, {"c2 dontknow", 1}, {"m3 know", 1}, {"c4 know", 1}, {"c5 dontknow", 1}}));
    EXPECT_EQ(d.finishes, 1);
    EXPECT_GT(model.faultsInjected(), 0);
    EXPECT_EQ(d.events.value(d.events.size() - 1), "finish") << "the finish comes after every answer";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SessionExactlyOnceTest,
    ::testing::Values(Case{"AnswerRepliesLostAfterApply", "/v1/test/card/", Fault::replyLostAfterApply, 3},
                      Case{"AnswersMeet503", "/v1/test/card/", Fault::serverError, 3},
                      Case{"ConnectionDropsMidTest", "/v1/test/", Fault::dropped, 4},
                      Case{"AnswersTimeOutBeforeApply", "/v1/test/card/", Fault::timeoutBeforeApply, 2},
                      Case{"FinishReplyLostAfterApply", "/v1/test/finish", Fault::replyLostAfterApply, 1},
                      Case{"FinishMeets503", "/v1/test/finish", Fault::serverError, 2}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
