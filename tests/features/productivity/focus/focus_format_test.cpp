#include "features/productivity/focus/focus_format.h"

#include "l10n/app_localizations.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(FocusFormatTest, DurationsShowWholeMinutesBelowAnHourAndHoursWithMinutesFromThere)
{
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    const struct {
        qint64 seconds;
        const char *text;
    } cases[] = {
        {-5, "0 min"}, {59, "0 min"}, {3599, "59 min"}, {3600, "1 h 0 min"}, {5400, "1 h 30 min"}, {90061, "25 h 1 min"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatFocusDuration(*en, c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}
