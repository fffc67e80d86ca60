// The focus state: recorded sessions, sessions held for a label, and labels.
#include "focus_kit.h"

#include "platform/preferences.h"
#include "support/qt_printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

class FocusSessionsTest : public FocusStateTest
{
protected:
    // Creates a label and returns a copy with its stamp at that moment, which tests later compare
    // with the stored label. If creation fails, the failure is recorded and an empty label is
    // returned, so the missing value is not dereferenced.
    FocusLabel label(const QString &name)
    {
        const std::optional<FocusLabel> l = runTask(focus->createLabel(name));
        EXPECT_TRUE(l);
        return l.value_or(FocusLabel{});
    }
    // Reads the activity preference, a JSON object with one member per date, for the current day
    // of the test clock. A missing preference or a missing day counts as not active.
    bool todayIsActive() const
    {
        const QJsonObject days = QJsonDocument::fromJson(
            Preferences::instance().getString(QStringLiteral("user_activity_streak")).value_or(QString()).toUtf8()).object();
        return days.value(clock.now().date().toString(QStringLiteral("yyyy-MM-dd"))).toBool();
    }
    // The clock jumps without the timers that were due firing: a machine that slept.
    void sleepFor(qint64 ms) { clock.setNow(clock.now().addMSecs(ms)); }
};

} // namespace

TEST_F(FocusSessionsTest, AStopWithoutALabelHoldsFocusTimeFromTenSecondsOn)
{
    make();
    const FocusTimer t = created(QStringLiteral("Ask me"));
    runTask(focus->start(t.timerUgid));
    // Nine seconds lie just below the limit, so the time is discarded: it is neither held nor
    // recorded. The second run lasts exactly ten seconds and is held, so the limit itself counts.
    advance(9000);
    EXPECT_EQ(runTask(focus->stopAndAsk(t.timerUgid)), std::nullopt);
    EXPECT_TRUE(focus->heldSessions().isEmpty());
    EXPECT_TRUE(focus->pendingSessions().isEmpty()) << "nine seconds make no session at all";

    runTask(focus->start(t.timerUgid));
    advance(10000);
    const std::optional<FocusUnfiled> unfiled = runTask(focus->stopAndAsk(t.timerUgid));
    ASSERT_TRUE(unfiled);
    EXPECT_EQ(unfiled->sessions.size(), 1);
    EXPECT_TRUE(focus->isUnfiled(*unfiled));
    EXPECT_TRUE(focus->pendingSessions().isEmpty());
    settle();
    EXPECT_TRUE(serverSessions().isEmpty()) << "held time is not sent";

    const FocusLabel math = label(QStringLiteral("Math"));
    // Filing moves the session from the held list to the pending one and gives it the label. It
    // also counts as a use of the label, which gets a newer stamp and goes dirty.
    focus->fileUnfiled(*unfiled, math.labelUgid);
    EXPECT_FALSE(focus->isUnfiled(*unfiled));
    ASSERT_EQ(focus->pendingSessions().size(), 1);
    EXPECT_EQ(focus->pendingSessions()[0].labelUgid, math.labelUgid);
    EXPECT_GT(focus->labelById(math.labelUgid)->clientUpdatedAtMs, math.clientUpdatedAtMs) << "marked used";
    EXPECT_TRUE(focus->labelCache().dirty.contains(math.labelUgid));
    // This second call passes no label. It must neither add another session nor find the one
    // already filed.
    focus->fileUnfiled(*unfiled);
    EXPECT_EQ(focus->pendingSessions().size(), 1) << "filing twice finds nothing left";
}

TEST_F(FocusSessionsTest, ARunLabelFilesTheStopAndABreakOfTheSameStopIsRecordedAtOnce)
{
    make();
    const FocusLabel math = label(QStringLiteral("Math"));
    const FocusTimer labelled = created(QStringLiteral("Labelled"));
    runTask(focus->setTimerLabel(labelled.timerUgid, math.labelUgid));
    runTask(focus->start(labelled.timerUgid));
    advance(kMinute);
    // The timer already has a label, so there is nothing to ask: the result is empty and the
    // session goes straight to the pending list.
    EXPECT_EQ(runTask(focus->stopAndAsk(labelled.timerUgid)), std::nullopt);
    ASSERT_EQ(focus->pendingSessions().size(), 1);
    EXPECT_EQ(focus->pendingSessions()[0].labelUgid, math.labelUgid);
    EXPECT_EQ(now(labelled.timerUgid).runLabelUgid, std::nullopt) << "the run ended, its label stays with the session";

    const FocusTimer plain = created(QStringLiteral("Plain"));
    runTask(focus->start(plain.timerUgid));
    sleepFor(27 * kMinute); // the focus phase ended two minutes into the break it started
    // No timer fired during the sleep, so the stop must first catch up on the focus phase that
    // ended after 25 minutes. That phase is complete but has no label, so it is held. The 2
    // minutes of break need no label and are recorded at once as 120 seconds.
    const std::optional<FocusUnfiled> unfiled = runTask(focus->stopAndAsk(plain.timerUgid));
    ASSERT_TRUE(unfiled);
    ASSERT_EQ(unfiled->sessions.size(), 1);
    EXPECT_EQ(unfiled->sessions[0].phase, FocusPhase::focus);
    EXPECT_TRUE(unfiled->sessions[0].completed);
    const FocusSession last = focus->pendingSessions().last();
    EXPECT_EQ(last.phase, FocusPhase::shortBreak);
    EXPECT_EQ(last.elapsedSeconds, 120);
}

TEST_F(FocusSessionsTest, HeldTimeIsFiledWithoutALabelTenMinutesAfterEachWasHeld)
{
    make();
    const FocusTimer a = created(QStringLiteral("A"));
    const FocusTimer b = created(QStringLiteral("B"));
    runTask(focus->start(a.timerUgid));
    runTask(focus->start(b.timerUgid));
    // A is stopped and held at minute 1, B at minute 4. Each waits ten minutes on its own, so A is
    // filed at minute 11 and B at minute 14.
    advance(kMinute);
    const std::optional<FocusUnfiled> first = runTask(focus->stopAndAsk(a.timerUgid));
    advance(3 * kMinute);
    const std::optional<FocusUnfiled> second = runTask(focus->stopAndAsk(b.timerUgid));
    ASSERT_TRUE(first && second);
    // This stops one millisecond short of A's ten minutes, and the next step reaches them exactly.
    // B has then waited only seven.
    advance(7 * kMinute - 1);
    EXPECT_TRUE(focus->isUnfiled(*first));
    advance(1);
    EXPECT_FALSE(focus->isUnfiled(*first));
    EXPECT_TRUE(focus->isUnfiled(*second));
    // A filed session is first pending and then on the server. The sum counts it wherever it is at
    // this moment.
    ASSERT_EQ(focus->pendingSessions().size() + serverSessions().size(), 1);
    advance(3 * kMinute);
    EXPECT_FALSE(focus->isUnfiled(*second));
    advance(2000);
    EXPECT_EQ(serverSessions().size(), 2);
    for (const QJsonObject &s : serverSessions())
        EXPECT_FALSE(s.contains("label_ugid"));
}

TEST_F(FocusSessionsTest, ACompletedFocusOfFiveMinutesMakesTheDayActive)
{
    make();
    const FocusTimer shortOne = created(QStringLiteral("Short"), {.kind = FocusKind::countdown, .focusSeconds = 120, .start = true});
    advance(2 * kMinute + 100);
    // Without this check, a day that is not active could simply mean that no session was recorded.
    // The two-minute session exists but is too short to count.
    ASSERT_EQ(focus->pendingSessions().size() + serverSessions().size(), 1);
    settle();
    EXPECT_FALSE(todayIsActive());
    created(QStringLiteral("Long"), {.kind = FocusKind::countdown, .focusSeconds = 1500, .start = true});
    // The extra 100 ms take the clock past the end of the 1500 seconds, so the countdown completes
    // by itself and is not stopped early.
    advance(25 * kMinute + 100);
    settle();
    EXPECT_TRUE(todayIsActive());
    Q_UNUSED(shortOne);
}

TEST_F(FocusSessionsTest, TwoLabelsUsedInOneStepEachGetTheirStampAndGoDirty)
{
    make();
    const FocusLabel math = label(QStringLiteral("Math"));
    const FocusLabel art = label(QStringLiteral("Art"));
    // Two seconds let the new labels reach the server. The dirty set is then empty, so marks found
    // later must come from using the labels.
    advance(2000);
    ASSERT_TRUE(focus->labelCache().dirty.isEmpty());
    const FocusTimer a = created(QStringLiteral("A"), {.kind = FocusKind::countdown, .focusSeconds = 60});
    const FocusTimer b = created(QStringLiteral("B"), {.kind = FocusKind::countdown, .focusSeconds = 60});
    runTask(focus->setTimerLabel(a.timerUgid, math.labelUgid));
    runTask(focus->setTimerLabel(b.timerUgid, art.labelUgid));
    runTask(focus->start(a.timerUgid));
    runTask(focus->start(b.timerUgid));
    // Both countdowns of 60 seconds end during the sleep without their timers firing. The resume
    // call then has to handle both in one pass.
    sleepFor(2 * kMinute);
    focus->onSystemResumed();
    ASSERT_EQ(focus->pendingSessions().size(), 2) << "both ends in one catch-up";
    EXPECT_TRUE(focus->labelCache().dirty.contains(math.labelUgid));
    EXPECT_TRUE(focus->labelCache().dirty.contains(art.labelUgid));
    const qint64 mathStamp = focus->labelById(math.labelUgid)->clientUpdatedAtMs;
    const qint64 artStamp = focus->labelById(art.labelUgid)->clientUpdatedAtMs;
    // Both stamps are checked because an update that started from the label list as it was before
    // the other one would lose the first stamp.
    EXPECT_GT(mathStamp, math.clientUpdatedAtMs);
    EXPECT_GT(artStamp, art.clientUpdatedAtMs);
}

TEST_F(FocusSessionsTest, DeletingALabelClearsItFromEveryTimerThatRanUnderIt)
{
    make();
    const FocusLabel math = label(QStringLiteral("Math"));
    const FocusTimer a = created(QStringLiteral("A"));
    const FocusTimer b = created(QStringLiteral("B"));
    runTask(focus->setTimerLabel(a.timerUgid, math.labelUgid));
    runTask(focus->setTimerLabel(b.timerUgid, math.labelUgid));
    EXPECT_EQ(focus->labelOf(a.timerUgid)->name, QStringLiteral("Math"));
    // Once the timers have been sent nothing is dirty, so the marks checked after the deletion can
    // only come from the deletion.
    advance(2000);
    ASSERT_TRUE(focus->cache().dirty.isEmpty());
    runTask(focus->deleteLabel(math.labelUgid));
    EXPECT_EQ(focus->labelById(math.labelUgid), std::nullopt);
    // The label is already gone locally, but its id stays in the list of deletes so that the
    // server can be told. Two seconds later it is gone there too.
    EXPECT_TRUE(focus->labelCache().deletes.contains(math.labelUgid));
    EXPECT_EQ(now(a.timerUgid).runLabelUgid, std::nullopt);
    EXPECT_EQ(now(b.timerUgid).runLabelUgid, std::nullopt);
    EXPECT_TRUE(focus->cache().dirty.contains(a.timerUgid) && focus->cache().dirty.contains(b.timerUgid));
    advance(2000);
    EXPECT_TRUE(part.labels(kAccount).isEmpty());

    // A label id that names nothing changes nothing.
    const qint64 stamp = now(a.timerUgid).clientUpdatedAtMs;
    // The deletion that last changed this timer lies two seconds back on the test clock, so any
    // write here would show as a newer stamp.
    runTask(focus->setTimerLabel(a.timerUgid, QStringLiteral("label-gone-0001")));
    EXPECT_EQ(now(a.timerUgid).clientUpdatedAtMs, stamp);
}

TEST_F(FocusSessionsTest, EveryNewSessionIsPublishedOnce)
{
    make();
    QStringList seen;
    QObject::connect(focus.get(), &FocusProvider::sessionRecorded, focus.get(),
                     [&seen](const FocusSession &s) { seen << s.sessionUgid; });
    const FocusTimer t = created(QStringLiteral("Told"));
    runTask(focus->start(t.timerUgid));
    advance(kMinute);
    const std::optional<FocusUnfiled> unfiled = runTask(focus->stopAndAsk(t.timerUgid));
    ASSERT_TRUE(unfiled);
    EXPECT_EQ(seen.size(), 1) << "held";
    // Filing emits the signal again for time already announced when it was held. The number of
    // signals is therefore not the number of sessions.
    focus->fileUnfiled(*unfiled);
    EXPECT_EQ(seen.size(), 2) << "filed";
    focus->fileUnfiled(*unfiled);
    EXPECT_EQ(seen.size(), 2);
}
