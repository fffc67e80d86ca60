// The focus state's alerts: the planned phase ends of running timers reach the native side,
// a pause takes them back, an alert about to fire is left to fire, and one the native side
// refused is tried again on the next pass.
#include "focus_kit.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

// Reads the alert ids back from the calls recorded on the native side, so a test can compare what
// was sent out with what the focus state still holds in scheduledAlerts().
class FocusAlertsTest : public FocusStateTest
{
protected:
    QStringList scheduledIds() const
    {
        QStringList out;
        for (const RecordingNativeSide::Call &c : alerts->callsOf(QStringLiteral("scheduleFocusAlert")))
            out << c.arguments.value("id").toString();
        return out;
    }
    QStringList cancelledIds() const
    {
        QStringList out;
        for (const RecordingNativeSide::Call &c : alerts->callsOf(QStringLiteral("cancelFocusAlert")))
            out << c.arguments.value("id").toString();
        return out;
    }
    // Belongs between an action on the focus state and a look at its alerts: it waits for the
    // alert work to settle and then lets the rest of the pending work run.
    void alertsDone()
    {
        runTask(focus->alertsSettled());
        settle();
    }
};

// Puts the timer into a running phase by hand, without the engine. A stopwatch gets a planned
// length of 0 because it has no end to plan for.
FocusTimer running(const char *id, FocusKind kind, int focusSeconds, qint64 startedAt)
{
    FocusTimer t = FocusTimer::create({.timerUgid = QString::fromLatin1(id), .name = QString::fromLatin1(id), .kind = kind,
                                       .focusSeconds = focusSeconds});
    t.state = FocusState::running;
    t.phaseStartedAtMs = startedAt;
    t.phasePlannedSeconds = kind == FocusKind::stopwatch ? 0 : focusSeconds;
    return t;
}

} // namespace

TEST(FocusAlertPlan, RunningTimersGetTheirComingPhaseEndsEarliestFirst)
{
    const FocusAlertTexts texts;
    FocusTimer paused = running("paused", FocusKind::countdown, 60, 0);
    paused.state = FocusState::paused;
    paused.phasePausedAtMs = 1000;
    // The pomodoro that ends last stands first in the list, so the expected order can only come
    // from sorting by time.
    const QList<FocusTimer> timers = {running("pomo", FocusKind::pomodoro, 1500, 0), running("count", FocusKind::countdown, 600, 0),
                                      running("watch", FocusKind::stopwatch, 0, 0), paused};
    const QList<FocusAlertSpec> one = planFocusAlerts(1000, 1, texts, timers);
    ASSERT_EQ(one.size(), 2) << "a stopwatch never ends and a paused timer waits";
    EXPECT_EQ(one[0].fireAtMs, 600000);
    EXPECT_EQ(one[0].body, texts.timeUp);
    EXPECT_EQ(one[1].fireAtMs, 1500000);
    EXPECT_EQ(one[1].body, texts.focusDone);
    // The id joins the timer id and the fire time, so an end that moves gets a new id and can't be
    // mistaken for the old alert.
    EXPECT_EQ(one[1].id, QStringLiteral("pomo_1500000"));

    // In the background a pomodoro's next ends follow: the break, then the next focus.
    const QList<FocusAlertSpec> three = planFocusAlerts(1000, 3, texts, {timers[0]});
    ASSERT_GE(three.size(), 2);
    // The focus ends at 1500 s and the 300 s short break follows, which makes 1800 s. The timer
    // sets no break length itself, so 300 is what create() fills in.
    EXPECT_EQ(three[1].fireAtMs, 1500000 + 300000);
    EXPECT_EQ(three[1].body, texts.breakDone);

    // Many timers: the earliest of them all.
    QList<FocusTimer> many;
    // The timers end one second apart, from 60 s to 99 s, so the fire time of the last alert kept
    // shows which ones the limit dropped. The limit must not exceed 40, or these timers can't fill
    // it.
    for (int i = 0; i < 40; ++i)
        many << running(QByteArray("t%1").replace("%1", QByteArray::number(i)).constData(), FocusKind::countdown, 60 + i, 0);
    const QList<FocusAlertSpec> capped = planFocusAlerts(1000, 3, texts, many);
    ASSERT_EQ(capped.size(), FocusAlerts::kMaxPlanned);
    EXPECT_EQ(capped.first().fireAtMs, 60000);
    EXPECT_EQ(capped.last().fireAtMs, (60 + FocusAlerts::kMaxPlanned - 1) * 1000);
}

TEST_F(FocusAlertsTest, AStartSchedulesItsEndAPauseCancelsItAndOneAboutToFireIsLeftToFire)
{
    make();
    const FocusTimer t = created(QStringLiteral("Alarm"), {.kind = FocusKind::countdown, .focusSeconds = 600});
    runTask(focus->start(t.timerUgid));
    alertsDone();
    const qint64 end = clock.now().toMSecsSinceEpoch() + 600000;
    ASSERT_EQ(focus->scheduledAlerts().size(), 1);
    // Taken as a copy because the pause below empties the map it comes from.
    const FocusAlertSpec spec = focus->scheduledAlerts().begin().value();
    EXPECT_EQ(spec.fireAtMs, end) << "at the wall-clock end";
    EXPECT_TRUE(scheduledIds().contains(spec.id));

    runTask(focus->pause(t.timerUgid));
    alertsDone();
    EXPECT_TRUE(cancelledIds().contains(spec.id));
    EXPECT_TRUE(focus->scheduledAlerts().isEmpty());

    runTask(focus->resume(t.timerUgid));
    alertsDone();
    ASSERT_EQ(focus->scheduledAlerts().size(), 1);
    const FocusAlertSpec again = focus->scheduledAlerts().begin().value();
    // Moves the clock to 1500 ms before the resumed alert fires.
    advance(again.fireAtMs - clock.now().toMSecsSinceEpoch() - 1500);
    // The earlier pause has already cancelled one alert, so the check is that the count doesn't
    // grow rather than that it is zero.
    const int cancelsBefore = int(cancelledIds().size());
    runTask(focus->stop(t.timerUgid));
    alertsDone();
    EXPECT_EQ(cancelledIds().size(), cancelsBefore) << "1.5 s before it fires, within the grace: it is left to fire";
}

TEST_F(FocusAlertsTest, AnAlertTheNativeSideRefusedIsForgottenAndTriedAgainOnTheNextPass)
{
    make();
    alerts->failing.insert(QStringLiteral("scheduleFocusAlert"), QStringLiteral("unavailable"));
    const FocusTimer t = created(QStringLiteral("Refused"), {.kind = FocusKind::countdown, .focusSeconds = 600});
    runTask(focus->start(t.timerUgid));
    alertsDone();
    // The refused call is still recorded, so one id was sent although nothing is held as
    // scheduled.
    EXPECT_EQ(scheduledIds().size(), 1);
    EXPECT_TRUE(focus->scheduledAlerts().isEmpty()) << "not kept as scheduled";

    alerts->failing.clear();
    // Setting an extra alert is what brings about the next pass. It lies an hour ahead, well after
    // the countdown's end at 600 s.
    focus->setExtraAlerts({FocusAlertSpec{QStringLiteral("goal_x"), clock.now().toMSecsSinceEpoch() + 3600000, QStringLiteral("Goal"),
                                          QStringLiteral("Body"), FocusAlertKind::goal}});
    alertsDone();
    // The end of the countdown hasn't moved, so the second try carries the same id as the first.
    EXPECT_EQ(scheduledIds().count(scheduledIds().first()), 2) << "the refused alarm went again";
    EXPECT_EQ(focus->scheduledAlerts().size(), 2);
}
