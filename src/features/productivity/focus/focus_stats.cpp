/*
 * Holds focus time statistics for a range of local days, read from JSON, written back to it, or
 * built empty. The copy made by withPending adds sessions that the summed figures do not contain
 * yet: it filters them by phase and date, adds each one to its day, timer and label rows and to
 * the totals, then sorts the timer and label rows. Days are matched by text, so rows and sessions
 * must write a date in the same form. Reading is lenient: a missing or wrongly typed list counts
 * as empty and the rest is still read.
 */
#include "features/productivity/focus/focus_stats.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/focus/focus_json.h"
#include "models/json_read.h"

#include <QJsonArray>

#include <algorithm>

using FocusJson::integer;
using FocusJson::nullable;

namespace {

// Bounds the loop in emptyFocusStats, so a range of many years ends after 367 rows instead of
// growing with the range.
constexpr int kMaxDays = 367;

// A missing member and one of another type both give an empty list, so the loops in fromJson run
// zero times and nothing is thrown.
QJsonArray listOf(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    return v.isArray() ? v.toArray() : QJsonArray();
}

std::optional<QString> optionalText(const QJsonValue &value)
{
    return FocusJson::text(value);
}

} // namespace

// Absent names, emoji and colours pass through nullable, so the keys stay in each row. The key
// names are the ones fromJson reads, and a renamed key has to change in both methods.
QJsonObject FocusStats::toJson() const
{
    QJsonArray dayRows;
    for (const FocusStatsDay &d : days)
        dayRows.append(QJsonObject{{"date", d.date}, {"focus_seconds", d.focusSeconds}, {"sessions", d.sessions}, {"completed", d.completed}});
    QJsonArray timerRows;
    for (const FocusStatsTimer &t : byTimer)
        timerRows.append(QJsonObject{{"timer_ugid", t.timerUgid}, {"name", nullable(t.name)}, {"emoji", nullable(t.emoji)},
                                     {"color", nullable(t.color)}, {"focus_seconds", t.focusSeconds}, {"sessions", t.sessions},
                                     {"is_removed", t.isRemoved}});
    QJsonArray labelRows;
    for (const FocusStatsLabel &l : byLabel)
        labelRows.append(QJsonObject{{"label_ugid", nullable(l.labelUgid)}, {"name", nullable(l.name)}, {"color", nullable(l.color)},
                                     {"emoji", nullable(l.emoji)}, {"focus_seconds", l.focusSeconds}, {"sessions", l.sessions}});
    return {{"from", from},
            {"to", to},
            {"totals", QJsonObject{{"focus_seconds", focusSeconds}, {"focus_sessions", focusSessions}, {"completed_pomodoros", completedPomodoros}}},
            {"days", dayRows},
            {"by_timer", timerRows},
            {"by_label", labelRows}};
}

FocusStats FocusStats::fromJson(const QJsonObject &json)
{
    FocusStats s;
    s.from = JsonRead::textOrEmpty(json.value(QLatin1String("from")));
    s.to = JsonRead::textOrEmpty(json.value(QLatin1String("to")));
    const QJsonValue totals = json.value(QLatin1String("totals"));
    // The totals are taken as given and never summed from the rows. Without this object they stay
    // 0 even if day rows follow.
    if (totals.isObject()) {
        const QJsonObject t = totals.toObject();
        s.focusSeconds = integer(t.value(QLatin1String("focus_seconds")));
        s.focusSessions = integer(t.value(QLatin1String("focus_sessions")));
        s.completedPomodoros = integer(t.value(QLatin1String("completed_pomodoros")));
    }
    for (const QJsonValue &item : listOf(json, "days")) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        s.days.append({JsonRead::textOrEmpty(o.value(QLatin1String("date"))), integer(o.value(QLatin1String("focus_seconds"))),
                       integer(o.value(QLatin1String("sessions"))), integer(o.value(QLatin1String("completed")))});
    }
    for (const QJsonValue &item : listOf(json, "by_timer")) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        // Just a JSON true marks a timer as removed; the number 1 or the text "true" reads as
        // false.
        const QJsonValue removed = o.value(QLatin1String("is_removed"));
        s.byTimer.append({JsonRead::textOrEmpty(o.value(QLatin1String("timer_ugid"))), optionalText(o.value(QLatin1String("name"))),
                          optionalText(o.value(QLatin1String("emoji"))), optionalText(o.value(QLatin1String("color"))),
                          integer(o.value(QLatin1String("focus_seconds"))), integer(o.value(QLatin1String("sessions"))),
                          removed.isBool() && removed.toBool()});
    }
    for (const QJsonValue &item : listOf(json, "by_label")) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        std::optional<QString> id = optionalText(o.value(QLatin1String("label_ugid")));
        // An empty id becomes none, the form an unlabelled session carries. Otherwise withPending
        // would not find this row for such a session and would append a second row for unlabelled
        // time.
        if (id && id->isEmpty())
            id.reset();
        s.byLabel.append({id, optionalText(o.value(QLatin1String("name"))), optionalText(o.value(QLatin1String("color"))),
                          optionalText(o.value(QLatin1String("emoji"))), integer(o.value(QLatin1String("focus_seconds"))),
                          integer(o.value(QLatin1String("sessions")))});
    }
    return s;
}

FocusStats FocusStats::withPending(const QList<FocusSession> &sessions, const QHash<QString, FocusLabel> &labels,
                                   const QHash<QString, FocusTimer> &timers) const
{
    // The pointers refer to elements of the caller's list, which is not changed during this call,
    // so no session is copied.
    QList<const FocusSession *> counted;
    // Both ends of the range count. The dates are compared as text, which follows calendar order
    // only while they are written year first with fixed widths.
    for (const FocusSession &s : sessions)
        if (s.phase == FocusPhase::focus && s.localDate >= from && s.localDate <= to)
            counted.append(&s);
    // With nothing to add, the copy keeps its row order too, since the sorting below is not
    // reached.
    if (counted.isEmpty())
        return *this;

    FocusStats out = *this;
    for (const FocusSession *s : counted) {
        const qint64 seconds = s->elapsedSeconds;
        // A finished pomodoro adds 1 here; a finished session of another kind still adds its
        // seconds and one session, but 0 completed.
        const qint64 completed = s->completed && s->kind == FocusKind::pomodoro ? 1 : 0;
        // A date without a row creates none; the session then still counts in the timer row, the
        // label row and the totals.
        for (FocusStatsDay &day : out.days) {
            if (day.date == s->localDate) {
                day.focusSeconds += seconds;
                day.sessions += 1;
                day.completed += completed;
                break;
            }
        }
        // The search runs over the copy, so a row appended for one session is found by the next
        // one of the same timer. Two new sessions of 300 and 200 seconds give one row with 500
        // seconds and 2 sessions.
        auto timerRow = std::find_if(out.byTimer.begin(), out.byTimer.end(),
                                     [s](const FocusStatsTimer &row) { return row.timerUgid == s->timerUgid; });
        if (timerRow != out.byTimer.end()) {
            timerRow->focusSeconds += seconds;
            timerRow->sessions += 1;
        } else {
            FocusStatsTimer row;
            row.timerUgid = s->timerUgid;
            // A timer missing from the local records gets a row with its id and figures alone;
            // name, emoji and colour stay none.
            if (const auto local = timers.constFind(s->timerUgid); local != timers.constEnd()) {
                row.name = local->name;
                row.emoji = local->emoji;
                row.color = local->color;
            }
            row.focusSeconds = seconds;
            row.sessions = 1;
            out.byTimer.append(row);
        }
        // Two empty optionals compare equal, so sessions without a label gather in the one row
        // whose id is none.
        auto labelRow = std::find_if(out.byLabel.begin(), out.byLabel.end(),
                                     [s](const FocusStatsLabel &row) { return row.labelUgid == s->labelUgid; });
        if (labelRow != out.byLabel.end()) {
            labelRow->focusSeconds += seconds;
            labelRow->sessions += 1;
        } else {
            FocusStatsLabel row;
            row.labelUgid = s->labelUgid;
            if (s->labelUgid)
                if (const auto local = labels.constFind(*s->labelUgid); local != labels.constEnd()) {
                    row.name = local->name;
                    row.color = local->color;
                    row.emoji = local->emoji;
                }
            row.focusSeconds = seconds;
            row.sessions = 1;
            out.byLabel.append(row);
        }
        out.focusSeconds += seconds;
        out.focusSessions += 1;
        out.completedPomodoros += completed;
    }
    // Sorting waits until all sessions are added, as each can change the order: rows of 600 and
    // 300 seconds swap when 400 is added to the second. A stable sort leaves rows with equal time
    // in their former order.
    std::stable_sort(out.byTimer.begin(), out.byTimer.end(),
                     [](const FocusStatsTimer &a, const FocusStatsTimer &b) { return a.focusSeconds > b.focusSeconds; });
    std::stable_sort(out.byLabel.begin(), out.byLabel.end(),
                     [](const FocusStatsLabel &a, const FocusStatsLabel &b) { return a.focusSeconds > b.focusSeconds; });
    return out;
}

// The range texts are stored before they are parsed, so a result without rows still carries them.
// Both ends are included: equal days give one row.
FocusStats emptyFocusStats(const QString &from, const QString &to)
{
    FocusStats s;
    s.from = from;
    s.to = to;
    const std::optional<QDateTime> start = SyncClock::parseLocalDate(from);
    const std::optional<QDateTime> end = SyncClock::parseLocalDate(to);
    if (!start || !end || end->date() < start->date())
        return s;
    // Stepping by calendar day, so a clock change never skips or doubles one.
    for (QDate day = start->date(); day <= end->date() && s.days.size() < kMaxDays; day = day.addDays(1))
        s.days.append({SyncClock::localDate(day.startOfDay()), 0, 0, 0});
    return s;
}
