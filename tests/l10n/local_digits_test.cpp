/*
 * Checks that localDigits rewrites only the digits, leaving letters and spaces alone: Arabic and
 * Persian each get their own set, while English, Norwegian and Japanese text comes back as it went
 * in.
 */
#include "l10n/local_digits.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(LocalDigitsTest, DigitsFollowTheLanguagesOwnScript)
{
    const struct {
        const char *language;
        const char *text;
        const char *expected;
    } cases[] = {
        {"ar", "1 h 30 min", "١ h ٣٠ min"},
        {"fa", "25 دقیقه", "۲۵ دقیقه"},
        {"en", "25 min", "25 min"},
        {"no", "25 min", "25 min"},
        {"ja", "2026年", "2026年"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localDigits(QString::fromUtf8(c.text), QString::fromLatin1(c.language)), QString::fromUtf8(c.expected))
            << c.language;
}
