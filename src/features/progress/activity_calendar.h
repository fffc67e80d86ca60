#pragma once

#include "features/progress/activity_streak.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The empty cells before the first day of a month-style grid, so that every day falls in its
// weekday's column: 0 to 6, with the week starting on `firstDayOfWeek` (0 = Sunday).
int heatmapLeadingBlanks(const QDate &firstDay, int firstDayOfWeek);
// The side of a heatmap cell: seven cells and their six gaps of 4 across `width`, the rows and
// their gaps within 216 high, whichever is smaller, from 18 to 40.
int heatmapCellSize(int rows, double width);

// The calendars of recent days that the streak card and the heatmap show, and how the
// language names their weekdays and months.
namespace ActivityCalendar {

// The grid's cells row by row: the leading blanks, the days in order, then blanks up to a
// whole number of weeks. No days, no cells.
QList<std::optional<ActivityDay>> cells(const QList<ActivityDay> &days, int firstDayOfWeek);
int activeDays(const QList<ActivityDay> &days);
// A date's weekday counted from Sunday (0) to Saturday (6).
int weekdayIndex(const QDate &date);

// The language's first day of the week, 0 = Sunday.
int firstDayOfWeek(const QString &languageCode);
// The narrow standalone name of weekday `weekday` (0 = Sunday): "S", "M" … in English.
QString narrowWeekdayName(const QString &languageCode, int weekday);
// The month and year of `date` as the language writes them ("November 2026"), always in the
// Gregorian calendar the days are counted in.
QString monthYear(const QString &languageCode, const QDate &date);

// One statistic of the streak card: its value and whether its box lights up.
struct Stat {
    int value = 0;
    bool highlighted = false;
};
// Current (lit above 0), best (lit above a week) and the window's length (never lit).
Stat currentStat(int currentStreak);
Stat bestStat(int longestStreak);
Stat daysStat(bool expanded);
// How long a day tile's entrance takes at `position` in the strip or grid (blanks counted).
int tileEntranceMs(int position);

} // namespace ActivityCalendar
