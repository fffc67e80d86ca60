#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QHash>
#include <QString>

#include <optional>

class AppLocalizations;

// The one duration-in-words format of the productivity screens: "25 min" below an hour,
// "1 h 5 min" from an hour on; seconds never show.
QString formatFocusDuration(const AppLocalizations &l10n, qint64 seconds);

QString focusKindName(const AppLocalizations &l10n, FocusKind kind);
QString focusPhaseName(const AppLocalizations &l10n, FocusPhase phase);
// The one word a face's chip and a tile's reader give a timer: "Paused" for any paused timer,
// else a pomodoro's phase (also the one that starts next while idle), else its kind.
QString focusStateLabel(const AppLocalizations &l10n, const FocusTimer &timer);
// How full a timer's ring is, 0 to 1: a stopwatch's fills once a minute (empty while idle);
// the others' is full while idle and empties as the phase runs out.
double focusRingValue(const FocusTimer &timer, qint64 nowMs);
// The rounds of the current pomodoro cycle done, 0 to the cycle's length; a break counts the
// round before it as done. Always 0 for a stopwatch or countdown.
int focusRoundsDone(const FocusTimer &timer);
// The round within the cycle, counting from 1.
int focusRoundInCycle(const FocusTimer &timer);

// Arabic-Indic and Persian digits as ASCII digits; everything else as it is.
QString normalizeDigits(const QString &text);
// Typed minutes: one to six digits (after the digits above are read as ASCII), inside
// `min`..`max`; anything else is none.
std::optional<int> parseFocusMinutes(const QString &text, int min, int max);

// A minute field's seconds: the stored seconds while the text is still the one it opened with
// (a 90 s phase shows "2" and stays 90 s), else the typed minutes × 60, 0 when unreadable.
int focusFieldSeconds(const QString &text, const QString &initialText, std::optional<int> storedSeconds, int min, int max);
// A goal of `steps` half hours in words: "30 min", "1 h", "1 h 30 min".
QString focusGoalText(const AppLocalizations &l10n, int steps);

// A timer's goal as the editor shows it: in steps of 30 minutes, one entry per period, each
// period keeping its own count while another is chosen.
class FocusGoalDraft
{
public:
    static constexpr int kStepSeconds = 1800;
    static int defaultSteps(FocusGoalPeriod period);
    static int maxSteps(FocusGoalPeriod period);

    explicit FocusGoalDraft(const FocusTimer &timer);

    std::optional<FocusGoalPeriod> period() const { return m_period; }
    void setPeriod(std::optional<FocusGoalPeriod> period) { m_period = period; }
    // The chosen period's count (0 while none is chosen).
    int steps() const;
    void setSteps(int steps);
    // What saving stores: the timer's exact seconds only while its own period and count are
    // untouched and those seconds are a count the stepper can show; else the shown count.
    int goalSeconds() const;

private:
    std::optional<FocusGoalPeriod> m_period;
    std::optional<FocusGoalPeriod> m_timerPeriod;
    int m_timerSeconds = 0;
    int m_init = 0;
    QHash<int, int> m_steps;
};
