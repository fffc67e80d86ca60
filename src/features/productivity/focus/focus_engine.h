#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QList>

#include <optional>
#include <utility>

// The timer and the sessions one step produced, in time order.
struct FocusResult {
    FocusTimer timer;
    QList<FocusSession> sessions;
};

// One coming phase end of a running timer.
struct FocusBoundary {
    qint64 atMs = 0;
    FocusPhase phase = FocusPhase::focus;
    int round = 1;
    std::optional<FocusPhase> nextPhase; // none for a countdown
    std::optional<int> nextRound;
    bool starts = false; // the next phase starts by itself

    bool operator==(const FocusBoundary &) const = default;
};

// The state machine of one timer. It holds nothing: every step takes the timer and the time
// and answers the new timer with the sessions of every phase end that passed, so a step after
// a long sleep catches up in one call (at most 100 sessions; past that the timer rests idle
// where it got to).
namespace FocusEngine {

constexpr int kMaxSessionsPerStep = 100;
constexpr qint64 kShortestSpanMs = 10000;

FocusResult start(const FocusTimer &timer, qint64 nowMs);
FocusResult pause(const FocusTimer &timer, qint64 nowMs);
FocusResult resume(const FocusTimer &timer, qint64 nowMs);
FocusResult toggle(const FocusTimer &timer, qint64 nowMs);
FocusResult skip(const FocusTimer &timer, qint64 nowMs);
FocusResult stop(const FocusTimer &timer, qint64 nowMs);
FocusResult advance(const FocusTimer &timer, qint64 nowMs);

using Step = FocusResult (*)(const FocusTimer &, qint64);

// The phase and round after the current phase.
std::pair<FocusPhase, int> nextPhase(const FocusTimer &timer);
// Up to `count` coming phase ends, earliest first; ends at or before now are never listed.
QList<FocusBoundary> upcoming(const FocusTimer &timer, qint64 nowMs, int count);

int plannedSecondsFor(const FocusTimer &timer, FocusPhase phase);
// The end of the current phase; none for a stopwatch or without a start.
std::optional<qint64> phaseEndMs(const FocusTimer &timer);
qint64 elapsedMs(const FocusTimer &timer, qint64 nowMs);
qint64 remainingMs(const FocusTimer &timer, qint64 nowMs);
qint64 plannedMs(const FocusTimer &timer);
// What the clock shows: elapsed for a stopwatch, remaining otherwise.
qint64 displayMs(const FocusTimer &timer, qint64 nowMs);
// How far the current phase has run, 0 to 1; 0 for a stopwatch, an idle timer or a phase
// planned for no time.
double progress(const FocusTimer &timer, qint64 nowMs);

// A completed focus session of at least 5 minutes makes the day an active one.
bool countsForStreak(const FocusSession &session);

} // namespace FocusEngine
