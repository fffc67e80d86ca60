// The focus state: loading, the commit path and the timer operations.
#include "focus_kit.h"

#include "services/session.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/session_token.h"

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

// Drives a whole focus state through its public operations and checks the result in three places:
// the state's own lists and cache marks, the model server's records, and the store as a restarted
// state reads it. A commit marks a timer dirty at once, but the sync goes out after a delay on the
// test clock, so tests look at marks and pending sessions before advance() and at the server after
// it. Each test makes its own state, since some need to sign out or change accounts before
// loading.
class FocusProviderTest : public FocusStateTest
{
};

} // namespace

TEST_F(FocusProviderTest, InitializeLoadsOnceAndSignedOutLoadsNothingUntilASignIn)
{
    // make() is not used here, as the session has to be gone before the state first tries to load.
    Session::clear();
    focus = std::make_unique<FocusProvider>();
    runTask(focus->initialize());
    EXPECT_FALSE(focus->loaded());
    EXPECT_EQ(runTask(focus->createTimer({}, QStringLiteral("Nope"))), std::nullopt) << "nothing to add to while signed out";

    signIn();
    // Both calls start before either is waited for, so the second meets a load that is still under
    // way and has to share it.
    auto first = RunTask::startTask(focus->initialize());
    auto second = RunTask::startTask(focus->initialize());
    ASSERT_TRUE(RunTask::waitFor(first) && RunTask::waitFor(second));
    EXPECT_TRUE(focus->loaded());
    settle();
    EXPECT_EQ(server.count("POST", "/v1/timer/sync"), 1) << "one load, one sync at its end";
}

TEST_F(FocusProviderTest, ANewTimerIsNamedStampedOrderedAndSent)
{
    make();
    RecordingToasts toasts;
    const FocusTimer first = created(QStringLiteral("  "));
    EXPECT_EQ(first.name, QStringLiteral("Focus")) << "the localised focus phase name";
    EXPECT_EQ(first.sortOrder, 1024);
    EXPECT_TRUE(FocusLimits::isId(first.timerUgid));
    EXPECT_TRUE(focus->cache().dirty.contains(first.timerUgid));
    const FocusTimer second = created(QStringLiteral("Two"));
    EXPECT_EQ(second.sortOrder, 2048);

    FocusTimer high = second;
    // One step of 1024 from 999,000 would give 1,000,024, so the next timer's order is held at
    // 1,000,000.
    high.sortOrder = 1000000 - 1000;
    runTask(focus->updateTimer(high));
    EXPECT_EQ(created(QStringLiteral("Three")).sortOrder, 1000000) << "never past the highest order";

    // Long enough on the test clock for the delayed sync to go out and its reply to clear the
    // dirty marks.
    advance(1500);
    EXPECT_EQ(namesOf(focus->timers()), (QStringList{"Focus", "Two", "Three"}));
    EXPECT_EQ(idsOf(serverTimers(), "timer_ugid"), idsOf(focus->timers()));
    EXPECT_TRUE(focus->cache().dirty.isEmpty()) << "acknowledged";
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(FocusProviderTest, TheHundredthTimerIsTheLastAndTheLimitToastShowsOnce)
{
    make();
    for (int i = 0; i < 100; ++i)
        created(QStringLiteral("T%1").arg(i));
    RecordingToasts toasts;
    EXPECT_FALSE(focus->canCreateTimer());
    EXPECT_EQ(runTask(focus->createTimer({}, QStringLiteral("One more"))), std::nullopt);
    EXPECT_EQ(runTask(focus->createTimer({}, QStringLiteral("And another"))), std::nullopt);
    // An id the list does not hold, so restoring it would add a 101st timer and meets the same
    // limit as creating one. Three refusals in a row still leave one toast.
    FocusTimer stranger = FocusTimer::create({.timerUgid = "timer-stranger", .name = "Back"});
    EXPECT_FALSE(runTask(focus->restoreTimer(stranger)));
    EXPECT_EQ(toasts.texts(), QStringList{"You can have up to 100 timers."});
    EXPECT_EQ(toasts.shown.value(0).icon, ToastIcon::timerOff);
}

TEST_F(FocusProviderTest, ACommitThatChangesNothingKeepsStampsAndMarksButStillRecords)
{
    make();
    const FocusTimer t = created(QStringLiteral("Same"));
    // Gets the creation acknowledged, so a mark or request seen later can come from nothing but
    // the two calls below.
    advance(2000);
    ASSERT_TRUE(focus->cache().dirty.isEmpty());
    const int revision = focus->labelRevision();
    const qint64 requests = server.count("POST", "/v1/timer/sync");
    runTask(focus->updateTimer(now(t.timerUgid)));
    runTask(focus->stop(t.timerUgid));
    EXPECT_EQ(now(t.timerUgid).clientUpdatedAtMs, t.clientUpdatedAtMs);
    EXPECT_TRUE(focus->cache().dirty.isEmpty());
    EXPECT_EQ(focus->labelRevision(), revision);
    advance(2000);
    // The update and the stop both fall within one delay and share a single request.
    EXPECT_EQ(server.count("POST", "/v1/timer/sync"), requests + 1) << "a stop still schedules a round";
}

TEST_F(FocusProviderTest, TwoChangesInOneMillisecondGetTwoStamps)
{
    make();
    const FocusTimer t = created(QStringLiteral("Quick"));
    // The test clock stands still between these calls, so start and pause read the same time; the
    // second stamp has to come from the first plus one.
    runTask(focus->start(t.timerUgid));
    const qint64 afterStart = now(t.timerUgid).clientUpdatedAtMs;
    runTask(focus->pause(t.timerUgid));
    EXPECT_EQ(now(t.timerUgid).clientUpdatedAtMs, afterStart + 1);
    EXPECT_GE(afterStart, t.clientUpdatedAtMs + 1);
}

TEST_F(FocusProviderTest, ALowerSortOrderMovesATimerFirstAndTiesKeepTheirPlaces)
{
    make();
    const FocusTimer a = created(QStringLiteral("A"));
    const FocusTimer b = created(QStringLiteral("B"));
    const FocusTimer c = created(QStringLiteral("C"));
    FocusTimer moved = now(c.timerUgid);
    // The orders were 1024, 2048 and 3072. C now ties with A at 1024, and A stays ahead because it
    // already stood before C.
    moved.sortOrder = 1024;
    runTask(focus->updateTimer(moved));
    EXPECT_EQ(namesOf(focus->timers()), (QStringList{"A", "C", "B"}));
    moved.sortOrder = 1;
    runTask(focus->updateTimer(moved));
    EXPECT_EQ(namesOf(focus->timers()), (QStringList{"C", "A", "B"}));
    Q_UNUSED(a);
    Q_UNUSED(b);
}

TEST_F(FocusProviderTest, EditingAKindStopsTheRunAndRecordsItsSpan)
{
    make();
    const FocusTimer t = created(QStringLiteral("Switch"));
    runTask(focus->start(t.timerUgid));
    advance(2 * kMinute);
    FocusTimer stopwatch = now(t.timerUgid);
    stopwatch.kind = FocusKind::stopwatch;
    runTask(focus->updateTimer(stopwatch));
    const FocusTimer after = now(t.timerUgid);
    EXPECT_EQ(after.state, FocusState::idle);
    EXPECT_EQ(after.phase, FocusPhase::focus);
    EXPECT_EQ(after.round, 1);
    EXPECT_EQ(after.phasePlannedSeconds, 0);
    // Read before the clock moves again, while the span is still waiting to be sent.
    ASSERT_EQ(focus->pendingSessions().size(), 1);
    EXPECT_EQ(focus->pendingSessions()[0].elapsedSeconds, 120);
    EXPECT_FALSE(focus->pendingSessions()[0].completed);

    // The length of a running phase stays what it was; an idle timer takes the new one at once.
    FocusTimer running = created(QStringLiteral("Length"));
    runTask(focus->start(running.timerUgid));
    // Read again after the start, so the edit is made to the running timer and not to the idle
    // copy from its creation.
    running = now(running.timerUgid);
    running.focusSeconds = 600;
    runTask(focus->updateTimer(running));
    EXPECT_EQ(now(running.timerUgid).phasePlannedSeconds, 1500);
    FocusTimer idle = now(t.timerUgid);
    idle.kind = FocusKind::countdown;
    idle.focusSeconds = 90;
    runTask(focus->updateTimer(idle));
    EXPECT_EQ(now(t.timerUgid).phasePlannedSeconds, 90);
}

TEST_F(FocusProviderTest, DeletingARunningTimerRecordsItsLabelledSpanAndRestoringBringsItBack)
{
    make();
    const std::optional<FocusLabel> label = runTask(focus->createLabel(QStringLiteral("Math")));
    ASSERT_TRUE(label);
    const FocusTimer t = created(QStringLiteral("Doomed"));
    // The label is set before the start, so the run carries it and the session cut short by the
    // delete can be filed under it.
    runTask(focus->setTimerLabel(t.timerUgid, label->labelUgid));
    runTask(focus->start(t.timerUgid));
    advance(kMinute);
    const std::optional<FocusTimer> removed = runTask(focus->deleteTimer(t.timerUgid));
    ASSERT_TRUE(removed);
    // The returned copy is what an undo hands back, so it comes out stopped and without the run's
    // label; restoring it does not resume the run.
    EXPECT_EQ(removed->state, FocusState::idle);
    EXPECT_EQ(removed->runLabelUgid, std::nullopt);
    EXPECT_FALSE(focus->timerById(t.timerUgid));
    EXPECT_TRUE(focus->cache().deletes.contains(t.timerUgid));
    ASSERT_EQ(focus->pendingSessions().size(), 1);
    EXPECT_EQ(focus->pendingSessions()[0].labelUgid, label->labelUgid);
    EXPECT_EQ(runTask(focus->deleteTimer(t.timerUgid)), std::nullopt);

    EXPECT_TRUE(runTask(focus->restoreTimer(*removed)));
    // Restoring moves the id from the pending deletes to the dirty set, so the next sync sends the
    // timer and not its removal.
    EXPECT_TRUE(focus->cache().dirty.contains(t.timerUgid));
    EXPECT_FALSE(focus->cache().deletes.contains(t.timerUgid));
    const qint64 stamp = now(t.timerUgid).clientUpdatedAtMs;
    EXPECT_TRUE(runTask(focus->restoreTimer(*removed))) << "already back";
    EXPECT_EQ(now(t.timerUgid).clientUpdatedAtMs, stamp);
}

TEST_F(FocusProviderTest, StartAsksForPermissionOnceAcrossRestarts)
{
    make();
    const FocusTimer t = created(QStringLiteral("Ask"));
    runTask(focus->start(t.timerUgid));
    // Starting a timer that already runs must not ask again either.
    runTask(focus->start(t.timerUgid));
    settle();
    EXPECT_EQ(alerts->callsOf("requestPermission").size(), 1);
    restart();
    // The timer was still running when the state was restarted, so it is stopped first to make the
    // next start a real one.
    runTask(focus->stop(t.timerUgid));
    runTask(focus->start(t.timerUgid));
    settle();
    EXPECT_EQ(alerts->callsOf("requestPermission").size(), 1) << "remembered in the store";
}

TEST_F(FocusProviderTest, AQuickFocusStartsTheSamePomodoroOrANewTomato)
{
    make();
    const FocusTimer essay = created(QStringLiteral("Essay"));
    const FocusTimer stopwatch = created(QStringLiteral("Run"), {.kind = FocusKind::stopwatch});
    // Matching ignores case and outer spaces, so "ESSAY " finds Essay, which is a pomodoro by
    // default.
    const std::optional<FocusTimer> same = runTask(focus->startQuickFocus(QStringLiteral("ESSAY ")));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->timerUgid, essay.timerUgid);
    EXPECT_EQ(same->state, FocusState::running);
    // A name match is not enough: "Run" is a stopwatch, so it is passed over and a new pomodoro is
    // made.
    const std::optional<FocusTimer> fresh = runTask(focus->startQuickFocus(QStringLiteral("run")));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->timerUgid, stopwatch.timerUgid);
    EXPECT_EQ(fresh->emoji, QStringLiteral("🍅"));
    EXPECT_EQ(fresh->kind, FocusKind::pomodoro);
    EXPECT_EQ(fresh->state, FocusState::running);
}

TEST_F(FocusProviderTest, TheStoreHoldsEveryChangeAcrossARestart)
{
    make();
    const FocusTimer t = created(QStringLiteral("Kept"), {.kind = FocusKind::countdown, .focusSeconds = 600, .start = true});
    // The countdown lasts 600 s, so 10 minutes and 100 ms take it just past its end.
    advance(10 * kMinute + 100);
    // The finished session may be waiting or already sent, so the two places are counted together.
    ASSERT_EQ(focus->pendingSessions().size() + serverSessions().size(), 1);
    // Not awaited here; restart() waits for persisted() before it drops the state, which gets this
    // setting written.
    focus->setKeepScreenOn(true);
    restart();
    EXPECT_EQ(namesOf(focus->timers()), QStringList{"Kept"});
    EXPECT_TRUE(focus->keepScreenOn());
    EXPECT_EQ(now(t.timerUgid).state, FocusState::idle);
}

TEST_F(FocusProviderTest, AnotherAccountsStoredDataIsWipedNotLoaded)
{
    make();
    created(QStringLiteral("Mine"));
    model.clearFaults();
    // Keeps the timer unsent, so it exists in the store alone when the account changes.
    model.failNext("POST", "/v1/timer/sync", ServerModel::Fault::dropped, -1);
    // Without this wait the store might still be empty, and the empty lists below would prove
    // nothing about wiping.
    runTask(focus->persisted());
    focus->dispose();
    settle();
    // Taken down by hand because restart() would load again at once, still under the first
    // account.
    focus.reset();

    // The next start is another account's, without the old state having been reset.
    signIn(QStringLiteral("acct-2"), QStringLiteral("acct-2"));
    model.clearFaults();
    make();
    EXPECT_TRUE(focus->timers().isEmpty());
    EXPECT_TRUE(focus->pendingSessions().isEmpty());
    settle();
    EXPECT_TRUE(part.timers(QStringLiteral("acct-2")).isEmpty()) << "nothing of acct-1 reaches acct-2";
    EXPECT_TRUE(part.timers(kAccount).isEmpty());
}

TEST_F(FocusProviderTest, HeldSessionsOfTheLastRunAreFiledWithoutALabelAtLoad)
{
    make();
    const FocusTimer t = created(QStringLiteral("Held"));
    runTask(focus->start(t.timerUgid));
    advance(kMinute);
    // Stopping this way holds the session back until a label is chosen; the restart comes before
    // any answer.
    const std::optional<FocusUnfiled> unfiled = runTask(focus->stopAndAsk(t.timerUgid));
    ASSERT_TRUE(unfiled);
    ASSERT_EQ(focus->heldSessions().size(), 1);
    restart();
    EXPECT_TRUE(focus->heldSessions().isEmpty());
    settle();
    ASSERT_EQ(serverSessions().size(), 1) << "filed at load, then sent";
    // The session keeps the id it had while held, so filing it late does not turn it into another
    // session.
    EXPECT_EQ(serverSessions()[0].value("session_ugid").toString(), unfiled->sessions[0].sessionUgid);
    // No label means the key is left out of the record altogether.
    EXPECT_FALSE(serverSessions()[0].contains("label_ugid"));
    // Reads the store itself, since an empty list in memory would not show that the key was
    // removed; a key left behind could have the session filed again at the next load.
    const std::optional<QString> stored = runTask(FocusRepository::read<std::optional<QString>>(
        [](FocusStoreFile &f) { return f.text(FocusRepository::kHeldKey); }));
    EXPECT_EQ(stored, std::nullopt) << "the held key goes";
}
