/*
 * Does the arithmetic on day texts and turns days into labels, titles and month spans in the
 * user's calendars. The asynchronous asks look in a cache first, then cross the channel through
 * `call`, check the shape of the reply and fall back to Gregorian or English texts when nothing
 * usable came. The peeks never cross: they answer from what earlier asks stored, or work out a
 * Gregorian month on the spot. The caches and the flag for a missing companion live in the one
 * instance, and `reset` brings them back to their first state.
 */
#include "features/productivity/planner/planner_calendar.h"

#include "platform/calendar_formats.h"
#include "platform/method_channel.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

const QString kTag = QStringLiteral("[Planner] ");
// 64 bits wide because it is multiplied by day counts: 25 days are already 2,160,000,000 ms, past
// the 32-bit limit of 2,147,483,647.
constexpr qint64 kDayMs = 86'400'000;
// Compared before an insert, so the text cache reaches 301 entries and the next new text empties
// it first. Nothing is evicted singly.
constexpr int kTextCacheMax = 300;
// Counts days, not months, since `keepMonth` stores one entry for each day of a month. With months
// of 30 days that is room for about 66 of them.
constexpr int kMonthCacheMax = 2000;
// No month of any calendar system is longer; a longer reply would key days of other months.
constexpr qint64 kLongestMonth = 31;

// Checks the form only, so "2024-13-40" matches. `isValidPlannerDay` adds the check for a real
// date, while `isoToUtc` lets such numbers carry over.
const QRegularExpression &isoRe()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    return re;
}

// Keeps an absent value's place in `CalendarRequest::key`, where leaving it out would move the
// later parts.
QString orNull(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

// An absent value becomes an invalid QVariant, so its key stays in the arguments without a value.
QVariant orNullVariant(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Builds a QVariantList of single texts; putting the QStringList straight into a QVariant would
// give it another type id.
QVariantList variantList(const QStringList &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const QString &s : list)
        out << s;
    return out;
}

QString languageOf(const QString &code)
{
    return code == QLatin1String("no") ? QStringLiteral("nb") : code;
}

// Always yields some text. Without locale data the skeleton "d" gives the bare number,
// "2024-03-05" becoming "5", and any other skeleton gives the ISO day itself.
QString gregorianFormat(const QString &day, const QString &skeleton, const QString &locale)
{
    if (auto text = gregorianSkeletonText(day, skeleton, locale))
        return *text;
    if (skeleton == QLatin1String("d"))
        return QString::number(isoToUtc(day).date().day());
    return day;
}

// Index 0 names day 1, so a lookup takes n - 1, and the thirty entries match the 1 to 30 guard in
// `fromPlatform`. The space ending the first literal matters: without it the names of days 15 and
// 16 would join into one entry and shift the rest.
const QStringList &lunarDays()
{
    static const QStringList names = QString::fromUtf8(
        "初一 初二 初三 初四 初五 初六 初七 初八 初九 初十 十一 十二 十三 十四 十五 "
        "十六 十七 十八 十九 二十 廿一 廿二 廿三 廿四 廿五 廿六 廿七 廿八 廿九 三十").split(u' ');
    return names;
}

// A list under `key`: its text entries, or integers for the day numbers. Missing or null is
// empty; anything else breaks the reply's shape.
template<typename T>
std::optional<QList<T>> replyList(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    if (!value.isValid() || value.isNull())
        return QList<T>{};
    // No value means a broken shape, which the callers must tell apart from the empty list given
    // for a missing key: the first rejects the whole reply, the second only leaves labels out.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QList<T> out;
    for (const QVariant &entry : value.toList()) {
        if constexpr (std::is_same_v<T, QString>) {
            if (entry.typeId() == QMetaType::QString)
                out << entry.toString();
        } else {
            const int type = entry.typeId();
            if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong)
                out << entry.toLongLong();
        }
    }
    return out;
}

// The title under `key`: a text, none when missing or null; anything else breaks the shape.
std::optional<std::optional<QString>> replyTitle(const QVariantMap &reply, const QString &key)
{
    const QVariant value = reply.value(key);
    if (!value.isValid() || value.isNull())
        return std::optional<QString>{};
    // The outer optional tells whether the shape held, the inner one whether there is a title.
    // Testing only the outer one is what lets a reply without a title pass.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return std::optional<QString>(value.toString());
}

} // namespace

// The day text is kept apart from the message, so a handler can read it through `text()` without
// cutting it out of `what()`.
PlannerDayError::PlannerDayError(const QString &text)
    : std::invalid_argument((QStringLiteral("not a day: ") + text).toStdString())
    , m_text(text)
{
}

// Throws PlannerDayError when the text does not have the form of a day, and so do the helpers that
// parse through it, such as `addDays`, `weekdayOf` and `diffDays`.
QDateTime isoToUtc(const QString &day)
{
    const QRegularExpressionMatch m = isoRe().match(day);
    if (!m.hasMatch())
        throw PlannerDayError(day);
    // Months and days out of range carry over the way calendar arithmetic does.
    const int year = m.capturedView(1).toInt();
    const int month = m.capturedView(2).toInt();
    const int dayOfMonth = m.capturedView(3).toInt();
    // Starts at the first of the month and adds the days, so overflow rolls on: "2024-02-30"
    // becomes 1 March 2024. Month 13 gives January of the next year. Month 00 needs the extra year
    // taken off, as (0 - 1) / 12 truncates to 0 in C++; it gives December of the year before.
    const QDate base(year + (month - 1) / 12 - (month < 1 ? 1 : 0), ((month - 1) % 12 + 12) % 12 + 1, 1);
    return QDateTime(base.addDays(dayOfMonth - 1), QTime(12, 0), Qt::UTC);
}

// Reads the date in the moment's own time zone, so pass UTC moments like those of `isoToUtc`. The
// zero padding is what lets days be compared as texts: "2024-9-05" would sort after "2024-10-01".
QString utcToIso(const QDateTime &moment)
{
    const QDate d = moment.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Stricter than `isoToUtc`, as nothing carries over here: "2023-02-29" is refused, though
// `isoToUtc` would read it as 1 March. Replies from the companion are held to this check before
// their days are used.
bool isValidPlannerDay(const std::optional<QString> &text)
{
    if (!text)
        return false;
    const QRegularExpressionMatch m = isoRe().match(*text);
    if (!m.hasMatch())
        return false;
    const int year = m.capturedView(1).toInt();
    if (year < 1900 || year > 2200)
        return false;
    return QDate(year, m.capturedView(2).toInt(), m.capturedView(3).toInt()).isValid();
}

// Takes negative counts too. Noon plus whole days of milliseconds stays at noon in UTC, so the
// date moves by exactly `days`: "2024-02-28" plus 2 is "2024-03-01".
QString addDays(const QString &day, qint64 days)
{
    return utcToIso(isoToUtc(day).addMSecs(days * kDayMs));
}

int weekdayOf(const QString &day)
{
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days as they are.
    return isoToUtc(day).date().dayOfWeek() % 7;
}

QString startOfWeek(const QString &day, int firstWeekday)
{
    // Adding 7 before the second remainder keeps the step back between 0 and 6, as C++ remainders
    // can be negative. For a Wednesday (3) in a week starting on Saturday (6), 3 - 6 is -3, then
    // 4, and four days back is the Saturday.
    return addDays(day, -(((weekdayOf(day) - firstWeekday) % 7 + 7) % 7));
}

QStringList weekDays(const QString &day, int firstWeekday)
{
    const QString first = startOfWeek(day, firstWeekday);
    QStringList out;
    for (int i = 0; i < 7; ++i)
        out << addDays(first, i);
    return out;
}

QStringList daysBetween(const QString &from, const QString &to)
{
    QStringList out;
    // The loop compares texts, which follows the calendar only for padded four-digit years.
    for (QString day = from; day <= to; day = addDays(day, 1))
        out << day;
    return out;
}

qint64 diffDays(const QString &from, const QString &to)
{
    // Both moments are at noon UTC, so the division leaves no remainder. The result is negative
    // when `to` is earlier, and 0 for the same day; a month of 31 days gives 30.
    return isoToUtc(from).msecsTo(isoToUtc(to)) / kDayMs;
}

QString todayIso()
{
    return ClockUtil::localDate(Clock::instance().now());
}

int defaultWeekStart(const QString &languageCode, int localeFirstWeekday)
{
    if (languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar"))
        return 6;
    return localeFirstWeekday;
}

QString weekdayName(const QString &day, const QString &languageCode, const QString &pattern)
{
    const QDateTime noon = isoToUtc(day);
    if (auto text = CalendarFormats::formatPattern(double(noon.toMSecsSinceEpoch()), QStringLiteral("gregory"),
                                                   languageOf(languageCode), pattern))
        return *text;
    // Starts at Sunday to match `weekdayOf`, which is the index into it. "2024-01-01", a Monday,
    // has index 1 and shortens to "Mon", or to "M" for "EEEEE".
    static const char *const english[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const QString name = QString::fromLatin1(english[weekdayOf(day)]);
    if (pattern == QLatin1String("EEEE"))
        return name;
    if (pattern == QLatin1String("EEEEE"))
        return name.left(1);
    return name.left(3);
}

// Matches by prefix, so the plain, civil and Umm al-Qura ids all count. The shift applies to these
// calendars alone, both in what is sent and in the cache keys.
bool isIslamicCalendar(const std::optional<QString> &calendarId)
{
    return calendarId && calendarId->startsWith(QLatin1String("islamic"));
}

std::optional<QString> gregorianSkeletonText(const QString &day, const QString &skeleton, const QString &languageCode)
{
    return CalendarFormats::format(double(isoToUtc(day).toMSecsSinceEpoch()), QStringLiteral("gregory"),
                                   languageOf(languageCode), skeleton);
}

// The other methods ask this rather than `second`, so a second calendar equal to the main one
// counts as none and shares the key of a request without one.
std::optional<QString> CalendarRequest::shownSecond() const
{
    if (second && *second != calendar)
        return second;
    return std::nullopt;
}

int CalendarRequest::sentShift() const
{
    // The condition covers both calendars, as `||` binds tighter than `?:`. Sending 0 otherwise
    // keeps a changed shift from missing the cache for calendars it does not affect.
    return isIslamicCalendar(calendar) || isIslamicCalendar(shownSecond()) ? shift : 0;
}

bool CalendarRequest::wantMonths() const
{
    return locale.startsWith(QLatin1String("zh"))
           && (calendar == QLatin1String("chinese") || shownSecond() == QStringLiteral("chinese"));
}

// Two requests with the same key share one cached text, so whatever changes the reply must be part
// of it. `wantMonths` can stay out, as it follows from the calendars and the locale, which are in.
QString CalendarRequest::key() const
{
    return QStringList{
        calendar,
        orNull(shownSecond()),
        locale,
        QString::number(sentShift()),
        days.join(u','),
        orNull(monthOf),
        orNull(rangeFrom),
        orNull(rangeTo),
        orNull(longOf),
        longYear ? QStringLiteral("true") : QStringLiteral("false"),
        shortOf.join(u','),
        monthShortOf.join(u','),
    }.join(u'|');
}

// Sends the effective values, `shownSecond` and `sentShift`, just as `key` does. The two must
// agree, or a text would be cached under a request that was not the one sent.
QVariantMap CalendarRequest::arguments() const
{
    return QVariantMap{
        {QStringLiteral("calendar"), calendar},
        {QStringLiteral("second"), orNullVariant(shownSecond())},
        {QStringLiteral("locale"), locale},
        {QStringLiteral("shift"), sentShift()},
        {QStringLiteral("days"), variantList(days)},
        {QStringLiteral("monthOf"), orNullVariant(monthOf)},
        {QStringLiteral("rangeFrom"), orNullVariant(rangeFrom)},
        {QStringLiteral("rangeTo"), orNullVariant(rangeTo)},
        {QStringLiteral("longOf"), orNullVariant(longOf)},
        {QStringLiteral("longYear"), longYear},
        {QStringLiteral("shortOf"), variantList(shortOf)},
        {QStringLiteral("monthShortOf"), variantList(monthShortOf)},
        {QStringLiteral("wantMonths"), wantMonths()},
    };
}

const QString PlannerCalendar::kChannel = QStringLiteral("tavora/calendar");

// The order here is the order `supported` returns, and ids outside this table are dropped there,
// so a new calendar has to be added here to be offered.
const QList<std::pair<QString, QString>> &PlannerCalendar::calendars()
{
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("gregory"), QStringLiteral("Gregorian")},
        {QStringLiteral("persian"), QStringLiteral("Persian")},
        {QStringLiteral("islamic-umalqura"), QStringLiteral("Islamic (Umm al-Qura)")},
        {QStringLiteral("islamic-civil"), QStringLiteral("Islamic (tabular)")},
        {QStringLiteral("islamic"), QStringLiteral("Islamic")},
        {QStringLiteral("hebrew"), QStringLiteral("Hebrew")},
        {QStringLiteral("chinese"), QStringLiteral("Chinese")},
        {QStringLiteral("dangi"), QStringLiteral("Korean")},
        {QStringLiteral("japanese"), QStringLiteral("Japanese")},
        {QStringLiteral("buddhist"), QStringLiteral("Buddhist")},
        {QStringLiteral("roc"), QStringLiteral("Minguo")},
        {QStringLiteral("indian"), QStringLiteral("Indian national")},
        {QStringLiteral("ethiopic"), QStringLiteral("Ethiopian")},
        {QStringLiteral("coptic"), QStringLiteral("Coptic")},
    };
    return table;
}

QString PlannerCalendar::englishName(const QString &id)
{
    for (const auto &[known, name] : calendars())
        if (known == id)
            return name;
    // An unknown id stands as its own name, so `names` has something to show for whatever it is
    // asked.
    return id;
}

PlannerCalendar &PlannerCalendar::instance()
{
    static PlannerCalendar calendar;
    // A static initialiser runs once, so the reset is registered a single time however often the
    // instance is fetched.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::state, QStringLiteral("PlannerCalendar"), [] { calendar.reset(); });
    return calendar;
}

// Unlike `clear`, this also forgets the names, the supported ids and the missing companion, so the
// next ask tries the channel again.
void PlannerCalendar::reset()
{
    m_channelMissing = false;
    m_supportedIds.reset();
    m_nameCache.clear();
    m_monthCache.clear();
    m_textCache.clear();
}

void PlannerCalendar::clear()
{
    m_textCache.clear();
    m_monthCache.clear();
}

// No value means no answer, whatever the cause, and callers then use their fallback; exceptions
// from the channel end here. The parameters are taken by value because a coroutine may outlive its
// caller's temporaries while it waits.
QCoro::Task<std::optional<QVariant>> PlannerCalendar::call(QString method, QVariantMap arguments)
{
    if (m_channelMissing)
        co_return std::nullopt;
    try {
        co_return co_await MethodChannel::named(kChannel).invokeMethod(method, arguments);
    } catch (const ChannelException &e) {
        // Both conditions are needed before the channel is switched off. A companion that is
        // registered but does not know one method is only logged, and its other methods can still
        // be asked.
        if (e.isNotImplemented() && !MethodChannel::nativeSide(kChannel)) {
            m_channelMissing = true;
            co_return std::nullopt;
        }
        Diag::line(kTag + QStringLiteral("calendar ") + method + QStringLiteral(": ") + e.message());
    } catch (...) {
        Diag::line(kTag + QStringLiteral("calendar ") + method + QStringLiteral(": ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<CalendarText> PlannerCalendar::describe(CalendarRequest request)
{
    const QString key = request.key();
    // The key is worked out once, before the wait, and serves both this lookup and the insert at
    // the end.
    if (auto found = m_textCache.constFind(key); found != m_textCache.constEnd())
        co_return *found;
    const QString method = QStringLiteral("describe");
    const QVariantMap arguments = request.arguments();
    const std::optional<QVariant> reply = co_await call(method, arguments);
    std::optional<CalendarText> text;
    if (reply && reply->typeId() == QMetaType::QVariantMap)
        text = fromPlatform(reply->toMap(), request);
    else if (reply)
        Diag::line(kTag + QStringLiteral("calendar describe: not a map"));
    // Remembered before the Gregorian text fills the gap, since afterwards `text` no longer shows
    // where it came from.
    const bool fallback = !text;
    if (fallback)
        text = gregorianText(request);
    // A fallback for a companion that is there but failed once is not kept: the next ask may
    // get the real texts.
    if (!fallback || m_channelMissing) {
        if (m_textCache.size() > kTextCacheMax)
            m_textCache.clear();
        m_textCache.insert(key, *text);
    }
    co_return *text;
}

std::optional<CalendarText> PlannerCalendar::peek(const CalendarRequest &request) const
{
    if (auto found = m_textCache.constFind(request.key()); found != m_textCache.constEnd())
        return *found;
    return std::nullopt;
}

// All or nothing on shape: one wrongly typed list or title rejects the reply, and `describe` then
// uses Gregorian texts throughout instead of mixing the two. Lists that are merely missing or
// short are accepted.
std::optional<CalendarText> PlannerCalendar::fromPlatform(const QVariantMap &reply, const CalendarRequest &request)
{
    CalendarText text;
    // Serves the main and the second calendar alike; only the keys it reads in the reply differ.
    const auto labelsOf = [&](const QString &calendar, const QString &labelsKey, const QString &daysKey,
                              const QString &monthsKey) -> std::optional<QHash<QString, QString>> {
        const auto labels = replyList<QString>(reply, labelsKey);
        const auto numbers = replyList<qint64>(reply, daysKey);
        const auto months = replyList<QString>(reply, monthsKey);
        if (!labels || !numbers || !months)
            return std::nullopt;
        const bool chinese = calendar == QLatin1String("chinese") && request.locale.startsWith(QLatin1String("zh"));
        QHash<QString, QString> out;
        // Days and labels are paired by position, so the companion has to answer in the order of
        // `request.days`. Days past the end of a short list get no entry, and `label` gives an
        // empty text for them.
        for (qsizetype i = 0; i < request.days.size() && i < labels->size(); ++i) {
            QString label = labels->at(i);
            // For Chinese readers the lunar day's name replaces the sent label. Day 1 shows the
            // month's name when there is one, which marks where the month begins; day 15 takes
            // entry 14 of `lunarDays`. A number outside 1 to 30 keeps the label as sent.
            if (chinese && i < numbers->size()) {
                const qint64 n = numbers->at(i);
                if (n == 1 && i < months->size() && !months->at(i).isEmpty())
                    label = months->at(i);
                else if (n >= 1 && n <= 30)
                    label = lunarDays().at(int(n - 1));
            }
            out.insert(request.days.at(i), label);
        }
        return out;
    };
    auto main = labelsOf(request.calendar, QStringLiteral("labels"), QStringLiteral("days"), QStringLiteral("months"));
    if (!main)
        return std::nullopt;
    text.labels = *main;
    if (const auto second = request.shownSecond()) {
        auto labels = labelsOf(*second, QStringLiteral("second"), QStringLiteral("secondDays"), QStringLiteral("secondMonths"));
        if (!labels)
            return std::nullopt;
        text.secondLabels = *labels;
    }
    const auto month = replyTitle(reply, QStringLiteral("monthTitle"));
    const auto range = replyTitle(reply, QStringLiteral("rangeTitle"));
    const auto longTitle = replyTitle(reply, QStringLiteral("longTitle"));
    const auto shorts = replyList<QString>(reply, QStringLiteral("short"));
    const auto monthShorts = replyList<QString>(reply, QStringLiteral("monthShort"));
    if (!month || !range || !longTitle || !shorts || !monthShorts)
        return std::nullopt;
    text.monthTitle = *month;
    text.rangeTitle = *range;
    text.longTitle = *longTitle;
    for (qsizetype i = 0; i < request.shortOf.size() && i < shorts->size(); ++i)
        text.shortLabels.insert(request.shortOf.at(i), shorts->at(i));
    for (qsizetype i = 0; i < request.monthShortOf.size() && i < monthShorts->size(); ++i)
        text.monthShortLabels.insert(request.monthShortOf.at(i), monthShorts->at(i));
    return text;
}

// Needs no companion, and leaves `secondLabels` empty even when a second calendar was asked for.
CalendarText PlannerCalendar::gregorianText(const CalendarRequest &request)
{
    const QString locale = request.locale;
    CalendarText text;
    for (const QString &day : request.days)
        text.labels.insert(day, gregorianFormat(day, QStringLiteral("d"), locale));
    if (request.monthOf)
        text.monthTitle = gregorianFormat(*request.monthOf, QStringLiteral("yMMMM"), locale);
    // Needs both ends. Only the later one carries the year, so in English a week reads like "Dec
    // 29 – Jan 4, 2025".
    if (request.rangeFrom && request.rangeTo)
        text.rangeTitle = gregorianFormat(*request.rangeFrom, QStringLiteral("MMMd"), locale) + QStringLiteral(" \u2013 ")
                          + gregorianFormat(*request.rangeTo, QStringLiteral("yMMMd"), locale);
    if (request.longOf)
        text.longTitle = gregorianFormat(*request.longOf, request.longYear ? QStringLiteral("yMMMMEEEEd") : QStringLiteral("MMMMEEEEd"), locale);
    for (const QString &day : request.shortOf)
        text.shortLabels.insert(day, gregorianFormat(day, QStringLiteral("MMMd"), locale));
    for (const QString &day : request.monthShortOf)
        text.monthShortLabels.insert(day, gregorianFormat(day, QStringLiteral("LLL"), locale));
    return text;
}

CalendarMonth PlannerCalendar::gregorianMonth(const QString &day)
{
    const QDate date = isoToUtc(day).date();
    const QDate first(date.year(), date.month(), 1);
    // The last day is found by stepping to the next month's first and one day back, which handles
    // month lengths and leap years: from 2024-02-01 to 2024-03-01, then back to 2024-02-29.
    return CalendarMonth{utcToIso(QDateTime(first, QTime(12, 0), Qt::UTC)),
                         utcToIso(QDateTime(first.addMonths(1).addDays(-1), QTime(12, 0), Qt::UTC))};
}

// The shift counts only for Islamic calendars, so callers may pass either the raw or the sent one
// and meet the same entry: a Persian day has 0 in its key whatever the shift.
QString PlannerCalendar::monthKey(const QString &calendar, int shift, const QString &day)
{
    return calendar + u'|' + QString::number(isIslamicCalendar(calendar) ? shift : 0) + u'|' + day;
}

std::optional<CalendarMonth> PlannerCalendar::peekMonth(const QString &day, const QString &calendar, int shift) const
{
    // Gregorian months are computed and not stored, so `monthOf` and `monthsBack` never cross the
    // channel for them.
    if (calendar == QLatin1String("gregory"))
        return gregorianMonth(day);
    if (auto found = m_monthCache.constFind(monthKey(calendar, shift, day)); found != m_monthCache.constEnd())
        return *found;
    return std::nullopt;
}

QCoro::Task<CalendarMonth> PlannerCalendar::monthOf(QString day, QString calendar, int shift)
{
    if (auto month = peekMonth(day, calendar, shift))
        co_return *month;
    const int sent = isIslamicCalendar(calendar) ? shift : 0;
    const QString method = QStringLiteral("monthRange");
    const QVariantMap arguments{{QStringLiteral("calendar"), calendar}, {QStringLiteral("iso"), day}, {QStringLiteral("shift"), sent}};
    const std::optional<QVariant> reply = co_await call(method, arguments);
    std::optional<CalendarMonth> month;
    if (reply && reply->typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = reply->toMap();
        const QVariant first = map.value(QStringLiteral("first"));
        const QVariant last = map.value(QStringLiteral("last"));
        if (first.typeId() == QMetaType::QString && last.typeId() == QMetaType::QString) {
            const QString f = first.toString();
            const QString l = last.toString();
            // The month has to hold the day asked for, or its entry would not be found under that
            // day. The text comparisons also ensure `f` is not after `l`, so the difference cannot
            // be negative; 30 passes as a month of 31 days, and 31 is refused.
            if (isValidPlannerDay(f) && isValidPlannerDay(l) && f <= day && l >= day && diffDays(f, l) < kLongestMonth)
                month = CalendarMonth{f, l};
        }
        if (!month)
            Diag::line(kTag + QStringLiteral("calendar monthRange: no month of ") + day);
    }
    const bool fallback = !month;
    if (fallback)
        month = gregorianMonth(day);
    if (!fallback || m_channelMissing)
        keepMonth(calendar, sent, *month);
    co_return *month;
}

void PlannerCalendar::keepMonth(const QString &calendar, int sentShift, const CalendarMonth &month)
{
    // Emptied before the month goes in, not between its days, so a month just stored is there in
    // full.
    if (m_monthCache.size() > kMonthCacheMax)
        m_monthCache.clear();
    // One entry for each day of the month lets a peek with any of its days find it without
    // searching through ranges.
    for (const QString &d : daysBetween(month.first, month.last))
        m_monthCache.insert(monthKey(calendar, sentShift, d), month);
}

std::optional<QList<CalendarMonth>> PlannerCalendar::peekMonthsBack(const QString &day, const QString &calendar, int shift,
                                                                    int count) const
{
    QList<CalendarMonth> months;
    std::optional<CalendarMonth> month = peekMonth(day, calendar, shift);
    while (month) {
        months.prepend(*month);
        if (months.size() >= count)
            return months;
        // The day before a month's first belongs to the month before it, whatever the calendar, so
        // no month arithmetic is needed. The first unknown month ends the walk with no value, not
        // with a shorter list.
        month = peekMonth(addDays(month->first, -1), calendar, shift);
    }
    return std::nullopt;
}

QCoro::Task<QList<CalendarMonth>> PlannerCalendar::monthsBack(QString day, QString calendar, int shift, int count)
{
    if (count < 1)
        co_return QList<CalendarMonth>{};
    // Only a complete run counts; if a single month is unknown, the whole run is asked for again.
    if (auto known = peekMonthsBack(day, calendar, shift, count))
        co_return *known;
    const int sent = isIslamicCalendar(calendar) ? shift : 0;
    // A day that fails this check is not sent in bulk; it goes to the month-by-month path below.
    if (!m_channelMissing && isValidPlannerDay(day)) {
        const QString method = QStringLiteral("monthRanges");
        const QVariantMap arguments{{QStringLiteral("calendar"), calendar}, {QStringLiteral("iso"), day},
                                    {QStringLiteral("shift"), sent}, {QStringLiteral("count"), count}};
        const std::optional<QVariant> reply = co_await call(method, arguments);
        // Taken only whole: months that follow one another without a gap, the last holding the day.
        QList<CalendarMonth> months;
        bool sound = reply && reply->typeId() == QMetaType::QVariantList;
        const QVariantList list = sound ? reply->toList() : QVariantList{};
        sound = sound && list.size() == count;
        for (const QVariant &v : list) {
            if (!sound)
                break;
            const QVariantMap map = v.toMap();
            const QVariant first = map.value(QStringLiteral("first"));
            const QVariant last = map.value(QStringLiteral("last"));
            sound = first.typeId() == QMetaType::QString && last.typeId() == QMetaType::QString;
            const QString f = sound ? first.toString() : QString();
            const QString l = sound ? last.toString() : QString();
            // Each month must start on the day after the last one ended: after a month ending
            // "2024-03-19" only "2024-03-20" will do. The check for real days comes first, since
            // `diffDays` throws on a text that is not a day.
            sound = sound && isValidPlannerDay(f) && isValidPlannerDay(l) && f <= l && diffDays(f, l) < kLongestMonth
                    && (months.isEmpty() || addDays(months.last().last, 1) == f);
            if (sound)
                months << CalendarMonth{f, l};
        }
        sound = sound && !months.isEmpty() && months.last().first <= day && months.last().last >= day;
        if (sound) {
            // Stored only after the whole list has passed, so a run that breaks halfway leaves
            // nothing in the cache.
            for (const CalendarMonth &m : months)
                keepMonth(calendar, sent, m);
            co_return months;
        }
        if (reply)
            Diag::line(kTag + QStringLiteral("calendar monthRanges: no months before ") + day);
    }
    // Month by month, with what `monthOf` falls back to.
    QList<CalendarMonth> months;
    months << co_await monthOf(day, calendar, shift);
    // The list runs oldest first, so its front gives the next day to ask about. The months are
    // asked in turn because each one's start is known only after its answer.
    while (months.size() < count)
        months.prepend(co_await monthOf(addDays(months.first().first, -1), calendar, shift));
    co_return months;
}

QCoro::Task<QStringList> PlannerCalendar::supported()
{
    if (m_supportedIds) {
        // A copy: the promise moves from what it is given.
        const QStringList ids = *m_supportedIds;
        co_return ids;
    }
    const QString method = QStringLiteral("supported");
    const std::optional<QVariant> reply = co_await call(method, QVariantMap{});
    QStringList offered;
    if (reply && (reply->typeId() == QMetaType::QVariantList || reply->typeId() == QMetaType::QStringList)) {
        for (const QVariant &v : reply->toList())
            if (v.typeId() == QMetaType::QString)
                offered << v.toString();
    }
    QStringList out;
    // Walking the table instead of the reply gives the fixed order and drops unknown or repeated
    // ids. Gregorian is in even without an answer, so the list is never empty.
    for (const auto &[id, name] : calendars())
        if (id == QLatin1String("gregory") || offered.contains(id))
            out << id;
    m_supportedIds = out;
    co_return out;
}

QCoro::Task<QHash<QString, QString>> PlannerCalendar::names(QString languageCode, QStringList ids)
{
    if (auto found = m_nameCache.constFind(languageCode); found != m_nameCache.constEnd()) {
        bool all = true;
        // A hit needs every id asked for. The returned map may hold more names than that, as it is
        // the language's whole entry.
        for (const QString &id : ids)
            all = all && found->contains(id);
        if (all)
            co_return *found;
    }
    const QString method = QStringLiteral("names");
    const QVariantMap arguments{{QStringLiteral("locale"), languageCode}, {QStringLiteral("ids"), variantList(ids)}};
    const std::optional<QVariant> reply = co_await call(method, arguments);
    QHash<QString, QString> out;
    if (reply && reply->typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = reply->toMap();
        // Empty names are skipped so that the loop below fills them with the English ones.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            if (it.value().typeId() == QMetaType::QString && !it.value().toString().isEmpty())
                out.insert(it.key(), it.value().toString());
    }
    for (const QString &id : ids)
        if (!out.contains(id))
            out.insert(id, englishName(id));
    m_nameCache.insert(languageCode, out);
    co_return out;
}
