/*
 * Does the date arithmetic and the language-dependent naming behind the activity strip and
 * heatmap. Weekdays are counted here from Sunday as 0, while Qt counts Monday as 1 to Sunday as 7,
 * so values are converted wherever they cross into or out of Qt. Grid layout starts from the
 * leading blanks, which decide the column of every later day. Qt supplies the weekday names and
 * ICU the month heading, with Qt as its fallback.
 */
#include "features/progress/activity_calendar.h"

#include <QLocale>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

int heatmapLeadingBlanks(const QDate &firstDay, int firstDayOfWeek)
{
    // Adding 14 keeps the left side of the remainder from going negative. A Sunday with weeks
    // starting on Monday gives (0 - 1 + 14) % 7 = 6 blanks; a Wednesday gives (3 - 1 + 14) % 7 =
    // 2.
    return ((firstDay.dayOfWeek() % 7) - firstDayOfWeek % 7 + 14) % 7;
}

int heatmapCellSize(int rows, double width)
{
    const double byWidth = (width - 24) / 7;
    const double byHeight = rows >= 1 ? (216.0 - (rows - 1) * 4.0) / rows : byWidth;
    // Six rows at width 300 allow 39.4 by width and 32.7 by height, so the side is 32. The minimum
    // wins over the height limit: eleven rows would need 16 but still get 18.
    return int(std::floor(std::clamp(std::min(byWidth, byHeight), 18.0, 40.0)));
}

namespace ActivityCalendar {

namespace {

QLocale localeOf(const QString &languageCode)
{
    return QLocale(languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode);
}

QString fromIcu(const icu::UnicodeString &text)
{
    // ICU's buffer need not end in a null, so the length is passed along; the QString takes its
    // own copy.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text.getBuffer()), text.length());
}

} // namespace

QList<std::optional<ActivityDay>> cells(const QList<ActivityDay> &days, int firstDayOfWeek)
{
    QList<std::optional<ActivityDay>> out;
    if (days.isEmpty())
        return out;
    for (int i = heatmapLeadingBlanks(days.first().date, firstDayOfWeek); i > 0; --i)
        out.append(std::nullopt);
    for (const ActivityDay &day : days)
        out.append(day);
    // Seven days from a Wednesday, in weeks starting on Monday, make 2 + 7 = 9 cells, so 5 blanks
    // are added to reach 14.
    while (out.size() % 7 != 0)
        out.append(std::nullopt);
    return out;
}

int activeDays(const QList<ActivityDay> &days)
{
    return int(std::count_if(days.cbegin(), days.cend(), [](const ActivityDay &d) { return d.isActive; }));
}

int weekdayIndex(const QDate &date)
{
    return date.dayOfWeek() % 7;
}

int firstDayOfWeek(const QString &languageCode)
{
    return int(localeOf(languageCode).firstDayOfWeek()) % 7;
}

QString narrowWeekdayName(const QString &languageCode, int weekday)
{
    const int qtDay = weekday % 7 == 0 ? 7 : weekday % 7;
    return localeOf(languageCode).standaloneDayName(qtDay, QLocale::NarrowFormat);
}

QString monthYear(const QString &languageCode, const QDate &date)
{
    // Without the calendar keyword, a locale whose default is another calendar, such as the Thai
    // Buddhist one, would show a different year.
    const QString code = (languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode)
                         + QStringLiteral("@calendar=gregorian");
    const icu::Locale locale(code.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return localeOf(languageCode).toString(date, QStringLiteral("MMMM yyyy"));
    // The skeleton says only which fields are wanted; the generator picks their order and wording
    // for the locale.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"yMMMM"), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return localeOf(languageCode).toString(date, QStringLiteral("MMMM yyyy"));
    // Noon of the day in the formatter's own zone, so no zone moves the date.
    std::unique_ptr<icu::Calendar> calendar(new icu::GregorianCalendar(format.getTimeZone(), locale, status));
    // ICU counts months from 0, so November goes in as 10.
    calendar->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
    const UDate at = calendar->getTime(status);
    icu::UnicodeString text;
    format.format(at, text);
    if (U_FAILURE(status))
        return localeOf(languageCode).toString(date, QStringLiteral("MMMM yyyy"));
    return fromIcu(text);
}

Stat currentStat(int currentStreak)
{
    return {currentStreak, currentStreak > 0};
}

Stat bestStat(int longestStreak)
{
    // A best streak of exactly 7 stays unlit; 8 is the first to light up.
    return {longestStreak, longestStreak > 7};
}

Stat daysStat(bool expanded)
{
    return {expanded ? 30 : 7, false};
}

int tileEntranceMs(int position)
{
    // Position 0 takes 300 ms and position 6 takes 600, so later tiles finish later.
    return 300 + 50 * position;
}

} // namespace ActivityCalendar
