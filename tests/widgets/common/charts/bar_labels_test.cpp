// The focus charts' bar labels: hours and minutes, and none over empty bars.
#include "widgets/common/charts/bar_labels.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(BarLabels, BarClockWritesHoursAndRoundedMinutes)
{
    // Rounding comes before the split into hours: 3599 seconds become 60 minutes and thus "1:00",
    // not "0:60". Half a minute rounds up.
    const struct {
        qint64 seconds;
        const char *text;
    } cases[] = {{5400, "1:30"}, {59, "0:01"}, {20, "0:00"}, {30, "0:01"}, {36000, "10:00"}, {3599, "1:00"}, {0, "0:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(barClock(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(BarLabels, OnlyBarsAboveZeroCarryALabel)
{
    // The wrapper leaves zero and negative values blank, whatever the given formatter would write.
    const auto label = alwaysOnBarLabels([](double v) { return QString::number(v); });
    EXPECT_EQ(label(5), QStringLiteral("5"));
    EXPECT_EQ(label(0), QString());
    EXPECT_EQ(label(-1), QString());
}
