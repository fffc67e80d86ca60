/*
 * Answers the method calls of the calendar channel: handle() picks a static function by the
 * method's name and passes it the arguments as a map. Days arrive as "yyyy-MM-dd" text and are
 * worked on as noon UTC in milliseconds, moved by the islamic shift where it applies. Day numbers
 * and month bounds come from one shared Calendars object, which sets its ICU calendars under a
 * lock, and texts come from CalendarFormats. A malformed day or an unknown calendar id ends the
 * call with a ChannelException, while a text that cannot be written becomes an empty string.
 */
#include "platform/calendar_native.h"

#include "platform/app_config.h"
#include "platform/calendar_formats.h"

#include <unicode/calendar.h>
#include <unicode/locdspnm.h>
#include <unicode/timezone.h>

#include <QDate>
#include <QHash>
#include <QTimeZone>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// UTC days all have this length, so adding multiples of it to a noon lands on another noon.
constexpr double kDayMs = 86'400'000.0;

// Both the list of ids accepted as arguments and the order in which supported() reports them.
// "gregory" is the one id respelled before it reaches ICU.
const QStringList &knownIds()
{
    static const QStringList ids{
        QStringLiteral("gregory"),  QStringLiteral("persian"), QStringLiteral("islamic-umalqura"),
        QStringLiteral("islamic-civil"), QStringLiteral("islamic"), QStringLiteral("hebrew"),
        QStringLiteral("chinese"),  QStringLiteral("dangi"),   QStringLiteral("japanese"),
        QStringLiteral("buddhist"), QStringLiteral("roc"),     QStringLiteral("indian"),
        QStringLiteral("ethiopic"), QStringLiteral("coptic"),
    };
    return ids;
}

ChannelException badArguments(const QString &what)
{
    return ChannelException(QStringLiteral("bad_arguments"), what);
}

// Noon UTC of a "yyyy-MM-dd" day, so a shift of whole days never crosses into another one.
double noonMs(const QString &day)
{
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid() || day.size() != 10)
        throw badArguments(QStringLiteral("not a day: ") + day);
    return double(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
}

// The inverse of noonMs() for moments that are whole days away from a noon.
QString dayOfMs(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// An optional argument that is absent or null gives an empty string, which describe() reads as "no
// second calendar". An id that is present must be a known one even when the argument is optional.
QString calendarArgument(const QVariantMap &arguments, const QString &key, bool required)
{
    const QVariant value = arguments.value(key);
    if (!value.isValid() || value.isNull()) {
        if (required)
            throw badArguments(key + QStringLiteral(" missing"));
        return {};
    }
    const QString id = value.toString();
    if (!knownIds().contains(id))
        throw badArguments(QStringLiteral("unknown calendar: ") + id);
    return id;
}

// One ICU calendar per system, reused under a lock: making one reads the locale data.
class Calendars
{
public:
    // Without bounds asked for, dayMin and dayMax keep their 1 and say nothing about the month.
    struct Fields {
        int day = 0;
        int dayMin = 1;
        int dayMax = 1;
    };

    // The month's bounds cost far more than the day (a lunar calendar searches for them):
    // only a month range asks for them.
    Fields fieldsAt(const QString &id, double ms, bool withBounds)
    {
        // Covers setting the time as well as reading the fields: the calendar is shared, and
        // another call in between would move it to a different day.
        std::lock_guard guard(m_mutex);
        icu::Calendar *calendar = of(id);
        if (!calendar)
            throw ChannelException(QStringLiteral("calendar_failed"), id);
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(ms, status);
        Fields fields;
        fields.day = calendar->get(UCAL_DATE, status);
        if (withBounds) {
            fields.dayMin = calendar->getActualMinimum(UCAL_DATE, status);
            fields.dayMax = calendar->getActualMaximum(UCAL_DATE, status);
        }
        // One check is enough for all the calls above, since ICU functions do nothing once the
        // status they are given holds a failure.
        if (U_FAILURE(status))
            throw ChannelException(QStringLiteral("calendar_failed"), id);
        return fields;
    }

    // The bounds of `count` months, oldest first, the last one holding `ms`: one calendar and
    // one pass, each month's first day read from the day before the next one's first, so only
    // the newest month asks for its length (a lunar calendar's costliest question).
    QList<std::pair<double, double>> monthsBack(const QString &id, double ms, int count)
    {
        std::lock_guard guard(m_mutex);
        icu::Calendar *calendar = of(id);
        if (!calendar)
            throw ChannelException(QStringLiteral("calendar_failed"), id);
        QList<std::pair<double, double>> out;
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(ms, status);
        const int day = calendar->get(UCAL_DATE, status);
        const int dayMin = calendar->getActualMinimum(UCAL_DATE, status);
        const int dayMax = calendar->getActualMaximum(UCAL_DATE, status);
        if (U_FAILURE(status))
            throw ChannelException(QStringLiteral("calendar_failed"), id);
        // On day 10 of a 30-day month that starts at 1, the first day lies 9 days back and the
        // last one 20 days ahead.
        double first = ms - (day - dayMin) * kDayMs;
        out.prepend({first, ms + (dayMax - day) * kDayMs});
        while (out.size() < count) {
            // The day before a month's first is the previous month's last, so its number gives
            // that month's length: when it reads 29, the first day is 28 days earlier. The lowest
            // day number is taken over from the newest month.
            const double last = first - kDayMs;
            calendar->setTime(last, status);
            const int lastDay = calendar->get(UCAL_DATE, status);
            if (U_FAILURE(status))
                throw ChannelException(QStringLiteral("calendar_failed"), id);
            first = last - (lastDay - dayMin) * kDayMs;
            out.prepend({first, last});
        }
        return out;
    }

    struct DayTexts {
        int day = 0;
        QString label;
        QString month;
    };
    // The days' numbers, labels and, when asked, month names. A lunar calendar spends most
    // of its time working a day's fields out, so a run of consecutive days counts on from the
    // first one up to its month's length, and labels are kept per number: the "d" field is the
    // number written in the language's digits, whatever the day.
    QList<DayTexts> daysAt(const QString &id, const QList<double> &moments, const QString &locale, bool withMonth)
    {
        // Stays held through the formatHeld() calls below, which need the calendar to stay at its
        // day and take the CalendarFormats locks inside this one. CalendarFormats must therefore
        // not call back into this class.
        std::lock_guard guard(m_mutex);
        icu::Calendar *calendar = of(id);
        if (!calendar)
            throw ChannelException(QStringLiteral("calendar_failed"), id);
        QList<DayTexts> out;
        out.reserve(moments.size());
        std::optional<double> last;
        int lastDay = 0, monthLength = 0;
        const QString labelKey = id + u'|' + locale + u'|';
        for (const double ms : moments) {
            UErrorCode status = U_ZERO_ERROR;
            DayTexts texts;
            // Counting on is allowed only one exact day after the previous moment and short of the
            // month's end. In a 29-day month, day 28 is followed by a counted 29; the next moment
            // fails 29 < 29 and is read from the calendar, which gives day 1 and the new month's
            // length. Gaps, repeats and backward steps are read from the calendar too.
            const bool next = !withMonth && last && ms == *last + kDayMs && lastDay < monthLength;
            // Tells whether the calendar stands at this moment. After a counted day it still
            // stands at an earlier one and must be set before it can format.
            bool held = false;
            if (next) {
                texts.day = lastDay + 1;
            } else {
                calendar->setTime(ms, status);
                texts.day = calendar->get(UCAL_DATE, status);
                monthLength = calendar->getActualMaximum(UCAL_DATE, status);
                held = true;
            }
            if (U_FAILURE(status))
                throw ChannelException(QStringLiteral("calendar_failed"), id);
            const QString key = labelKey + QString::number(texts.day);
            // With month names wanted, a kept label is not enough: the month has to be written
            // from the calendar, so the label is written again along with it.
            if (const auto found = m_labels.constFind(key); found != m_labels.constEnd() && !withMonth) {
                texts.label = *found;
            } else {
                if (!held)
                    calendar->setTime(ms, status);
                texts.label = CalendarFormats::formatHeld(*calendar, id, locale, QStringLiteral("d"), true).value_or(QString());
                if (withMonth)
                    texts.month = CalendarFormats::formatHeld(*calendar, id, locale, QStringLiteral("LLLL"), false).value_or(QString());
                // Keeps the labels from growing without end. The size is tested before the insert,
                // so the map holds at most 4097 entries before it is emptied and filled afresh.
                if (m_labels.size() > 4096)
                    m_labels.clear();
                m_labels.insert(key, texts.label);
            }
            last = ms;
            lastDay = texts.day;
            out << texts;
        }
        return out;
    }

private:
    // The caller must hold m_mutex. Entries are not removed, so the returned pointer stays valid
    // as long as this object; it is null when ICU could not make the calendar.
    icu::Calendar *of(const QString &id)
    {
        if (auto found = m_made.find(id); found != m_made.end())
            return found->second.get();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale("en");
        const QString name = id == QLatin1String("gregory") ? QStringLiteral("gregorian") : id;
        locale.setKeywordValue("calendar", name.toLatin1().constData(), status);
        // createInstance() takes ownership of the zone it is given, while getGMT() returns one
        // that belongs to ICU, hence the clone.
        std::unique_ptr<icu::Calendar> made(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
        if (U_FAILURE(status))
            made.reset();
        // A failure is stored as a null entry, so later calls report it without trying again.
        return m_made.emplace(id, std::move(made)).first->second.get();
    }

    // Guards both maps below and the state of the calendars themselves.
    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<icu::Calendar>> m_made;
    QHash<QString, QString> m_labels;
};

Calendars &calendars()
{
    static Calendars c;
    return c;
}

QString text(double ms, const QString &calendar, const QString &locale, const QString &skeleton)
{
    return CalendarFormats::format(ms, calendar, locale, skeleton).value_or(QString());
}

QStringList stringList(const QVariantMap &arguments, const QString &key)
{
    QStringList out;
    for (const QVariant &v : arguments.value(key).toList())
        out << v.toString();
    return out;
}

// Absent and null both mean "not asked for". The text is not checked here; noonMs() does that when
// the day is used.
std::optional<QString> optionalDay(const QVariantMap &arguments, const QString &key)
{
    const QVariant v = arguments.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

const QString CalendarNative::kChannel = QStringLiteral("tavora/calendar");

// Switching off also removes a side registered earlier, so calling this again follows the current
// setting. Every value other than "off", a missing one included, registers.
void CalendarNative::install()
{
    if (AppConfig::instance().value(QStringLiteral("calendar_companion")) == QLatin1String("off")) {
        MethodChannel::unregisterNativeSide(kChannel);
        return;
    }
    MethodChannel::registerNativeSide(kChannel, std::make_shared<CalendarNative>());
}

// Nothing is awaited here, so the reference parameters are not read after a suspension; a co_await
// added before their last use would need copies. An exception thrown by a method is delivered to
// whoever awaits the task.
QCoro::Task<QVariant> CalendarNative::handle(const QString &method, const QVariant &arguments)
{
    const QVariantMap map = arguments.toMap();
    if (method == QLatin1String("describe"))
        co_return describe(map);
    if (method == QLatin1String("monthRange"))
        co_return monthRange(map);
    if (method == QLatin1String("monthRanges"))
        co_return monthRanges(map);
    if (method == QLatin1String("supported"))
        co_return supported();
    if (method == QLatin1String("names"))
        co_return names(map);
    throw notImplemented(method);
}

QVariantMap CalendarNative::describe(const QVariantMap &arguments)
{
    const QString calendar = calendarArgument(arguments, QStringLiteral("calendar"), true);
    const QString second = calendarArgument(arguments, QStringLiteral("second"), false);
    const QString locale = arguments.value(QStringLiteral("locale")).toString();
    // A missing shift counts as 0, and larger values are cut to one day either way: 5 becomes 1.
    const int shift = qBound(-1, arguments.value(QStringLiteral("shift")).toInt(), 1);
    const bool wantMonths = arguments.value(QStringLiteral("wantMonths")).toBool();
    // The shift is decided per calendar. With "gregory" as the main one, an islamic second one and
    // a shift of 1, the main labels describe the day itself and the second ones the day after.
    const auto shiftOf = [shift](const QString &id) { return id.startsWith(QLatin1String("islamic")) ? shift : 0; };

    QVariantMap reply;
    // Fills one calendar's lists in the order of the "days" argument, so an index means the same
    // day in each of them. The months key is left out when months are not wanted.
    const auto labelsOf = [&](const QString &id, const QString &labelsKey, const QString &daysKey, const QString &monthsKey) {
        QVariantList labels, days, months;
        QList<double> moments;
        for (const QString &day : stringList(arguments, QStringLiteral("days")))
            moments << noonMs(day) + shiftOf(id) * kDayMs;
        for (const Calendars::DayTexts &texts : calendars().daysAt(id, moments, locale, wantMonths)) {
            labels << texts.label;
            days << texts.day;
            if (wantMonths)
                months << texts.month;
        }
        reply.insert(labelsKey, labels);
        reply.insert(daysKey, days);
        if (wantMonths)
            reply.insert(monthsKey, months);
    };
    labelsOf(calendar, QStringLiteral("labels"), QStringLiteral("days"), QStringLiteral("months"));
    if (!second.isEmpty())
        labelsOf(second, QStringLiteral("second"), QStringLiteral("secondDays"), QStringLiteral("secondMonths"));

    const double mainShift = shiftOf(calendar) * kDayMs;
    // The key is put into the reply even when its day was not asked for, then with a null value.
    const auto titled = [&](const QString &key, const std::optional<QString> &day, const QString &skeleton) {
        reply.insert(key, day ? QVariant(text(noonMs(*day) + mainShift, calendar, locale, skeleton)) : QVariant());
    };
    titled(QStringLiteral("monthTitle"), optionalDay(arguments, QStringLiteral("monthOf")), QStringLiteral("yMMMM"));
    titled(QStringLiteral("longTitle"), optionalDay(arguments, QStringLiteral("longOf")),
           arguments.value(QStringLiteral("longYear")).toBool() ? QStringLiteral("yMMMMEEEEd") : QStringLiteral("MMMMEEEEd"));
    const auto from = optionalDay(arguments, QStringLiteral("rangeFrom"));
    const auto to = optionalDay(arguments, QStringLiteral("rangeTo"));
    // Needs both ends. The year is written at the second one only: 2024-03-01 to 2024-03-07 reads
    // "Mar 1 – Mar 7, 2024" in English with the Gregorian calendar.
    if (from && to)
        reply.insert(QStringLiteral("rangeTitle"), text(noonMs(*from) + mainShift, calendar, locale, QStringLiteral("MMMd"))
                                                       + QStringLiteral(" \u2013 ")
                                                       + text(noonMs(*to) + mainShift, calendar, locale, QStringLiteral("yMMMd")));
    else
        reply.insert(QStringLiteral("rangeTitle"), QVariant());

    // One text per day of the list, in its order; a missing list gives an empty one, not null.
    const auto each = [&](const QString &key, const QString &skeleton) {
        QVariantList out;
        for (const QString &day : stringList(arguments, key))
            out << text(noonMs(day) + mainShift, calendar, locale, skeleton);
        return out;
    };
    reply.insert(QStringLiteral("short"), each(QStringLiteral("shortOf"), QStringLiteral("MMMd")));
    reply.insert(QStringLiteral("monthShort"), each(QStringLiteral("monthShortOf"), QStringLiteral("LLL")));
    return reply;
}

QVariantMap CalendarNative::monthRange(const QVariantMap &arguments)
{
    const QString calendar = calendarArgument(arguments, QStringLiteral("calendar"), true);
    const int shift = calendar.startsWith(QLatin1String("islamic")) ? qBound(-1, arguments.value(QStringLiteral("shift")).toInt(), 1) : 0;
    const double ms = noonMs(arguments.value(QStringLiteral("iso")).toString());
    // Only the lookup is shifted. The distances to the month's ends are then applied to the
    // unshifted day, which takes the shift back out. With a shift of 1, 2024-03-10 is looked up as
    // 2024-03-11; if that is day 1 of 30, the range is 2024-03-10 to 2024-04-08.
    const Calendars::Fields fields = calendars().fieldsAt(calendar, ms + shift * kDayMs, true);
    return QVariantMap{
        {QStringLiteral("first"), dayOfMs(ms - (fields.day - fields.dayMin) * kDayMs)},
        {QStringLiteral("last"), dayOfMs(ms + (fields.dayMax - fields.day) * kDayMs)},
    };
}

QVariantList CalendarNative::monthRanges(const QVariantMap &arguments)
{
    const QString calendar = calendarArgument(arguments, QStringLiteral("calendar"), true);
    const int shift = calendar.startsWith(QLatin1String("islamic")) ? qBound(-1, arguments.value(QStringLiteral("shift")).toInt(), 1) : 0;
    const double ms = noonMs(arguments.value(QStringLiteral("iso")).toString());
    const int count = arguments.value(QStringLiteral("count")).toInt();
    // A missing count reads as 0 and is refused here too. The upper limit bounds the time
    // monthsBack() spends under its lock.
    if (count < 1 || count > kMostMonths)
        throw badArguments(QStringLiteral("count out of range"));
    QVariantList out;
    // monthsBack() works on shifted days throughout, so both ends are moved back: with a shift of
    // 1, a month starting on 2024-03-11 is reported from 2024-03-10.
    for (const auto &[first, last] : calendars().monthsBack(calendar, ms + shift * kDayMs, count))
        out << QVariantMap{{QStringLiteral("first"), dayOfMs(first - shift * kDayMs)}, {QStringLiteral("last"), dayOfMs(last - shift * kDayMs)}};
    return out;
}

// The known ids that this ICU also lists, in the order of knownIds(). If ICU cannot list its
// calendars, the result is empty.
QStringList CalendarNative::supported()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> values(icu::Calendar::getKeywordValuesForLocale("calendar", icu::Locale("en"), false, status));
    QStringList known;
    if (U_SUCCESS(status) && values) {
        while (const char *value = values->next(nullptr, status))
            known << QString::fromLatin1(value);
    }
    QStringList out;
    for (const QString &id : knownIds())
        if (known.contains(id == QLatin1String("gregory") ? QStringLiteral("gregorian") : id))
            out << id;
    return out;
}

// Ids are not checked against knownIds(): one without a name is just absent from the reply.
// Entries are keyed by the id as the caller spelled it.
QVariantMap CalendarNative::names(const QVariantMap &arguments)
{
    const QString code = arguments.value(QStringLiteral("locale")).toString();
    const QString language = code == QLatin1String("no") ? QStringLiteral("nb") : code;
    std::unique_ptr<icu::LocaleDisplayNames> display(icu::LocaleDisplayNames::createInstance(icu::Locale(language.toUtf8().constData())));
    QVariantMap out;
    if (!display)
        return out;
    for (const QVariant &v : arguments.value(QStringLiteral("ids")).toList()) {
        const QString id = v.toString();
        // ICU names "gregorian"; asked for "gregory" it only echoes the id back.
        const QString asked = id == QLatin1String("gregory") ? QStringLiteral("gregorian") : id;
        icu::UnicodeString name;
        display->keyValueDisplayName("calendar", asked.toLatin1().constData(), name);
        const QString text(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
        // When the text only repeats the id, ICU has no name for it in this language.
        if (!text.isEmpty() && text != asked && text != id)
            out.insert(id, text);
    }
    return out;
}
