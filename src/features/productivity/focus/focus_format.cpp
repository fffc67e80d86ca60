/*
 * Turns focus timer values into the words, fractions and counts the screens show, and typed text
 * back into seconds. A ring's value rests on FocusEngine's elapsed time and progress, while the
 * round counts come from the timer's own fields. Typed minutes pass through digit normalising and
 * a strict range check before they become seconds. The goal draft keeps a half-hour count per
 * period and turns it back into seconds for saving.
 */
#include "features/productivity/focus/focus_format.h"

#include "features/productivity/focus/focus_engine.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cmath>

QString formatFocusDuration(const AppLocalizations &l10n, qint64 seconds)
{
    // A negative count reads as 0 and leftover seconds are dropped: 3959 s is 65 minutes, so 1
    // hour and 5 minutes.
    const qint64 minutes = qMax<qint64>(0, seconds) / 60;
    const qint64 hours = minutes / 60;
    if (hours == 0)
        return l10n.focusMinutes(int(minutes));
    return l10n.focusHoursMinutes(int(hours), int(minutes % 60));
}

QString focusKindName(const AppLocalizations &l10n, FocusKind kind)
{
    switch (kind) {
    case FocusKind::stopwatch:
        return l10n.focusKindStopwatch();
    case FocusKind::countdown:
        return l10n.focusKindCountdown();
    case FocusKind::pomodoro:
        break;
    }
    return l10n.focusKindPomodoro();
}

QString focusPhaseName(const AppLocalizations &l10n, FocusPhase phase)
{
    switch (phase) {
    case FocusPhase::shortBreak:
        return l10n.focusPhaseShortBreak();
    case FocusPhase::longBreak:
        return l10n.focusPhaseLongBreak();
    case FocusPhase::focus:
        break;
    }
    return l10n.focusPhaseFocus();
}

QString focusStateLabel(const AppLocalizations &l10n, const FocusTimer &timer)
{
    if (timer.state == FocusState::paused)
        return l10n.focusPausedLabel();
    if (timer.kind == FocusKind::pomodoro)
        return focusPhaseName(l10n, timer.phase);
    return focusKindName(l10n, timer.kind);
}

double focusRingValue(const FocusTimer &timer, qint64 nowMs)
{
    if (timer.kind == FocusKind::stopwatch) {
        if (timer.state == FocusState::idle)
            return 0;
        // The remainder restarts the fill each minute: 75000 ms leaves 15000, a quarter of the
        // ring.
        return double(FocusEngine::elapsedMs(timer, nowMs) % 60000) / 60000.0;
    }
    if (timer.state == FocusState::idle)
        return 1;
    return 1.0 - FocusEngine::progress(timer, nowMs);
}

int focusRoundInCycle(const FocusTimer &timer)
{
    // At least 1, since a cycle of 0 would divide by zero below; with 4 rounds a cycle, round 5
    // gives (5 - 1) % 4 + 1 = 1.
    const int cycle = std::max(1, timer.roundsBeforeLongBreak);
    return (std::max(1, timer.round) - 1) % cycle + 1;
}

int focusRoundsDone(const FocusTimer &timer)
{
    if (timer.kind != FocusKind::pomodoro)
        return 0;
    // The break after round 4 of 4 gives 4 - 1 + 1 = 4, a full cycle; the focus phase of round 5
    // drops back to 0.
    return focusRoundInCycle(timer) - 1 + (timer.phase == FocusPhase::focus ? 0 : 1);
}

QString normalizeDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
    }
    return out;
}

std::optional<int> parseFocusMinutes(const QString &text, int min, int max)
{
    const QString digits = normalizeDigits(text.trimmed());
    // At most six digits keep the value below at 999999 or less, so it can't overflow an int.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

int focusFieldSeconds(const QString &text, const QString &initialText, std::optional<int> storedSeconds, int min, int max)
{
    if (storedSeconds && text.trimmed() == initialText)
        return *storedSeconds;
    return parseFocusMinutes(text, min, max).value_or(0) * 60;
}

QString focusGoalText(const AppLocalizations &l10n, int steps)
{
    const int hours = steps / 2;
    if (hours == 0)
        return l10n.focusMinutes(30);
    if (steps % 2 == 1)
        return l10n.focusHoursMinutes(hours, 30);
    return l10n.focusHoursShort(hours);
}

int FocusGoalDraft::defaultSteps(FocusGoalPeriod period)
{
    switch (period) {
    case FocusGoalPeriod::day:
        return 4;
    case FocusGoalPeriod::week:
        return 20;
    case FocusGoalPeriod::month:
        break;
    }
    return 80;
}

int FocusGoalDraft::maxSteps(FocusGoalPeriod period)
{
    switch (period) {
    case FocusGoalPeriod::day:
        return 32;
    case FocusGoalPeriod::week:
        return 224;
    case FocusGoalPeriod::month:
        break;
    }
    return 960;
}

FocusGoalDraft::FocusGoalDraft(const FocusTimer &timer)
    : m_period(timer.goalPeriod)
    , m_timerPeriod(timer.goalPeriod)
    , m_timerSeconds(timer.goalSeconds)
{
    // Every period gets a count up front, so switching to one not chosen before shows its default.
    for (FocusGoalPeriod p : {FocusGoalPeriod::day, FocusGoalPeriod::week, FocusGoalPeriod::month})
        m_steps.insert(int(p), defaultSteps(p));
    if (m_timerPeriod) {
        const long rounded = std::lround(double(timer.goalSeconds) / kStepSeconds);
        // 4500 s is 2.5 steps and rounds to 3; a goal under 15 minutes still gets 1 step, a huge
        // one the period's maximum.
        m_init = int(std::clamp<long>(rounded, 1, maxSteps(*m_timerPeriod)));
        m_steps.insert(int(*m_timerPeriod), m_init);
    }
}

int FocusGoalDraft::steps() const
{
    return m_period ? m_steps.value(int(*m_period)) : 0;
}

void FocusGoalDraft::setSteps(int steps)
{
    if (m_period)
        m_steps.insert(int(*m_period), std::clamp(steps, 1, maxSteps(*m_period)));
}

int FocusGoalDraft::goalSeconds() const
{
    if (!m_period)
        return 0;
    const int shown = steps();
    // This compares counts, not edits: stepping from 3 to 4 and back to 3 still counts as
    // untouched and keeps the 4500 s.
    const bool untouched = m_period == m_timerPeriod && shown == m_init;
    // A 600 s goal shows as 1 step and is saved as 1800 s even when untouched, being shorter than
    // one step.
    const bool showable = m_timerSeconds >= kStepSeconds && m_timerSeconds <= kStepSeconds * maxSteps(*m_period);
    return untouched && showable ? m_timerSeconds : shown * kStepSeconds;
}
