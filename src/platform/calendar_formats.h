#pragma once

#include <QString>

#include <optional>

// Dates written by the locale data (ICU) in any calendar system it knows. Formatters are made
// once per language, calendar and skeleton and kept: making one costs far more than using it.
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace CalendarFormats {

// The moment (milliseconds since the epoch, read in UTC) written with the skeleton's best
// pattern for the language in the calendar ("gregory", "persian", ...). None when the locale
// data cannot make a formatter.
std::optional<QString> format(double utcMs, const QString &calendarId, const QString &languageCode,
                              const QString &skeleton);
// The same with an exact pattern ("E", "EEEE", "LLLL") instead of a skeleton.
std::optional<QString> formatPattern(double utcMs, const QString &calendarId, const QString &languageCode,
                                     const QString &pattern);

// The date a calendar of the same system already holds, written without working its fields
// out again (the lunar calendars spend most of their time there).
std::optional<QString> formatHeld(icu::Calendar &calendar, const QString &calendarId, const QString &languageCode,
                                  const QString &pattern, bool skeleton);

} // namespace CalendarFormats
