#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>

// Days are "yyyy-MM-dd" texts of the Gregorian calendar, compared as texts; weekdays run
// 0 = Sunday to 6 = Saturday. Arithmetic happens at 12:00 UTC so no daylight-saving change is met.

// What a text that is not a day raises: "not a day: " and the text.
class PlannerDayError : public std::invalid_argument
{
public:
    explicit PlannerDayError(const QString &text);
    QString text() const { return m_text; }

private:
    QString m_text;
};

QDateTime isoToUtc(const QString &day);
QString utcToIso(const QDateTime &moment);
// "yyyy-MM-dd", a year from 1900 to 2200 and a real date.
bool isValidPlannerDay(const std::optional<QString> &text);
QString addDays(const QString &day, qint64 days);
int weekdayOf(const QString &day);
// The latest day not after `day` whose weekday is `firstWeekday`.
QString startOfWeek(const QString &day, int firstWeekday);
QStringList weekDays(const QString &day, int firstWeekday);
// Both ends included; empty when `from` sorts after `to`.
QStringList daysBetween(const QString &from, const QString &to);
qint64 diffDays(const QString &from, const QString &to);
QString todayIso();
// Saturday for "fa" and "ar"; else the locale's own first weekday (0 = Sunday).
int defaultWeekStart(const QString &languageCode, int localeFirstWeekday);
// "E", "EEEE" or "EEEEE"; English when the locale has no names.
QString weekdayName(const QString &day, const QString &languageCode, const QString &pattern = QStringLiteral("E"));
bool isIslamicCalendar(const std::optional<QString> &calendarId);

// The day formatted with a date skeleton in the language ("no" read as "nb"), Gregorian, in
// UTC; none when the locale data cannot format it.
std::optional<QString> gregorianSkeletonText(const QString &day, const QString &skeleton, const QString &languageCode);

// One ask for day labels and titles in the user's calendars.
struct CalendarRequest {
    QString calendar;
    std::optional<QString> second;
    QString locale;
    int shift = 0;
    QStringList days;
    std::optional<QString> monthOf;
    std::optional<QString> rangeFrom;
    std::optional<QString> rangeTo;
    std::optional<QString> longOf;
    bool longYear = false;
    QStringList shortOf;
    QStringList monthShortOf;

    // The second calendar when it differs from the main one.
    std::optional<QString> shownSecond() const;
    // The shift, when one of the calendars takes it.
    int sentShift() const;
    // Chinese month names for the lunar first days, wanted in Chinese only.
    bool wantMonths() const;
    QString key() const;
    QVariantMap arguments() const;
};

struct CalendarText {
    QHash<QString, QString> labels;
    QHash<QString, QString> secondLabels;
    std::optional<QString> monthTitle;
    std::optional<QString> rangeTitle;
    std::optional<QString> longTitle;
    QHash<QString, QString> shortLabels;
    QHash<QString, QString> monthShortLabels;

    QString label(const QString &day) const { return labels.value(day); }
};

// One month of some calendar as its first and last Gregorian day.
struct CalendarMonth {
    QString first;
    QString last;
    bool operator==(const CalendarMonth &) const = default;
};

// The one bridge to the calendar companion on "tavora/calendar". Every answer is cached so
// views can draw from the peeks; a missing companion switches the channel off for the process
// and Gregorian texts stand in.
class PlannerCalendar
{
public:
    static const QString kChannel;
    // The calendar ids in their fixed order, with their English names.
    static const QList<std::pair<QString, QString>> &calendars();
    static QString englishName(const QString &id);

    static PlannerCalendar &instance();

    QCoro::Task<CalendarText> describe(CalendarRequest request);
    std::optional<CalendarText> peek(const CalendarRequest &request) const;
    QCoro::Task<CalendarMonth> monthOf(QString day, QString calendar, int shift);
    std::optional<CalendarMonth> peekMonth(const QString &day, const QString &calendar, int shift) const;
    // `count` months ending with the one that holds `day`, oldest first: what `monthOf` would
    // give month by month, asked of the companion in one crossing when they are not all known.
    QCoro::Task<QList<CalendarMonth>> monthsBack(QString day, QString calendar, int shift, int count);
    // The same from the cache alone; none when one of them is not known.
    std::optional<QList<CalendarMonth>> peekMonthsBack(const QString &day, const QString &calendar, int shift, int count) const;
    QCoro::Task<QStringList> supported();
    QCoro::Task<QHash<QString, QString>> names(QString languageCode, QStringList ids);
    // At logout: the texts and months described so far.
    void clear();

    bool channelMissing() const { return m_channelMissing; }
    int cachedTexts() const { return int(m_textCache.size()); }

    static CalendarText gregorianText(const CalendarRequest &request);
    static CalendarMonth gregorianMonth(const QString &day);
    // The texts of a companion's reply; none when the reply breaks the channel's shapes.
    static std::optional<CalendarText> fromPlatform(const QVariantMap &reply, const CalendarRequest &request);

private:
    PlannerCalendar() = default;
    void reset();
    static QString monthKey(const QString &calendar, int shift, const QString &day);
    void keepMonth(const QString &calendar, int sentShift, const CalendarMonth &month);
    QCoro::Task<std::optional<QVariant>> call(QString method, QVariantMap arguments);

    bool m_channelMissing = false;
    std::optional<QStringList> m_supportedIds;
    QHash<QString, QHash<QString, QString>> m_nameCache;
    QHash<QString, CalendarMonth> m_monthCache;
    QHash<QString, CalendarText> m_textCache;
};
