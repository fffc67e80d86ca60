/*
 * Runs the focus engine on times passed in as milliseconds, so no clock is read and no case has to
 * wait. A case builds a timer with one of the helpers, starts it, hands the returned timer on to a
 * later step such as advance, pause, skip or stop, and checks the result, which holds the new
 * timer and the sessions recorded on the way. The engine returns a new timer and leaves the one
 * passed in as it was, so a started timer can serve several calls. The cases share no state and
 * can run in any order.
 */
#include "features/productivity/focus/focus_engine.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMinute = 60000;
constexpr qint64 t0 = 1772442000000; // 2026-03-02 09:00 UTC

// With four rounds the long break comes after 4 x 25 + 3 x 5 = 115 minutes. The two flags decide
// whether a break or a focus starts by itself when the phase before it ends.
FocusTimer pomodoro(bool autoBreaks = true, bool autoFocus = true)
{
    return FocusTimer::create({.timerUgid = "timer-0001", .name = "Work", .kind = FocusKind::pomodoro,
                               .focusSeconds = 1500, .shortBreakSeconds = 300, .longBreakSeconds = 900,
                               .roundsBeforeLongBreak = 4, .autoStartBreaks = autoBreaks, .autoStartFocus = autoFocus});
}

// Leaves the break and round settings at what create() gives, so use it where only the kind and
// the focus length matter.
FocusTimer ofKind(FocusKind kind, int focusSeconds)
{
    return FocusTimer::create({.timerUgid = "timer-0002", .name = "One", .kind = kind, .focusSeconds = focusSeconds});
}

QStringList phasesOf(const QList<FocusSession> &sessions)
{
    QStringList out;
    for (const FocusSession &s : sessions)
        out << focusWireName(s.phase);
    return out;
}

} // namespace

TEST(FocusEngine, TwoHoursAwayRecordEveryPhaseBackToBack)
{
    const FocusTimer started = FocusEngine::start(pomodoro(), t0).timer;
    const FocusResult r = FocusEngine::advance(started, t0 + 120 * kMinute);
    // Phases end at minutes 25, 30, 55, 60, 85, 90 and 115. The long break would run until minute
    // 130, so at 120 it is the current phase and not yet a session.
    EXPECT_EQ(phasesOf(r.sessions), (QStringList{"focus", "short_break", "focus", "short_break", "focus", "short_break", "focus"}));
    // Starts at 1 to compare with the session before. The next phase must begin at the planned end
    // of the last one and not at the time of the call, or time spent away would leave gaps.
    for (int i = 1; i < r.sessions.size(); ++i)
        EXPECT_EQ(r.sessions[i].startedAtMs, r.sessions[i - 1].endedAtMs) << i;
    EXPECT_TRUE(std::all_of(r.sessions.begin(), r.sessions.end(), [](const FocusSession &s) { return s.completed; }));
    EXPECT_EQ(r.sessions.last().endedAtMs, t0 + 115 * kMinute);
    EXPECT_EQ(r.timer.state, FocusState::running);
    EXPECT_EQ(r.timer.phase, FocusPhase::longBreak);
    // A long break still belongs to the round of the focus before it. The round moves on when the
    // break ends.
    EXPECT_EQ(r.timer.round, 4);
    EXPECT_EQ(r.timer.phaseStartedAtMs, t0 + 115 * kMinute);
    // A phase that ran to its end has an id worked out from timer, phase, round and start time, so
    // working out the same phase again gives the same id.
    EXPECT_EQ(r.sessions.first().sessionUgid, stableSessionUgid("timer-0001", FocusPhase::focus, 1, t0));

    // The break still starts by itself at minute 25, but at minute 30 the next focus has to wait
    // for the user. The timer therefore stops there with round 2 ready, and the other 90 minutes
    // record nothing.
    const FocusResult noAutoFocus = FocusEngine::advance(FocusEngine::start(pomodoro(true, false), t0).timer, t0 + 120 * kMinute);
    EXPECT_EQ(phasesOf(noAutoFocus.sessions), (QStringList{"focus", "short_break"}));
    EXPECT_EQ(noAutoFocus.timer.state, FocusState::idle);
    EXPECT_EQ(noAutoFocus.timer.phase, FocusPhase::focus);
    EXPECT_EQ(noAutoFocus.timer.round, 2);
}

TEST(FocusEngine, APhaseEndsExactlyAtItsEnd)
{
    const FocusTimer countdown = FocusEngine::start(ofKind(FocusKind::countdown, 600), t0).timer;
    // One millisecond early the phase is still running. The end itself already counts as over, as
    // the next call shows.
    EXPECT_TRUE(FocusEngine::advance(countdown, t0 + 599999).sessions.isEmpty());
    const FocusResult ended = FocusEngine::advance(countdown, t0 + 600000);
    ASSERT_EQ(ended.sessions.size(), 1);
    EXPECT_EQ(ended.sessions[0].elapsedSeconds, 600);
    EXPECT_EQ(ended.timer.state, FocusState::idle);
    EXPECT_EQ(ended.timer.phase, FocusPhase::focus);
    EXPECT_EQ(ended.timer.round, 1);
}

TEST(FocusEngine, OneStepRecordsAtMostAHundredSessionsAndLeavesTheTimerIdle)
{
    // With phases of one second, an hour holds 3600 ends, far more than one step may record.
    FocusTimer quick = pomodoro();
    quick.focusSeconds = 1;
    quick.shortBreakSeconds = 1;
    quick.longBreakSeconds = 1;
    const FocusTimer started = FocusEngine::start(quick, t0).timer;
    const FocusResult r = FocusEngine::advance(started, t0 + 3600 * 1000);
    EXPECT_EQ(r.sessions.size(), 100);
    EXPECT_EQ(r.timer.state, FocusState::idle);
    // The stamp is the time of the step, not the end of the hundredth session, which lies only 100
    // s after the start.
    EXPECT_EQ(r.timer.clientUpdatedAtMs, t0 + 3600 * 1000);
    // Asking for 500 ends doesn't get round the limit either.
    EXPECT_LE(FocusEngine::upcoming(started, t0, 500).size(), 100);
}

TEST(FocusEngine, TheNextPhaseFollowsTheCycle)
{
    // With four rounds before a long break, the long one is due when the round is a multiple of 4,
    // so 8 gets it and 3 doesn't. A long break of 0 s falls away and the round moves on at once,
    // from 8 to 9. After round 999 the count begins again at 1.
    const struct {
        const char *what;
        FocusPhase phase;
        int round;
        int longBreakSeconds;
        FocusPhase next;
        int nextRound;
    } cases[] = {
        {"focus of round 8, long break due", FocusPhase::focus, 8, 900, FocusPhase::longBreak, 8},
        {"long break of no length is skipped", FocusPhase::focus, 8, 0, FocusPhase::focus, 9},
        {"focus of round 3", FocusPhase::focus, 3, 900, FocusPhase::shortBreak, 3},
        {"a break ends the round", FocusPhase::shortBreak, 3, 900, FocusPhase::focus, 4},
        {"round 999 wraps", FocusPhase::shortBreak, 999, 900, FocusPhase::focus, 1},
    };
    for (const auto &c : cases) {
        FocusTimer t = pomodoro();
        t.phase = c.phase;
        t.round = c.round;
        t.longBreakSeconds = c.longBreakSeconds;
        const auto [phase, round] = FocusEngine::nextPhase(t);
        EXPECT_EQ(phase, c.next) << c.what;
        EXPECT_EQ(round, c.nextRound) << c.what;
    }
    FocusTimer single = pomodoro();
    single.roundsBeforeLongBreak = 1;
    EXPECT_EQ(FocusEngine::nextPhase(single).first, FocusPhase::longBreak) << "with one round every break is long";
    // A kind without a cycle stays at focus, round 1.
    EXPECT_EQ(FocusEngine::nextPhase(ofKind(FocusKind::countdown, 60)), std::make_pair(FocusPhase::focus, 1));
}

TEST(FocusEngine, StartingABreakOfNoLengthStartsTheNextFocus)
{
    FocusTimer t = pomodoro();
    t.phase = FocusPhase::shortBreak;
    t.round = 2;
    t.shortBreakSeconds = 0;
    const FocusTimer started = FocusEngine::start(t, t0).timer;
    EXPECT_EQ(started.state, FocusState::running);
    EXPECT_EQ(started.phase, FocusPhase::focus);
    // The skipped break still closes its round, so 2 becomes 3 just as if the break had run.
    EXPECT_EQ(started.round, 3);
    EXPECT_EQ(started.phasePlannedSeconds, 1500);
}

TEST(FocusEngine, APauseMovesThePhaseEndLaterAndHoldsTheElapsedTime)
{
    const FocusTimer started = FocusEngine::start(pomodoro(), t0).timer;
    const FocusTimer paused = FocusEngine::pause(started, t0 + kMinute).timer;
    EXPECT_EQ(paused.state, FocusState::paused);
    // Asked nine minutes after the pause, the elapsed time is still the one minute that ran before
    // it.
    EXPECT_EQ(FocusEngine::elapsedMs(paused, t0 + 10 * kMinute), kMinute);
    EXPECT_TRUE(FocusEngine::advance(paused, t0 + 60 * kMinute).sessions.isEmpty()) << "a paused phase does not end";
    const FocusTimer resumed = FocusEngine::resume(paused, t0 + 2 * kMinute).timer;
    // The pause lasted from minute 1 to minute 2, so the end moves from minute 25 to minute 26.
    EXPECT_EQ(FocusEngine::phaseEndMs(resumed), FocusEngine::phaseEndMs(started).value() + kMinute);
    EXPECT_EQ(FocusEngine::toggle(resumed, t0 + 3 * kMinute).timer.state, FocusState::paused);
    EXPECT_EQ(FocusEngine::toggle(paused, t0 + 3 * kMinute).timer.state, FocusState::running);
    // Compares the whole timer, so a changed time stamp would fail here too.
    EXPECT_EQ(FocusEngine::resume(pomodoro(), t0).timer, pomodoro()) << "resuming an idle timer changes nothing";
}

TEST(FocusEngine, AStopRecordsTheSpanFromTenSecondsOn)
{
    // Part seconds are dropped before the ten-second limit applies: 9999 ms is 9 s and leaves no
    // session, while 10500 ms is recorded as 10 s. The stopwatch counts as completed because it
    // has no planned end to fall short of.
    const struct {
        const char *what;
        FocusKind kind;
        qint64 after;
        int sessions;
        bool completed;
    } cases[] = {
        {"pomodoro after 9 s", FocusKind::pomodoro, 9999, 0, false},
        {"pomodoro after 10 s", FocusKind::pomodoro, 10000, 1, false},
        {"stopwatch after 10 s", FocusKind::stopwatch, 10500, 1, true},
        {"countdown after 10 s", FocusKind::countdown, 10000, 1, false},
    };
    for (const auto &c : cases) {
        // The 1500 s length is far beyond the spans in the table, so it is the stop that ends the
        // phase and not its planned end.
        const FocusTimer started = FocusEngine::start(ofKind(c.kind, 1500), t0).timer;
        const FocusResult r = FocusEngine::stop(started, t0 + c.after);
        ASSERT_EQ(r.sessions.size(), c.sessions) << c.what;
        EXPECT_EQ(r.timer.state, FocusState::idle) << c.what;
        if (c.sessions == 0)
            continue;
        EXPECT_EQ(r.sessions[0].elapsedSeconds, 10) << c.what;
        EXPECT_EQ(r.sessions[0].completed, c.completed) << c.what;
        // A stopped span must not carry the id that the same phase gets when it runs to its end,
        // or the two would pass for one session.
        EXPECT_NE(r.sessions[0].sessionUgid, stableSessionUgid("timer-0002", FocusPhase::focus, 1, t0)) << c.what;
    }

    // Stopped while paused, the span ends at the pause.
    const FocusTimer paused = FocusEngine::pause(FocusEngine::start(pomodoro(), t0).timer, t0 + 20000).timer;
    // Stopped 70 s after the pause. That time must not count, so the session ends at 20 s.
    const FocusResult r = FocusEngine::stop(paused, t0 + 90000);
    ASSERT_EQ(r.sessions.size(), 1);
    EXPECT_EQ(r.sessions[0].endedAtMs, t0 + 20000);
    EXPECT_EQ(r.sessions[0].elapsedSeconds, 20);
}

TEST(FocusEngine, StoppingAResetTimerChangesNotEvenItsStamp)
{
    // Idle at focus, round 1, is already what a stop leads to. The stamp of 5 would turn into t0
    // if the stop counted as a change.
    FocusTimer reset = pomodoro();
    reset.clientUpdatedAtMs = 5;
    const FocusResult same = FocusEngine::stop(reset, t0);
    EXPECT_EQ(same.timer, reset);
    EXPECT_TRUE(same.sessions.isEmpty());

    // This timer is idle too, but it waits in a break. Stopping it goes back to focus, round 1,
    // which is a real change and is stamped.
    FocusTimer inLongBreak = pomodoro();
    inLongBreak.phase = FocusPhase::longBreak;
    inLongBreak.round = 4;
    inLongBreak.clientUpdatedAtMs = 5;
    const FocusTimer stopped = FocusEngine::stop(inLongBreak, t0).timer;
    EXPECT_EQ(stopped.phase, FocusPhase::focus);
    EXPECT_EQ(stopped.round, 1);
    EXPECT_EQ(stopped.clientUpdatedAtMs, t0);
}

TEST(FocusEngine, SkippingCutsThePhaseAndMovesOn)
{
    const FocusTimer started = FocusEngine::start(pomodoro(false, false), t0).timer;
    // Five minutes is above the ten-second limit, so the cut focus is recorded, though not as
    // completed.
    const FocusResult r = FocusEngine::skip(started, t0 + 5 * kMinute);
    ASSERT_EQ(r.sessions.size(), 1);
    EXPECT_FALSE(r.sessions[0].completed);
    EXPECT_EQ(r.timer.state, FocusState::idle);
    EXPECT_EQ(r.timer.phase, FocusPhase::shortBreak);

    // With no phase running there is nothing to record. Only the position moves, and leaving the
    // break takes the round from 1 to 2.
    const FocusResult idleSkip = FocusEngine::skip(r.timer, t0 + 6 * kMinute);
    EXPECT_TRUE(idleSkip.sessions.isEmpty());
    EXPECT_EQ(idleSkip.timer.phase, FocusPhase::focus);
    EXPECT_EQ(idleSkip.timer.round, 2);

    const FocusResult autoSkip = FocusEngine::skip(FocusEngine::start(pomodoro(), t0).timer, t0 + kMinute);
    EXPECT_EQ(autoSkip.timer.state, FocusState::running);
    // The break begins at the moment of the skip and not at the focus's planned end 24 minutes
    // later.
    EXPECT_EQ(autoSkip.timer.phaseStartedAtMs, t0 + kMinute);

    const FocusResult countdown = FocusEngine::skip(FocusEngine::start(ofKind(FocusKind::countdown, 600), t0).timer, t0 + kMinute);
    EXPECT_EQ(countdown.timer.state, FocusState::idle) << "a countdown's skip is a stop";
}

TEST(FocusEngine, UpcomingListsTheEndsThatFollowByThemselves)
{
    const QList<FocusBoundary> ends = FocusEngine::upcoming(FocusEngine::start(pomodoro(), t0).timer, t0, 3);
    ASSERT_EQ(ends.size(), 3);
    // Reads as end time, the phase and round that end, the phase and round that follow, and
    // whether the next phase starts by itself.
    EXPECT_EQ(ends[0], (FocusBoundary{t0 + 25 * kMinute, FocusPhase::focus, 1, FocusPhase::shortBreak, 1, true}));
    EXPECT_EQ(ends[1], (FocusBoundary{t0 + 30 * kMinute, FocusPhase::shortBreak, 1, FocusPhase::focus, 2, true}));
    EXPECT_EQ(ends[2].atMs, t0 + 55 * kMinute);

    const QList<FocusBoundary> manual = FocusEngine::upcoming(FocusEngine::start(pomodoro(false, true), t0).timer, t0, 3);
    // The list stops at the first phase that waits for the user, since the time of any later end
    // isn't known.
    ASSERT_EQ(manual.size(), 1);
    EXPECT_FALSE(manual[0].starts);

    const FocusTimer countdown = FocusEngine::start(ofKind(FocusKind::countdown, 600), t0).timer;
    // Nothing follows a countdown, so the next phase and round are empty.
    EXPECT_EQ(FocusEngine::upcoming(countdown, t0, 3),
              (QList<FocusBoundary>{{t0 + 600000, FocusPhase::focus, 1, std::nullopt, std::nullopt, false}}));
    EXPECT_TRUE(FocusEngine::upcoming(countdown, t0 + 600000, 3).isEmpty()) << "an end at now is not listed";
    EXPECT_TRUE(FocusEngine::upcoming(FocusEngine::start(ofKind(FocusKind::stopwatch, 60), t0).timer, t0, 3).isEmpty());
}

TEST(FocusEngine, DisplayValuesFollowTheKind)
{
    const FocusTimer stopwatch = FocusEngine::start(ofKind(FocusKind::stopwatch, 60), t0).timer;
    EXPECT_EQ(FocusEngine::displayMs(stopwatch, t0 + 4200), 4200);
    // A stopwatch has no planned length, so it has no time left to show and its display counts up.
    EXPECT_EQ(FocusEngine::remainingMs(stopwatch, t0 + 4200), 0);
    const FocusTimer countdown = FocusEngine::start(ofKind(FocusKind::countdown, 60), t0).timer;
    // A countdown shows what is left: 60000 - 4200 = 55800 ms. Past its end it stays at 0 and
    // doesn't go negative.
    EXPECT_EQ(FocusEngine::displayMs(countdown, t0 + 4200), 55800);
    EXPECT_EQ(FocusEngine::displayMs(countdown, t0 + 90000), 0);
    FocusTimer idleBreak = pomodoro();
    idleBreak.phase = FocusPhase::longBreak;
    // No phase has been started, so the planned length comes from the setting for the current
    // phase, here 900 s.
    EXPECT_EQ(FocusEngine::plannedMs(idleBreak), 900000);
}

TEST(FocusEngine, OnlyACompletedFocusOfFiveMinutesCountsForTheStreak)
{
    FocusSession s;
    s.phase = FocusPhase::focus;
    s.completed = true;
    s.elapsedSeconds = 299;
    EXPECT_FALSE(FocusEngine::countsForStreak(s));
    s.elapsedSeconds = 300;
    EXPECT_TRUE(FocusEngine::countsForStreak(s));
    // A break doesn't count however long it is, even with 900 s completed.
    s.phase = FocusPhase::longBreak;
    s.elapsedSeconds = 900;
    EXPECT_FALSE(FocusEngine::countsForStreak(s));
}
