/*
 * Builds what a planner view draws and works out where a step leads. Each answer comes from the
 * same pieces: a request is composed from the view, the days and the settings, PlannerCalendar
 * supplies texts for it, and the result is copied out. The coroutines await describe and monthOf,
 * while their peek twins ask only peek and peekMonth and give none when those have nothing. Both
 * twins share one request builder, so they ask for the same thing; a field set for only one would
 * break that. Days are compared as text, which follows date order for "yyyy-MM-dd".
 */
#include "features/productivity/planner/planner_frame.h"

namespace {

struct Layout {
    QStringList week;
    QList<QStringList> weeks;
    QString first;
    QString last;
    CalendarRequest request;
};

Layout layoutOf(PlannerView view, const QString &anchor, const QString &today, const PlannerSettings &settings,
                const QString &languageCode, const std::optional<CalendarMonth> &month)
{
    Layout l;
    l.week = weekDays(anchor, settings.weekStart);
    // A month is widened to whole weeks so that it fills rows of seven. With weeks from Monday,
    // 2024-05-01 to 2024-05-31 becomes 2024-04-29 to 2024-06-02: 35 days, five rows. Without a
    // month the range is just the anchor's week, even for the day view.
    if (month) {
        l.first = startOfWeek(month->first, settings.weekStart);
        l.last = addDays(startOfWeek(month->last, settings.weekStart), 6);
        const QStringList all = daysBetween(l.first, l.last);
        for (qsizetype i = 0; i + 7 <= all.size(); i += 7)
            l.weeks << all.mid(i, 7);
    } else {
        l.first = l.week.first();
        l.last = l.week.last();
    }
    CalendarRequest &r = l.request;
    r.calendar = settings.calendar;
    r.second = settings.shownSecond();
    r.locale = languageCode;
    r.shift = settings.islamicShift;
    r.days = daysBetween(l.first, l.last);
    // Each view asks for one kind of title: monthOf, the range or longOf. frameOf reads the
    // matching field back, so a new view needs both places changed.
    if (view == PlannerView::month && month)
        r.monthOf = month->first;
    if (view == PlannerView::week) {
        r.rangeFrom = l.week.first();
        r.rangeTo = l.week.last();
    }
    if (view == PlannerView::day)
        r.longOf = anchor;
    // True when the years, the first four characters, differ: anchor 2025-01-02 with today
    // 2024-12-30 sets it.
    r.longYear = anchor.left(4) != today.left(4);
    return l;
}

PlannerFrame frameOf(PlannerView view, const QString &anchor, const std::optional<CalendarMonth> &month, const Layout &l,
                     const CalendarText &text)
{
    PlannerFrame f;
    f.view = view;
    f.anchor = anchor;
    f.week = l.week;
    f.month = month;
    f.weeks = l.weeks;
    f.first = l.first;
    f.last = l.last;
    f.text = text;
    const std::optional<QString> title = view == PlannerView::day    ? text.longTitle
                                         : view == PlannerView::week ? text.rangeTitle
                                                                     : text.monthTitle;
    // A title the calendar text lacks becomes an empty string, not an error.
    f.title = title.value_or(QString());
    return f;
}

// Base of the short and long day requests. It leaves out the second calendar and the list of days,
// which layoutOf fills in for a whole view.
CalendarRequest singleDayRequest(const PlannerSettings &settings, const QString &languageCode)
{
    CalendarRequest r;
    r.calendar = settings.calendar;
    r.locale = languageCode;
    r.shift = settings.islamicShift;
    return r;
}

CalendarRequest shortRequest(const QString &day, const PlannerSettings &settings, const QString &languageCode)
{
    CalendarRequest r = singleDayRequest(settings, languageCode);
    r.shortOf = {day};
    return r;
}

CalendarRequest longRequest(const QString &day, const QString &today, const PlannerSettings &settings, const QString &languageCode)
{
    CalendarRequest r = singleDayRequest(settings, languageCode);
    r.longOf = day;
    r.longYear = day.left(4) != today.left(4);
    return r;
}

} // namespace

// The arguments are taken by value because the coroutine may suspend, and references could outlive
// the caller's objects. The month is awaited first, as layoutOf needs its bounds to choose the
// days.
QCoro::Task<PlannerFrame> buildPlannerFrame(QString anchor, QString languageCode, PlannerSettings settings, QString today,
                                            PlannerView view)
{
    std::optional<CalendarMonth> month;
    if (view == PlannerView::month)
        month = co_await PlannerCalendar::instance().monthOf(anchor, settings.calendar, settings.islamicShift);
    const Layout l = layoutOf(view, anchor, today, settings, languageCode, month);
    const CalendarText text = co_await PlannerCalendar::instance().describe(l.request);
    co_return frameOf(view, anchor, month, l, text);
}

std::optional<PlannerFrame> peekPlannerFrame(const QString &anchor, const QString &languageCode, const PlannerSettings &settings,
                                             const QString &today, PlannerView view)
{
    std::optional<CalendarMonth> month;
    if (view == PlannerView::month) {
        month = PlannerCalendar::instance().peekMonth(anchor, settings.calendar, settings.islamicShift);
        // Must stop here: without a month layoutOf would fall back to a single week and yield a
        // month view with no rows.
        if (!month)
            return std::nullopt;
    }
    const Layout l = layoutOf(view, anchor, today, settings, languageCode, month);
    const auto text = PlannerCalendar::instance().peek(l.request);
    if (!text)
        return std::nullopt;
    return frameOf(view, anchor, month, l, *text);
}

QCoro::Task<QString> plannerStep(QString anchor, int step, PlannerSettings settings, QString today, PlannerView view)
{
    if (view == PlannerView::day)
        co_return addDays(anchor, step);
    // Widened before multiplying, so a large step can't overflow int.
    if (view == PlannerView::week)
        co_return addDays(anchor, 7 * qint64(step));
    PlannerCalendar &calendar = PlannerCalendar::instance();
    const CalendarMonth month = co_await calendar.monthOf(anchor, settings.calendar, settings.islamicShift);
    QString target;
    // Months vary in length, so the neighbour is found from the edges of the current one. From May
    // 2024 in the Gregorian calendar, back asks for the month of 2024-04-30 and takes its first
    // day; forward takes 2024-06-01.
    if (step <= 0) {
        const CalendarMonth previous = co_await calendar.monthOf(addDays(month.first, -1), settings.calendar, settings.islamicShift);
        target = previous.first;
    } else {
        target = addDays(month.last, 1);
    }
    const CalendarMonth next = co_await calendar.monthOf(target, settings.calendar, settings.islamicShift);
    // Lands on today if the new month contains it, else on its first day: going to June 2024 gives
    // 2024-06-12 when that is today, otherwise 2024-06-01.
    co_return next.first <= today && today <= next.last ? today : next.first;
}

QCoro::Task<QString> plannerShortDay(QString day, PlannerSettings settings, QString languageCode)
{
    const CalendarText text = co_await PlannerCalendar::instance().describe(shortRequest(day, settings, languageCode));
    // Falls back to the raw day when there is no label; the peek version returns none instead, so
    // a caller can tell the two apart.
    co_return text.shortLabels.value(day, day);
}

std::optional<QString> peekPlannerShortDay(const QString &day, const PlannerSettings &settings, const QString &languageCode)
{
    const auto text = PlannerCalendar::instance().peek(shortRequest(day, settings, languageCode));
    if (!text || !text->shortLabels.contains(day))
        return std::nullopt;
    return text->shortLabels.value(day);
}

QCoro::Task<QString> plannerLongDay(QString day, QString today, PlannerSettings settings, QString languageCode)
{
    const CalendarText text = co_await PlannerCalendar::instance().describe(longRequest(day, today, settings, languageCode));
    co_return text.longTitle.value_or(day);
}

std::optional<QString> peekPlannerLongDay(const QString &day, const QString &today, const PlannerSettings &settings,
                                          const QString &languageCode)
{
    const auto text = PlannerCalendar::instance().peek(longRequest(day, today, settings, languageCode));
    if (!text)
        return std::nullopt;
    // longTitle is itself optional, so a cached text without one also gives none.
    return text->longTitle;
}
