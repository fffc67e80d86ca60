/*
 * Works out which seven days make the current focus week and builds the line of text shown for
 * them. The first weekday comes from startFor(), which asks the source set through
 * setStartSource() and otherwise uses defaultStart(); its result is meant to be passed to range().
 */
#include "features/productivity/focus/focus_week.h"

#include "features/productivity/focus/focus_format.h"
#include "l10n/app_localizations.h"
#include "l10n/local_digits.h"

#include <QLocale>

namespace {

FocusWeek::StartSource &source()
{
    static FocusWeek::StartSource held;
    return held;
}

} // namespace

namespace FocusWeek {

int defaultStart(const QString &languageCode, int localeFirstWeekday)
{
    if (languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar"))
        return 6;
    // Folds any number into 0 to 6, negatives included: 7 becomes 0 and -1 becomes 6.
    return ((localeFirstWeekday % 7) + 7) % 7;
}

void setStartSource(StartSource s)
{
    source() = std::move(s);
}

int startFor(const QString &languageCode, int localeFirstWeekday)
{
    // Both an unset source and one that answers nullopt end in the default; a chosen day also
    // overrides the Saturday rule.
    if (source())
        if (const std::optional<int> chosen = source()(languageCode, localeFirstWeekday))
            return ((*chosen % 7) + 7) % 7;
    return defaultStart(languageCode, localeFirstWeekday);
}

QPair<QString, QString> range(const QDate &today, int weekStart)
{
    // QDate counts Monday as 1 and Sunday as 7; here Sunday is 0.
    const int weekday = today.dayOfWeek() % 7;
    // Adding 7 keeps the remainder from going negative: on a Wednesday (3) with weekStart 6 it is
    // (3 - 6 + 7) % 7 = 4, four days back to Saturday.
    const QDate first = today.addDays(-((weekday - weekStart + 7) % 7));
    return {first.toString(Qt::ISODate), first.addDays(6).toString(Qt::ISODate)};
}

QString separator(const QString &languageCode)
{
    if (languageCode == QLatin1String("ar") || languageCode == QLatin1String("fa"))
        return QStringLiteral("\u060C ");
    return QStringLiteral(" · ");
}

QString summary(const AppLocalizations &l10n, const QString &languageCode, qint64 focusSeconds, qint64 pomodoros)
{
    if (focusSeconds <= 0)
        return l10n.focusWeekNone();
    QString text = localDigits(formatFocusDuration(l10n, focusSeconds), languageCode);
    if (pomodoros > 0) {
        const QLocale locale(languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode);
        text += separator(languageCode) + l10n.focusWeekPomodoros(locale.toString(pomodoros));
    }
    return text;
}

} // namespace FocusWeek
