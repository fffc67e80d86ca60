// The focus state's clock: it ticks on whole seconds only while a view watches a running timer
// in the foreground, a phase end with no view is caught 20 ms late by one timer, a machine that
// slept through phases records them all in one commit, and the screen is kept on only while
// asked, shown and running.
#include "focus_kit.h"

#include "platform/app_lifecycle.h"
#include "support/qt_printers.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

// The tests move the kit's fake clock by hand, so the limits they check are exact to the
// millisecond and no real time is waited for. A state must be made with make() before `focus` is
// used.
class FocusTickerTest : public FocusStateTest
{
};

} // namespace

TEST_F(FocusTickerTest, TicksRunOnWholeSecondsOnlyWhileAViewWatchesARunningTimerInTheForeground)
{
    // Puts the clock 250 ms past a whole second: at 900 ms past, for example, it moves by 250 -
    // 900 = -650 ms. The first tick is then due 750 ms on, and the steps of 749 and 1 below stand
    // on either side of it.
    clock.setNow(clock.now().addMSecs(250 - clock.now().toMSecsSinceEpoch() % 1000));
    make();
    QObject view;
    const FocusTimer t = created(QStringLiteral("Tick"));
    focus->attachTicker(&view);
    EXPECT_FALSE(focus->isTicking()) << "nothing runs";
    runTask(focus->start(t.timerUgid));
    ASSERT_TRUE(focus->isTicking());
    QList<qint64> ticks;
    QObject::connect(focus.get(), &FocusProvider::nowChanged, &view, [&ticks](qint64 ms) { ticks << ms; });
    const qint64 startedAt = clock.now().toMSecsSinceEpoch();
    clock.advance(749);
    EXPECT_TRUE(ticks.isEmpty());
    clock.advance(1);
    ASSERT_EQ(ticks.size(), 1) << "the first tick on the next whole second, 750 ms later";
    EXPECT_EQ(ticks[0] - startedAt, 750);
    EXPECT_EQ(ticks[0] % 1000, 0);

    // The view stays attached from here to detachTicker(), so the two lifecycle changes alone stop
    // the ticks and bring them back.
    focus->didChangeAppLifecycleState(AppLifecycleState::hidden);
    EXPECT_FALSE(focus->isTicking()) << "the background stops the ticks";
    focus->didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_TRUE(focus->isTicking());
    focus->detachTicker(&view);
    EXPECT_FALSE(focus->isTicking()) << "no view, no ticks";
    EXPECT_TRUE(focus->boundaryArmed()) << "the phase end is still watched";
}

TEST_F(FocusTickerTest, WithNoViewAPhaseEndIsCaughtTwentyMillisecondsLateByOneTimer)
{
    make();
    const FocusTimer t = created(QStringLiteral("End"), {.kind = FocusKind::countdown, .focusSeconds = 60, .start = true});
    EXPECT_FALSE(focus->isTicking());
    // The end is reckoned from the phase's recorded start plus the 60 s of the countdown, so time
    // that passed while the timer was being created cannot shift the two limits below.
    const qint64 end = now(t.timerUgid).phaseStartedAtMs.value() + 60000;
    // This stops 19 ms after the end, where the timer must still run; the one millisecond that
    // follows makes it 20.
    clock.advance(end - clock.now().toMSecsSinceEpoch() + 19);
    EXPECT_EQ(now(t.timerUgid).state, FocusState::running);
    clock.advance(1);
    settle();
    EXPECT_EQ(now(t.timerUgid).state, FocusState::idle);
    // After settle() the session may still be queued or may have reached the server. The sum of 1
    // accepts either, and still fails if it was lost or recorded twice.
    ASSERT_EQ(focus->pendingSessions().size() + serverSessions().size(), 1);
    EXPECT_FALSE(focus->boundaryArmed()) << "nothing left to wait for";
}

TEST_F(FocusTickerTest, ASleepThroughTwoPhasesRecordsBothInOneCommit)
{
    make();
    const FocusTimer t = created(QStringLiteral("Sleep"), {.kind = FocusKind::pomodoro, .start = true});
    int changes = 0;
    QObject::connect(focus.get(), &FocusProvider::changed, focus.get(), [&changes] { ++changes; });
    QList<FocusSession> seen;
    QObject::connect(focus.get(), &FocusProvider::sessionRecorded, focus.get(), [&seen](const FocusSession &s) { seen << s; });
    // 25 minutes of focus and the 5 of its break pass while the machine sleeps.
    clock.setNow(clock.now().addMSecs(31 * kMinute));
    // The clock stands one minute past the 30 that both phases take, so both ends are in the past
    // when the state is told of the wake-up.
    focus->onSystemResumed();
    EXPECT_EQ(changes, 1) << "one commit";
    ASSERT_GE(seen.size(), 1);
    QList<FocusPhase> phases;
    // The timer has no label, so a recorded phase may be held until one is chosen. Joining the two
    // lists finds it in either place.
    for (const FocusSession &s : focus->pendingSessions() + focus->heldSessions())
        phases << s.phase;
    EXPECT_TRUE(phases.contains(FocusPhase::focus) && phases.contains(FocusPhase::shortBreak)) << "both phases recorded";
    EXPECT_EQ(now(t.timerUgid).phase, FocusPhase::focus) << "the next focus waits for the learner";
}

TEST_F(FocusTickerTest, TheScreenStaysOnOnlyWhileAskedShownAndRunningInTheForeground)
{
    make();
    const FocusTimer t = created(QStringLiteral("Awake"));
    focus->setKeepScreenOn(true);
    focus->setFocusScreenVisible(true);
    EXPECT_FALSE(focus->wakelockOn()) << "nothing runs";
    runTask(focus->start(t.timerUgid));
    EXPECT_TRUE(focus->wakelockOn());
    focus->didChangeAppLifecycleState(AppLifecycleState::paused);
    EXPECT_FALSE(focus->wakelockOn()) << "the background lets it go";
    focus->didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_TRUE(focus->wakelockOn());
    focus->setFocusScreenVisible(false);
    EXPECT_FALSE(focus->wakelockOn());
    // The screen is shown again first, so that the withdrawn wish is the one condition missing at
    // the next check.
    focus->setFocusScreenVisible(true);
    focus->setKeepScreenOn(false);
    EXPECT_FALSE(focus->wakelockOn());
    restart();
    EXPECT_FALSE(focus->keepScreenOn()) << "the choice is stored";
}
