/*
 * Sorts tasks and outside events into days, counts them, writes event times and guesses a label
 * from typed text. The functions keep no state between calls and work only from their arguments,
 * the local time zone and the formatter. Tasks pass through dueOf first, so one without a real due
 * date appears in no list or count. Days are "yyyy-MM-dd" strings compared as text, so from, to
 * and today must have that form too. The grouping functions return entries only for days that hold
 * something.
 */
#include "features/productivity/planner/planner_model.h"

#include "features/productivity/planner/planner_calendar.h"
#include "platform/calendar_formats.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <ctime>

namespace PlannerModel {

namespace {

// Most days one all-day event is spread over, counted from the first day inside the range, so that
// a far end date can't make the loop run on.
constexpr int kLongestEvent = 400;

int digits(const QString &s, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        // Only ASCII digits count; those of other scripts give -1 as well. The caller must make
        // sure the string reaches from + count.
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// Only a real date counts; anything else keeps the item out of every day and count. Read by
// hand: the screen runs this over every task at every redraw.
std::optional<QString> dueOf(const PlannerTask &t)
{
    // The length test comes first, since it makes the fixed positions read below valid. "2024-2-3"
    // fails here, "2024-02-30" only at QDate::isValid.
    if (!t.dueDate || t.dueDate->size() != 10 || t.dueDate->at(4) != u'-' || t.dueDate->at(7) != u'-')
        return std::nullopt;
    const QString &d = *t.dueDate;
    const int year = digits(d, 0, 4), month = digits(d, 5, 2), day = digits(d, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return t.dueDate;
}

// The local day of a moment; the C library keeps the zone's rules loaded between calls,
// which a QDateTime conversion looks up each time.
// "yyyy-MM-dd" written by hand; each event's day is written at every rebuild.
QString isoDay(int year, int month, int day)
{
    // The array below has room for four year digits, so other years go through QDate.
    if (year < 0 || year > 9999)
        return QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd"));
    const char16_t text[10] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
                               char16_t(u'0' + year % 10), u'-', char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'-',
                               char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString localDay(qint64 ms)
{
    // Rounds down for negative times too: -1 gives (-1 - 999) / 1000 = -1, the last second of 1969
    // in UTC, where plain division would give 0 and could land on the next day.
    const time_t seconds = time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    return isoDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

QString utcDay(qint64 ms)
{
    constexpr qint64 kDayMs = 86'400'000;
    // Rounds down like localDay: 0 is day 0, 1970-01-01, and -1 is day -1, 1969-12-31. The
    // constant added below is the Julian day of 1970-01-01.
    const qint64 days = ms >= 0 ? ms / kDayMs : (ms - kDayMs + 1) / kDayMs;
    int year = 0, month = 0, day = 0;
    QDate::fromJulianDay(2'440'588 + days).getDate(&year, &month, &day);
    return isoDay(year, month, day);
}

QString fold(const QString &text)
{
    return text.trimmed().toLower();
}

bool isCjk(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF);
}

bool isBoundary(QChar c)
{
    return c.isSpace() || c.isPunct() || c.isSymbol();
}

// Looks for name as a whole word; both strings must be folded already. In "start art" the name
// "art" is first found inside "start", where a letter precedes it, and the search goes on to the
// second, which counts. A digit is no boundary either, so "art2" doesn't match.
bool containsName(const QString &text, const QString &name)
{
    if (name.isEmpty())
        return false;
    // One kana, Han or Hangul character is enough to accept a match anywhere, because words in
    // such text often aren't set apart by spaces.
    const bool cjk = std::any_of(name.begin(), name.end(), isCjk);
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        if (cjk)
            return true;
        const qsizetype end = at + name.size();
        const bool before = at == 0 || isBoundary(text[at - 1]);
        const bool after = end >= text.size() || isBoundary(text[end]);
        if (before && after)
            return true;
    }
    return false;
}

// Indices of the names long enough to try, longest first, ties in the given order.
QList<qsizetype> candidates(const QStringList &folded)
{
    QList<qsizetype> order;
    for (qsizetype i = 0; i < folded.size(); ++i)
        if (folded[i].size() >= 2)
            order << i;
    // Longest first lets "home office" win over "home" when the text contains both.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return folded[a].size() > folded[b].size(); });
    return order;
}

} // namespace

// Higher priority first, then smaller sortOrder; the id settles what is left, so the order doesn't
// depend on how the input was arranged.
bool byOpenOrder(const PlannerTask &a, const PlannerTask &b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder;
    return a.todoUgid < b.todoUgid;
}

bool byDoneOrder(const PlannerTask &a, const PlannerTask &b)
{
    // Earliest completion first; a task without a time counts as 0.
    return a.completedAtMs.value_or(0) < b.completedAtMs.value_or(0);
}

bool byDueThenOrder(const PlannerTask &a, const PlannerTask &b)
{
    // Read in place: this runs over every overdue task at every rebuild.
    static const QString none;
    // Both branches are existing strings, so the reference binds without a copy. A temporary in
    // place of none would make each comparison copy.
    const QString &da = a.dueDate ? *a.dueDate : none;
    const QString &db = b.dueDate ? *b.dueDate : none;
    if (const int order = QString::compare(da, db); order != 0)
        return order < 0;
    return byOpenOrder(a, b);
}

// Open tasks due before today are gathered under today, not under their own day. With a range of
// 2024-05-06 to 2024-05-12 and today 2024-05-08, one due 2024-05-07 goes to the overdue list of
// 2024-05-08, as does one due in April. If today is outside the range they are left out. Completed
// and skipped tasks stay on their due day.
QHash<QString, PlannerDay> tasksByDay(const QList<PlannerTask> &items, const QString &from, const QString &to, const QString &today)
{
    const bool todayShown = from <= today && today <= to;
    QHash<QString, PlannerDay> days;
    QList<PlannerTask> overdue;
    for (const PlannerTask &t : items) {
        const auto due = dueOf(t);
        if (!due)
            continue;
        const bool inRange = from <= *due && *due <= to;
        if (!t.isCompleted) {
            if (*due < today) {
                if (todayShown)
                    overdue << t;
            } else if (inRange) {
                days[*due].open << t;
            }
        } else if (inRange) {
            (t.isSkipped ? days[*due].skipped : days[*due].done) << t;
        }
    }
    if (!overdue.isEmpty()) {
        std::stable_sort(overdue.begin(), overdue.end(), byDueThenOrder);
        days[today].overdue = overdue;
    }
    for (PlannerDay &d : days) {
        std::stable_sort(d.open.begin(), d.open.end(), byOpenOrder);
        std::stable_sort(d.done.begin(), d.done.end(), byDoneOrder);
        std::stable_sort(d.skipped.begin(), d.skipped.end(), byDoneOrder);
    }
    return days;
}

// Unlike tasksByDay, counts overdue tasks only if due within the range. Skipped ones stay out of
// the total: one done, one skipped, one open from yesterday and one for tomorrow give total 3,
// done 1, overdue 1, skipped 1.
PlannerRangeSummary rangeSummary(const QList<PlannerTask> &items, const QString &from, const QString &to, const QString &today)
{
    PlannerRangeSummary s;
    for (const PlannerTask &t : items) {
        const auto due = dueOf(t);
        if (!due || *due < from || *due > to)
            continue;
        if (t.isCompleted && t.isSkipped) {
            ++s.skipped;
            continue;
        }
        ++s.total;
        if (t.isCompleted)
            ++s.done;
        else if (*due < today)
            ++s.overdue;
    }
    return s;
}

// Open tasks due strictly before the day, however old, by due date and then open order.
QList<PlannerTask> leftovers(const QList<PlannerTask> &items, const QString &day)
{
    QList<PlannerTask> out;
    for (const PlannerTask &t : items)
        if (const auto due = dueOf(t); due && !t.isCompleted && *due < day)
            out << t;
    std::stable_sort(out.begin(), out.end(), byDueThenOrder);
    return out;
}

QHash<QString, QList<CalendarEvent>> eventsByDay(const QList<CalendarEvent> &events, const QString &from, const QString &to)
{
    QHash<QString, QList<CalendarEvent>> days;
    const auto place = [&](const QString &day, const CalendarEvent &e) {
        if (day < from || day > to)
            return;
        days[day] << e;
    };
    for (const CalendarEvent &e : events) {
        if (e.allDay) {
            if (!e.startDate || !e.endDate || !isValidPlannerDay(*e.startDate) || !isValidPlannerDay(*e.endDate))
                continue;
            // Starting at the range's edge keeps an event that began long ago from using up
            // kLongestEvent before it gets there. An event from 2024-05-01 to 2024-05-04 with from
            // 2024-05-03 is placed on 2024-05-03 only. Equal start and end dates place nothing.
            QString day = qMax(*e.startDate, from);
            for (int i = 0; i < kLongestEvent && day < *e.endDate && day <= to; ++i, day = addDays(day, 1))
                place(day, e);
        } else if (e.startMs) {
            // A floating start keeps its written date in any zone; other starts fall on the local
            // day, which may differ from the UTC one.
            place(e.floating ? utcDay(*e.startMs) : localDay(*e.startMs), e);
        }
    }
    for (QList<CalendarEvent> &list : days)
        std::stable_sort(list.begin(), list.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
            // All-day events lead. Those read from JSON have no startMs, so they tie and the
            // stable sort keeps their input order.
            if (a.allDay != b.allDay)
                return a.allDay;
            return a.startMs.value_or(0) < b.startMs.value_or(0);
        });
    return days;
}

// Empty for an event without a time of day. Otherwise noon UTC in a zone two hours ahead is handed
// over as 14:00 UTC and so comes out as 14:00.
QString eventTime(const CalendarEvent &event, const QString &languageCode)
{
    if (event.allDay || !event.startMs)
        return {};
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(*event.startMs, Qt::UTC);
    // The formatter writes in UTC: a local time is handed over as its wall time.
    const QDateTime wall = event.floating ? utc : QDateTime(utc.toLocalTime().date(), utc.toLocalTime().time(), Qt::UTC);
    const QString code = languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode;
    if (auto text = CalendarFormats::format(double(wall.toMSecsSinceEpoch()), QStringLiteral("gregory"), code, QStringLiteral("Hm")))
        return *text;
    // When the formatter gives nothing, the same wall time is written in plain 24-hour form.
    return wall.time().toString(QStringLiteral("HH:mm"));
}

// Labels are all tried before any suggestion, so a short label beats a longer suggestion. The
// folded lists keep the order of their sources, which is why an index from candidates also picks
// the original entry. A guess has exactly one of its two parts set.
std::optional<LabelGuess> guessLabel(const QString &text, const QList<PlannerLabel> &labels, const QStringList &suggestions)
{
    const QString folded = fold(text);
    if (folded.size() < 2)
        return std::nullopt;
    QStringList labelNames;
    for (const PlannerLabel &l : labels)
        labelNames << fold(l.name);
    for (qsizetype i : candidates(labelNames))
        if (containsName(folded, labelNames[i]))
            return LabelGuess{labels[i], std::nullopt};
    QStringList suggestionNames;
    for (const QString &s : suggestions)
        suggestionNames << fold(s);
    for (qsizetype i : candidates(suggestionNames))
        if (containsName(folded, suggestionNames[i]))
            return LabelGuess{std::nullopt, suggestions[i]};
    return std::nullopt;
}

} // namespace PlannerModel
