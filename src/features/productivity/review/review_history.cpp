/*
 * Decides which weeks and months the review history shows and gathers the months' figures.
 * loadMonths asks the planner for its calendar settings, the calendar for month bounds and names,
 * and the focus provider for daily times, then sums the days into months. The other functions are
 * plain calculations on finished lists. listedMonths and monthNames rely on the oldest-first order
 * that loadMonths produces.
 */
#include "features/productivity/review/review_history.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "l10n/local_digits.h"
#include "utils/percent_change.h"

#include <algorithm>
#include <cmath>

namespace ReviewHistory {

QList<ReviewHistoryWeek> listedWeeks(const QList<ReviewHistoryWeek> &weeks)
{
    QList<ReviewHistoryWeek> out;
    for (const ReviewHistoryWeek &w : weeks)
        if (w.focusSeconds > 0 || w.hasNotes || w.feedbackTitle || w.tasksPlanned > 0)
            out << w;
    return out;
}

// True for an empty list too. Coach titles and planned tasks are not looked at, so this can be
// true while listedWeeks still returns rows.
bool weeksEmpty(const QList<ReviewHistoryWeek> &weeks)
{
    return std::all_of(weeks.begin(), weeks.end(), [](const ReviewHistoryWeek &w) { return w.focusSeconds <= 0 && !w.hasNotes; });
}

// Walks from newest to oldest and returns indexes into the original list. With seconds 0, 100, 0,
// 0 the result is 2, 1: index 3 follows a month without focus, and index 0 has no month before it.
QList<int> listedMonths(const QList<ReviewMonth> &months)
{
    QList<int> out;
    for (int i = int(months.size()) - 1; i >= 0; --i) {
        if (months[i].seconds <= 0 && (i == 0 || months[i - 1].seconds <= 0))
            continue;
        out << i;
    }
    return out;
}

QString signedPercent(qint64 percent, const QString &languageCode)
{
    // The sign is written separately from the absolute value, so -8 becomes "−8%" with the
    // typographic minus U+2212 and no second sign. Digits are localized last, over the whole text.
    const QString sign = percent > 0 ? QStringLiteral("+") : QString(QChar(0x2212));
    return localDigits(sign + QString::number(std::llabs(percent)) + u'%', languageCode);
}

std::optional<QString> monthChange(qint64 seconds, qint64 before, const QString &languageCode)
{
    const std::optional<qint64> change = Numbers::percentChange(seconds, before);
    if (!change)
        return std::nullopt;
    return signedPercent(*change, languageCode);
}

QCoro::Task<QList<ReviewMonth>> loadMonths(QPointer<PlannerProvider> planner, QPointer<FocusProvider> focus,
                                           QString languageCode, int localeFirstWeekday)
{
    if (!planner || !focus)
        throw std::runtime_error("no planner or focus state");
    co_await planner->ensureLoaded();
    // Either object may be destroyed while the coroutine is suspended, so the guarded pointers are
    // tested again before use.
    if (!planner || !focus)
        throw std::runtime_error("no planner or focus state");
    const PlannerSettings settings = planner->settingsFor(languageCode, localeFirstWeekday);
    PlannerCalendar &calendar = PlannerCalendar::instance();
    const QList<CalendarMonth> months = co_await calendar.monthsBack(todayIso(), settings.calendar, settings.islamicShift, 12);
    CalendarRequest names;
    names.calendar = settings.calendar;
    names.locale = languageCode;
    names.shift = settings.islamicShift;
    // One request fetches all short names, keyed by each month's first day; the long title takes a
    // request of its own per month below.
    for (const CalendarMonth &m : months)
        names.monthShortOf << m.first;
    const CalendarText shortNames = co_await calendar.describe(names);
    QList<ReviewMonth> out;
    for (const CalendarMonth &m : months) {
        CalendarRequest title;
        title.calendar = settings.calendar;
        title.locale = languageCode;
        title.shift = settings.islamicShift;
        title.monthOf = m.first;
        const CalendarText text = co_await calendar.describe(title);
        ReviewMonth month;
        month.first = m.first;
        month.last = m.last;
        month.shortName = shortNames.monthShortLabels.value(m.first);
        month.title = text.monthTitle.value_or(QString());
        out << month;
    }
    // The calendar calls suspended again, so focus needs another check. The planner does not, as
    // its settings were copied and it is no longer used.
    if (!focus)
        throw std::runtime_error("the focus state is gone");
    // A single load covers the whole span from the oldest month's first day to the newest month's
    // last.
    const FocusStats stats = co_await focus->loadStats(out.first().first, out.last().last);
    for (ReviewMonth &m : out)
        for (const FocusStatsDay &d : stats.days)
            if (d.date >= m.first && d.date <= m.last)
                m.seconds += d.focusSeconds;
    co_return out;
}

} // namespace ReviewHistory

// Blank entries keep the list as long as the months, so positions still match. For 12 months in a
// window 500 wide, indexes 11, 9, 7, 5, 3 and 1 keep their names.
QStringList ReviewHistory::monthNames(const QList<ReviewMonth> &months, int windowWidth)
{
    QStringList out;
    const int newest = int(months.size()) - 1;
    for (int i = 0; i < months.size(); ++i)
        out << (windowWidth >= 600 || (newest - i) % 2 == 0 ? months[i].shortName : QString());
    return out;
}
