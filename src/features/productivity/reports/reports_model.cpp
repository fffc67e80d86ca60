/*
 * Works out which days a report covers, how they split into bars, which earlier days they are
 * compared with, and how a few labels read. `rangeFor` builds the range from an anchor day,
 * `stepAnchor` turns that range into the next anchor, and `bucketSeconds` fills the range's
 * buckets from daily totals. Days are strings compared with `<` and `std::min`, so they must have
 * a form whose text order is date order. Nothing is kept between calls.
 */
#include "features/productivity/reports/reports_model.h"

#include "features/productivity/planner/planner_calendar.h"
#include "l10n/local_digits.h"
#include "platform/calendar_formats.h"

#include <QDateTime>

#include <cmath>

namespace Reports {

namespace {

CalendarRequest requestOf(const ReportsCalendar &s)
{
    CalendarRequest r;
    r.calendar = s.calendar;
    r.locale = s.language;
    r.shift = s.shift;
    return r;
}

ReportsBucket bucket(const QString &from, const QString &to, const QString &label)
{
    ReportsBucket b;
    b.from = from;
    b.to = to;
    b.label = label;
    return b;
}

} // namespace

// A range that does not hold today is compared with the whole earlier period. Otherwise the cut
// lies as many days after prevFrom as today lies after from: on the third day of a week the
// difference is 2, so three days are compared with three.
QString sameSpan(const QString &from, const QString &to, const QString &prevFrom, const QString &prevTo, const QString &today)
{
    if (today < from || today > to)
        return prevTo;
    const QString cut = addDays(prevFrom, diffDays(from, today));
    // The earlier period can be shorter. On day 31 of a month the cut is 30 days after prevFrom,
    // beyond the end of a 28-day month, so prevTo wins.
    return std::min(cut, prevTo);
}

// The calendar is held by reference across several awaits, so it must outlive the task. The other
// arguments are copies.
QCoro::Task<ReportsRange> rangeFor(PlannerCalendar &calendar, ReportsCalendar s, ReportsPeriod period, QString anchor,
                                   QString today)
{
    ReportsRange range;
    QString rawPrevTo;
    if (period == ReportsPeriod::week) {
        range.from = startOfWeek(anchor, s.weekStart);
        range.to = addDays(range.from, 6);
        for (int i = 0; i < 7; ++i) {
            const QString d = addDays(range.from, i);
            range.buckets << bucket(d, d, weekdayName(d, s.language));
        }
        CalendarRequest r = requestOf(s);
        r.rangeFrom = range.from;
        r.rangeTo = range.to;
        range.title = (co_await calendar.describe(r)).rangeTitle.value_or(QString());
        range.prevFrom = addDays(range.from, -7);
        rawPrevTo = addDays(range.from, -1);
    } else if (period == ReportsPeriod::month) {
        const CalendarMonth m = co_await calendar.monthOf(anchor, s.calendar, s.shift);
        range.from = m.first;
        range.to = m.last;
        QStringList starts;
        // Weeks are cut at the month's edges. If a 30-day month begins on a Wednesday and weeks on
        // Monday, h starts two days before the month and is raised to day 1, and the buckets are
        // 1–5, 6–12, 13–19, 20–26 and 27–30.
        for (QString h = startOfWeek(range.from, s.weekStart); h <= range.to; h = addDays(h, 7))
            starts << std::max(h, range.from);
        CalendarRequest r = requestOf(s);
        r.monthOf = range.from;
        r.shortOf = starts;
        const CalendarText text = co_await calendar.describe(r);
        range.title = text.monthTitle.value_or(QString());
        for (int i = 0; i < starts.size(); ++i) {
            // A bucket ends the day before the next one starts, so no day is counted twice or
            // missed; the last ends with the month.
            const QString end = i + 1 < starts.size() ? addDays(starts[i + 1], -1) : range.to;
            range.buckets << bucket(starts[i], end, text.shortLabels.value(starts[i], starts[i]));
        }
        // Of the two months returned, the first is the earlier one.
        const QList<CalendarMonth> two = co_await calendar.monthsBack(anchor, s.calendar, s.shift, 2);
        range.prevFrom = two.first().first;
        rawPrevTo = two.first().last;
    } else {
        // This year's twelve months and the twelve before, in one go.
        const QList<CalendarMonth> all = co_await calendar.monthsBack(anchor, s.calendar, s.shift, 24);
        const QList<CalendarMonth> before = all.mid(0, 12);
        const QList<CalendarMonth> months = all.mid(12);
        range.from = months.first().first;
        range.to = months.last().last;
        CalendarRequest names = requestOf(s);
        for (const CalendarMonth &m : months)
            names.monthShortOf << m.first;
        const CalendarText text = co_await calendar.describe(names);
        for (const CalendarMonth &m : months)
            range.buckets << bucket(m.first, m.last, text.monthShortLabels.value(m.first));
        // The title needs two month names, one from each end of the range, and a request carries
        // one `monthOf`, hence two requests.
        CalendarRequest first = requestOf(s);
        first.monthOf = months.first().first;
        CalendarRequest last = requestOf(s);
        last.monthOf = months.last().first;
        const QString a = (co_await calendar.describe(first)).monthTitle.value_or(QString());
        const QString b = (co_await calendar.describe(last)).monthTitle.value_or(QString());
        range.title = a + QStringLiteral(" – ") + b;
        range.prevFrom = before.first().first;
        rawPrevTo = before.last().last;
    }
    range.prevTo = sameSpan(range.from, range.to, range.prevFrom, rawPrevTo, today);
    co_return range;
}

QCoro::Task<QString> stepAnchor(PlannerCalendar &calendar, ReportsCalendar s, ReportsPeriod period, ReportsRange range,
                                int direction, QString today)
{
    QString anchor;
    if (period == ReportsPeriod::week) {
        anchor = addDays(range.from, 7 * direction);
    } else if (direction < 0) {
        // The day before the range is the last day of the period before. For a year it falls in
        // the month before the first bucket, so the next range ends there and the view moves a
        // full twelve months.
        anchor = addDays(range.from, -1);
    } else if (period == ReportsPeriod::month) {
        anchor = addDays(range.to, 1);
    } else {
        // Months differ in length between calendars, so the walk goes month by month: one day past
        // a month's end lies in the next month, whose last day is the new position. Twelve rounds
        // give the end of the following twelve months.
        anchor = range.to;
        for (int i = 0; i < 12; ++i)
            anchor = (co_await calendar.monthOf(addDays(anchor, 1), s.calendar, s.shift)).last;
    }
    // Later periods are held at today, so a step on from last week lands on today and not on a day
    // still to come.
    co_return std::min(anchor, today);
}

// Gives one sum per bucket in bucket order, 0 where no day falls in. Both ends of a bucket count.
QList<qint64> bucketSeconds(const QList<FocusStatsDay> &days, const QList<ReportsBucket> &buckets)
{
    QList<qint64> out;
    for (const ReportsBucket &b : buckets) {
        qint64 sum = 0;
        for (const FocusStatsDay &d : days)
            if (d.date >= b.from && d.date <= b.to)
                sum += d.focusSeconds;
        out << sum;
    }
    return out;
}

} // namespace Reports

int Reports::tilesPerRow(int width)
{
    return width >= 640 ? 4 : 2;
}

QStringList Reports::axisLabels(const QStringList &labels, int windowWidth)
{
    if (labels.size() <= 8 || windowWidth >= 600)
        return labels;
    // Labels are blanked, not removed, so each keeps its index under its bar: of 12 labels in a
    // narrow window, those at 1, 3, 5, 7, 9 and 11 become empty.
    QStringList out = labels;
    for (int i = 1; i < out.size(); i += 2)
        out[i].clear();
    return out;
}

// Nine entries give "+3", with the digit written in the language's own numerals.
std::optional<QString> Reports::legendOverflow(int entries, const QString &languageCode)
{
    if (entries <= kLegendLines)
        return std::nullopt;
    return QStringLiteral("+") + localDigits(QString::number(entries - kLegendLines), languageCode);
}

QString Reports::sessionWhen(qint64 startedAtMs, const QString &localDate, const QString &languageCode)
{
    // The locale data is asked for Norwegian as "nb". The offset below is the one in force at the
    // session's own moment, so a session from the other side of a clock change keeps its wall
    // time; two hours ahead of UTC adds 7,200,000 ms.
    const QString language = languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode;
    // The formatters read the moment in UTC: shift it to the local wall clock first.
    const double local = double(startedAtMs) + double(QDateTime::fromMSecsSinceEpoch(startedAtMs).offsetFromUtc()) * 1000.0;
    const std::optional<QString> day = CalendarFormats::format(local, QStringLiteral("gregory"), language, QStringLiteral("MMMd"));
    const std::optional<QString> time = CalendarFormats::format(local, QStringLiteral("gregory"), language, QStringLiteral("Hm"));
    if (!day || !time || day->isEmpty() || time->isEmpty())
        return localDate;
    return *day + QStringLiteral(" · ") + *time;
}
