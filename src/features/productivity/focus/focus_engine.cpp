/*
 * Computes how a focus timer changes over time. The functions take a timer and the current time
 * and return a changed copy with the sessions that ended on the way; nothing is kept between
 * calls, so the caller must store the result. Running timers are not ticked: advance() works out
 * from the stored start time which phases have ended since, and the user actions call it first on
 * a running timer so that they act on its present phase. runAt() and idleAt() build the new
 * states, while the functions at the end only read values for display.
 */
#include "features/productivity/focus/focus_engine.h"

#include "features/productivity/common/sync_clock.h"

#include <algorithm>

namespace FocusEngine {

namespace {

int nextRound(int round)
{
    // After the highest round the count begins again at 1.
    return round >= FocusLimits::kMaxRound ? 1 : round + 1;
}

bool autoStarts(const FocusTimer &timer, FocusPhase phase)
{
    // Short and long breaks share one setting.
    return phase == FocusPhase::focus ? timer.autoStartFocus : timer.autoStartBreaks;
}

FocusTimer runAt(const FocusTimer &timer, FocusPhase phase, int round, qint64 start, qint64 stamp)
{
    FocusTimer t = timer;
    t.state = FocusState::running;
    t.phase = phase;
    t.round = round;
    t.phaseStartedAtMs = start;
    t.phasePausedAtMs.reset();
    t.phasePausedTotalMs = 0;
    // The length is fixed when the phase starts; phaseEndMs() and completedSession() use this
    // copy, not the timer's current setting.
    t.phasePlannedSeconds = plannedSecondsFor(timer, phase);
    t.clientUpdatedAtMs = stamp;
    return t;
}

FocusTimer idleAt(const FocusTimer &timer, FocusPhase phase, int round, qint64 now)
{
    FocusTimer t = timer;
    t.state = FocusState::idle;
    t.phase = phase;
    t.round = round;
    t.phaseStartedAtMs.reset();
    t.phasePausedAtMs.reset();
    t.phasePausedTotalMs = 0;
    t.phasePlannedSeconds = plannedSecondsFor(timer, phase);
    t.clientUpdatedAtMs = now;
    return t;
}

FocusSession completedSession(const FocusTimer &timer, qint64 end)
{
    const qint64 start = timer.phaseStartedAtMs.value_or(end);
    FocusSession s;
    // Derived from the timer, phase, round and start, none of which depends on when the end is
    // noticed. manualSession() uses a random identifier instead.
    s.sessionUgid = stableSessionUgid(timer.timerUgid, timer.phase, timer.round, start);
    s.timerUgid = timer.timerUgid;
    s.kind = timer.kind;
    s.phase = timer.phase;
    s.startedAtMs = start;
    s.endedAtMs = end;
    // A completed phase counts its planned length; time spent paused shows only in the gap between
    // start and end.
    s.elapsedSeconds = timer.phasePlannedSeconds;
    s.plannedSeconds = timer.phasePlannedSeconds;
    s.completed = true;
    // A phase that runs past midnight belongs to the day it began.
    s.localDate = SyncClock::localDateOfMs(start);
    return s;
}

std::optional<FocusSession> manualSession(const FocusTimer &timer, qint64 now, bool completed)
{
    if (!timer.phaseStartedAtMs)
        return std::nullopt;
    const qint64 elapsed = elapsedMs(timer, now);
    // Spans shorter than this leave no session, so a start followed at once by a stop is not
    // recorded.
    if (elapsed < kShortestSpanMs)
        return std::nullopt;
    const qint64 start = *timer.phaseStartedAtMs;
    qint64 end = now;
    // A paused phase ended, as far as work goes, when it was paused, not when the user stopped it.
    if (timer.state == FocusState::paused && timer.phasePausedAtMs)
        end = *timer.phasePausedAtMs;
    FocusSession s;
    s.sessionUgid = SyncClock::newUgid();
    s.timerUgid = timer.timerUgid;
    s.kind = timer.kind;
    s.phase = timer.phase;
    s.startedAtMs = start;
    s.endedAtMs = std::max(end, start);
    s.elapsedSeconds = std::min<qint64>(elapsed / 1000, FocusLimits::kMaxPhaseSeconds);
    s.plannedSeconds = timer.phasePlannedSeconds;
    s.completed = completed;
    s.localDate = SyncClock::localDateOfMs(start);
    return s;
}

// Equal in every field but the stamp.
bool sameIgnoringStamp(FocusTimer a, const FocusTimer &b)
{
    a.clientUpdatedAtMs = b.clientUpdatedAtMs;
    return a == b;
}

} // namespace

int plannedSecondsFor(const FocusTimer &timer, FocusPhase phase)
{
    switch (timer.kind) {
    case FocusKind::countdown:
        return timer.focusSeconds;
    case FocusKind::stopwatch:
        return 0;
    case FocusKind::pomodoro:
        break;
    }
    switch (phase) {
    case FocusPhase::shortBreak:
        return timer.shortBreakSeconds;
    case FocusPhase::longBreak:
        return timer.longBreakSeconds;
    case FocusPhase::focus:
        break;
    }
    return timer.focusSeconds;
}

std::optional<qint64> phaseEndMs(const FocusTimer &timer)
{
    if (timer.kind == FocusKind::stopwatch || !timer.phaseStartedAtMs)
        return std::nullopt;
    // A start at 1,000,000 ms with 60,000 ms paused and 1500 s planned ends at 2,560,000. A pause
    // still going on is not included; resume() adds it.
    return *timer.phaseStartedAtMs + timer.phasePausedTotalMs + qint64(timer.phasePlannedSeconds) * 1000;
}

std::pair<FocusPhase, int> nextPhase(const FocusTimer &timer)
{
    if (timer.kind != FocusKind::pomodoro)
        return {FocusPhase::focus, 1};
    if (timer.phase != FocusPhase::focus)
        return {FocusPhase::focus, nextRound(timer.round)};
    // With 4 rounds before a long break, round 3 leads to a short break and round 4 to a long one,
    // which keeps number 4; the focus after it is round 5, unless the highest round is reached.
    const FocusPhase rest = timer.round % timer.roundsBeforeLongBreak == 0 ? FocusPhase::longBreak : FocusPhase::shortBreak;
    // A break keeps the number of the round it follows; a break of no length is skipped.
    if (plannedSecondsFor(timer, rest) > 0)
        return {rest, timer.round};
    return {FocusPhase::focus, nextRound(timer.round)};
}

FocusResult advance(const FocusTimer &timer, qint64 nowMs)
{
    // A stopwatch has no end to reach, and paused or idle timers do not move, so they come back
    // unchanged, stamp included.
    if (timer.state != FocusState::running || timer.kind == FocusKind::stopwatch)
        return {timer, {}};
    FocusTimer t = timer;
    QList<FocusSession> sessions;
    // Catches up on every phase that ended while nobody looked. With 1500 s focus, 300 s breaks
    // and both auto-starts, a timer started at 0 and advanced at 2,000,000 ms yields two sessions
    // and is in the focus of round 2, begun at 1,800,000.
    while (t.state == FocusState::running) {
        const std::optional<qint64> end = phaseEndMs(t);
        if (!end || *end > nowMs)
            break;
        // Bounds the catch-up after a long absence: the timer goes idle in the phase it had
        // reached, and that phase is not recorded.
        if (sessions.size() >= kMaxSessionsPerStep) {
            t = idleAt(t, t.phase, t.round, nowMs);
            break;
        }
        sessions.append(completedSession(t, *end));
        if (t.kind == FocusKind::countdown) {
            t = idleAt(t, FocusPhase::focus, 1, nowMs);
            break;
        }
        const auto [phase, round] = nextPhase(t);
        // The next phase starts at the previous end, not at nowMs, so a late call causes no drift.
        if (autoStarts(t, phase))
            t = runAt(t, phase, round, *end, nowMs);
        else
            t = idleAt(t, phase, round, nowMs);
    }
    return {t, sessions};
}

FocusResult start(const FocusTimer &timer, qint64 nowMs)
{
    if (timer.state == FocusState::running)
        return advance(timer, nowMs);
    if (timer.state == FocusState::paused)
        return resume(timer, nowMs);
    FocusPhase phase = timer.phase;
    int round = timer.round;
    // A phase without length would end at once, so the start moves on to the next one.
    if (timer.kind != FocusKind::stopwatch && plannedSecondsFor(timer, phase) < 1)
        std::tie(phase, round) = nextPhase(timer);
    return {runAt(timer, phase, round, nowMs, nowMs), {}};
}

FocusResult pause(const FocusTimer &timer, qint64 nowMs)
{
    FocusResult r = advance(timer, nowMs);
    // The phase may have ended before the press and left the timer idle; then there is nothing to
    // pause.
    if (r.timer.state != FocusState::running)
        return r;
    r.timer.state = FocusState::paused;
    // Keeps the pause from lying before the phase start if the clock was set back.
    r.timer.phasePausedAtMs = std::max(nowMs, r.timer.phaseStartedAtMs.value_or(nowMs));
    r.timer.clientUpdatedAtMs = nowMs;
    return r;
}

FocusResult resume(const FocusTimer &timer, qint64 nowMs)
{
    if (timer.state == FocusState::running)
        return advance(timer, nowMs);
    if (timer.state != FocusState::paused)
        return {timer, {}};
    FocusTimer t = timer;
    const qint64 pausedAt = t.phasePausedAtMs.value_or(nowMs);
    // Paused at 100,000 and resumed at 160,000 adds 60,000 ms, which moves the phase end back by a
    // minute. A clock set back meanwhile adds nothing.
    t.phasePausedTotalMs += std::max<qint64>(0, nowMs - pausedAt);
    t.state = FocusState::running;
    t.phasePausedAtMs.reset();
    t.clientUpdatedAtMs = nowMs;
    return {t, {}};
}

FocusResult toggle(const FocusTimer &timer, qint64 nowMs)
{
    switch (timer.state) {
    case FocusState::idle:
        return start(timer, nowMs);
    case FocusState::running:
        return pause(timer, nowMs);
    case FocusState::paused:
        break;
    }
    return resume(timer, nowMs);
}

FocusResult skip(const FocusTimer &timer, qint64 nowMs)
{
    // Without phases to move between, skipping is the same as stopping.
    if (timer.kind != FocusKind::pomodoro)
        return stop(timer, nowMs);
    FocusResult r = advance(timer, nowMs);
    // The part of the phase already done is kept as an uncompleted session; an idle timer has none
    // to keep.
    if (r.timer.state != FocusState::idle)
        if (const std::optional<FocusSession> cut = manualSession(r.timer, nowMs, false))
            r.sessions.append(*cut);
    const auto [phase, round] = nextPhase(r.timer);
    r.timer = autoStarts(r.timer, phase) ? runAt(r.timer, phase, round, nowMs, nowMs)
                                         : idleAt(r.timer, phase, round, nowMs);
    return r;
}

FocusResult stop(const FocusTimer &timer, qint64 nowMs)
{
    FocusResult r = advance(timer, nowMs);
    const FocusTimer t = r.timer;
    // A stopwatch has no planned end, so stopping it is its normal completion; a countdown or
    // pomodoro stopped early is recorded as not completed.
    if (t.state != FocusState::idle)
        if (const std::optional<FocusSession> cut = manualSession(t, nowMs, t.kind == FocusKind::stopwatch))
            r.sessions.append(*cut);
    const FocusTimer stopped = idleAt(t, FocusPhase::focus, 1, nowMs);
    // Stopping a timer that is already reset changes nothing, not even its stamp.
    r.timer = sameIgnoringStamp(stopped, t) ? t : stopped;
    return r;
}

QList<FocusBoundary> upcoming(const FocusTimer &timer, qint64 nowMs, int count)
{
    QList<FocusBoundary> out;
    FocusTimer t = timer;
    // Walks the same phase sequence as advance() but on a copy and without sessions. The step
    // limit also counts ends already past, so the loop finishes even when they never fill the
    // list.
    for (int steps = 0;; ++steps) {
        if (out.size() >= count || t.state != FocusState::running || t.kind == FocusKind::stopwatch
            || steps >= kMaxSessionsPerStep)
            return out;
        const std::optional<qint64> end = phaseEndMs(t);
        if (!end)
            return out;
        if (t.kind == FocusKind::countdown) {
            if (*end > nowMs)
                out.append(FocusBoundary{*end, t.phase, t.round, std::nullopt, std::nullopt, false});
            return out;
        }
        const auto [phase, round] = nextPhase(t);
        const bool starts = autoStarts(t, phase);
        // Ends at or before nowMs are stepped over but not reported; the phases after them still
        // depend on them.
        if (*end > nowMs)
            out.append(FocusBoundary{*end, t.phase, t.round, phase, round, starts});
        // A phase that waits for the user has no known start, so nothing after it can be foretold.
        if (!starts)
            return out;
        t = runAt(t, phase, round, *end, t.clientUpdatedAtMs);
    }
}

qint64 elapsedMs(const FocusTimer &timer, qint64 nowMs)
{
    if (timer.state == FocusState::idle || !timer.phaseStartedAtMs)
        return 0;
    qint64 at = nowMs;
    // Time stands still while paused: the pause moment takes the place of nowMs.
    if (timer.state == FocusState::paused && timer.phasePausedAtMs)
        at = *timer.phasePausedAtMs;
    return std::max<qint64>(0, at - *timer.phaseStartedAtMs - timer.phasePausedTotalMs);
}

qint64 plannedMs(const FocusTimer &timer)
{
    // An idle timer shows the length now set for its phase; once started, the phase keeps the
    // length it began with.
    if (timer.state == FocusState::idle)
        return qint64(plannedSecondsFor(timer, timer.phase)) * 1000;
    return qint64(timer.phasePlannedSeconds) * 1000;
}

qint64 remainingMs(const FocusTimer &timer, qint64 nowMs)
{
    if (timer.kind == FocusKind::stopwatch)
        return 0;
    return std::max<qint64>(0, plannedMs(timer) - elapsedMs(timer, nowMs));
}

qint64 displayMs(const FocusTimer &timer, qint64 nowMs)
{
    return timer.kind == FocusKind::stopwatch ? elapsedMs(timer, nowMs) : remainingMs(timer, nowMs);
}

double progress(const FocusTimer &timer, qint64 nowMs)
{
    const qint64 planned = plannedMs(timer);
    // Also keeps a phase of no length from dividing by zero.
    if (timer.kind == FocusKind::stopwatch || planned <= 0 || timer.state == FocusState::idle)
        return 0;
    return std::clamp(double(elapsedMs(timer, nowMs)) / double(planned), 0.0, 1.0);
}

bool countsForStreak(const FocusSession &session)
{
    // Needs a completed focus session of at least 300 seconds: 299 do not count, and neither do
    // breaks or phases cut short.
    return session.phase == FocusPhase::focus && session.completed && session.elapsedSeconds >= 300;
}

} // namespace FocusEngine
