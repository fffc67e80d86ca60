/*
 * Writes a moment as text with ICU date formatters that are kept between calls. The public
 * functions ask formatter() for the shared formatter of a language, calendar and text; it is made
 * on the first request and found in the cache afterwards, and a combination ICU cannot serve is
 * remembered as failed. The cache's mutex guards the maps, while formattersInUse() guards the
 * calendar inside a formatter. formatter() takes the second lock while holding the first, so code
 * here must not take them the other way round.
 */
#include "platform/calendar_formats.h"

#include "utils/reset_registry.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QHash>
#include <QRegularExpression>

#include <memory>
#include <mutex>

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The calendar travels as a locale keyword: "fa" with "persian" becomes "fa@calendar=persian", and
// "no" with "gregory" becomes "nb@calendar=gregorian".
icu::Locale localeOf(const QString &languageCode, const QString &calendarId)
{
    const QString code = languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode;
    icu::Locale locale(code.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    // ICU spells the Gregorian calendar "gregorian"; "gregory" is the identifier's short form.
    const QString id = calendarId == QLatin1String("gregory") ? QStringLiteral("gregorian") : calendarId;
    locale.setKeywordValue("calendar", id.toLatin1().constData(), status);
    return locale;
}

// ICU 72 has no era names for the Ethiopic and Coptic calendars in many languages and writes
// "ERA1" instead; the year is clear without it, so such patterns lose their era field.
icu::UnicodeString withoutPlaceholderEra(const icu::UnicodeString &pattern, const icu::Locale &locale)
{
    if (pattern.indexOf(u'G') < 0)
        return pattern;
    UErrorCode status = U_ZERO_ERROR;
    // Formatting the era field alone, at the epoch, shows whether the locale has a name for it:
    // "ERA1" is a placeholder, and with other text the pattern stays whole.
    icu::SimpleDateFormat era(icu::UnicodeString(u"G"), locale, status);
    if (U_FAILURE(status))
        return pattern;
    era.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    era.format(0.0, text);
    static const QRegularExpression placeholder(QStringLiteral("^ERA\\d+$"));
    if (!placeholder.match(fromIcu(text)).hasMatch())
        return pattern;
    QString out = fromIcu(pattern);
    // Outside quoted literals only; eras never sit inside quotes in these patterns.
    static const QRegularExpression field(QStringLiteral("\\s*G+\\s*"));
    // One space stands in for the field and the blanks around it, so its neighbours stay apart:
    // "MMMM G y" becomes "MMMM y". Trimming then turns "d MMMM y " into "d MMMM y".
    out.replace(field, QStringLiteral(" "));
    return toIcu(out.trimmed());
}

// A formatter keeps its calendar's fields while it works: one caller at a time.
std::mutex &formattersInUse()
{
    static std::mutex m;
    return m;
}

// The mutex guards all four maps. `formats` and `failed` are keyed by language, calendar and text,
// the other two by language and calendar alone.
struct Cache {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formats;
    QHash<QString, bool> failed;
    // Per language and calendar: the pattern generator, and the first formatter made, whose
    // copies take other patterns without reading the locale's date symbols again.
    QHash<QString, std::shared_ptr<icu::DateTimePatternGenerator>> generators;
    QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> firsts;
};

Cache &cache()
{
    static Cache c;
    // Registered once, on the first call. Clearing drops just the cache's own references: a caller
    // still holding a formatter's shared_ptr can finish with it.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("CalendarFormats"), [] {
        std::lock_guard guard(c.mutex);
        c.formats.clear();
        c.failed.clear();
        c.generators.clear();
        c.firsts.clear();
    });
    return c;
}

std::shared_ptr<icu::SimpleDateFormat> formatter(const QString &calendarId, const QString &languageCode,
                                                 const QString &text, bool skeleton)
{
    Cache &c = cache();
    // The letter keeps a skeleton apart from an exact pattern with the same text: "d" gives
    // "fa|persian|sd" as a skeleton and "fa|persian|pd" as a pattern.
    const QString key = languageCode + u'|' + calendarId + u'|' + (skeleton ? u's' : u'p') + text;
    // Held until the formatter is stored, so two callers with the same new key make it once.
    std::lock_guard guard(c.mutex);
    if (auto found = c.formats.constFind(key); found != c.formats.constEnd())
        return *found;
    if (c.failed.contains(key))
        return nullptr;
    const icu::Locale locale = localeOf(languageCode, calendarId);
    const QString localeKey = languageCode + u'|' + calendarId;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern = toIcu(text);
    if (skeleton) {
        std::shared_ptr<icu::DateTimePatternGenerator> generator = c.generators.value(localeKey);
        if (!generator) {
            generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
            if (U_FAILURE(status) || !generator) {
                c.failed.insert(key, true);
                return nullptr;
            }
            c.generators.insert(localeKey, generator);
        }
        pattern = generator->getBestPattern(pattern, status);
        if (U_FAILURE(status)) {
            c.failed.insert(key, true);
            return nullptr;
        }
        // Only a pattern derived from a skeleton can lose its era; an exact pattern is used as the
        // caller wrote it.
        if (calendarId == QLatin1String("ethiopic") || calendarId == QLatin1String("coptic"))
            pattern = withoutPlaceholderEra(pattern, locale);
    }
    std::shared_ptr<icu::SimpleDateFormat> made;
    if (const std::shared_ptr<icu::SimpleDateFormat> first = c.firsts.value(localeKey)) {
        // Copied under the formatters' lock: a copy reads its source's calendar.
        std::lock_guard using_(formattersInUse());
        made.reset(first->clone());
        if (made)
            made->applyPattern(pattern);
    }
    if (!made) {
        made = std::make_shared<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_FAILURE(status)) {
            c.failed.insert(key, true);
            return nullptr;
        }
        // Makes the moment read in UTC. Copies inherit the zone, so the cloning branch above does
        // not set it.
        made->setTimeZone(*icu::TimeZone::getGMT());
        // The same object also goes into `formats` and out to callers, so it may be formatting
        // when a later request wants to copy it; hence the second lock around clone().
        c.firsts.insert(localeKey, made);
    }
    c.formats.insert(key, made);
    return made;
}

// Takes its lock after formatter() has returned and released the cache's mutex, so a slow format
// does not block lookups. A missing formatter and an empty result both give nullopt.
std::optional<QString> run(const std::shared_ptr<icu::SimpleDateFormat> &format, double utcMs)
{
    if (!format)
        return std::nullopt;
    icu::UnicodeString out;
    std::lock_guard guard(formattersInUse());
    format->format(utcMs, out);
    if (out.isEmpty())
        return std::nullopt;
    return fromIcu(out);
}

} // namespace

namespace CalendarFormats {

std::optional<QString> format(double utcMs, const QString &calendarId, const QString &languageCode, const QString &skeleton)
{
    return run(formatter(calendarId, languageCode, skeleton, true), utcMs);
}

std::optional<QString> formatPattern(double utcMs, const QString &calendarId, const QString &languageCode,
                                     const QString &pattern)
{
    return run(formatter(calendarId, languageCode, pattern, false), utcMs);
}

// Formats from the caller's calendar, which must already be set to the wanted moment and must not
// be changed by another thread during the call.
std::optional<QString> formatHeld(icu::Calendar &calendar, const QString &calendarId, const QString &languageCode,
                                  const QString &pattern, bool skeleton)
{
    const std::shared_ptr<icu::SimpleDateFormat> format = formatter(calendarId, languageCode, pattern, skeleton);
    if (!format)
        return std::nullopt;
    icu::UnicodeString out;
    icu::FieldPosition position;
    format->format(calendar, out, position);
    if (out.isEmpty())
        return std::nullopt;
    return fromIcu(out);
}

} // namespace CalendarFormats
