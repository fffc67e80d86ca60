// Gregorian days as texts: stepping, weeks, validity, and the local day under zones whose
// clocks jump.
#include "features/productivity/planner/planner_calendar.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// The step table picks the spots where plain day arithmetic goes wrong. From 2024-01-31, 29 steps
// reach the leap day and the 30th lands on 2024-03-01. The 1900 row lands on a day that
// isValidPlannerDay refuses, so addDays is not bound to the accepted years.
TEST(PlannerDays, StepsWeeksAndDifferencesFollowTheCalendar)
{
    const struct {
        const char *day;
        int step;
        const char *expected;
    } steps[] = {
        {"2024-02-28", 1, "2024-02-29"}, {"2024-03-01", -1, "2024-02-29"}, {"2023-12-31", 1, "2024-01-01"},
        {"2024-01-31", 30, "2024-03-01"}, {"1900-01-01", -1, "1899-12-31"},
    };
    for (const auto &s : steps)
        EXPECT_EQ(addDays(QString::fromLatin1(s.day), s.step), QString::fromLatin1(s.expected)) << s.day << " " << s.step;

    // 2024-03-16 is a Saturday.
    const struct {
        // Weekdays count from 0 for Sunday, so 6 is Saturday. Counting back from the 16th, first
        // weekday 6 is the day itself, 1 goes back five days to the 11th and 0 goes back six to
        // the 10th.
        int firstWeekday;
        const char *start;
    } weeks[] = {{6, "2024-03-16"}, {0, "2024-03-10"}, {1, "2024-03-11"}};
    for (const auto &w : weeks) {
        EXPECT_EQ(startOfWeek(QStringLiteral("2024-03-16"), w.firstWeekday), QString::fromLatin1(w.start)) << w.firstWeekday;
        const QStringList days = weekDays(QStringLiteral("2024-03-16"), w.firstWeekday);
        // Asserted, because the lines below index the list up to 6.
        ASSERT_EQ(days.size(), 7);
        EXPECT_EQ(weekdayOf(days.first()), w.firstWeekday);
        for (int i = 1; i < 7; ++i)
            EXPECT_EQ(diffDays(days[i - 1], days[i]), 1);
    }

    // The sign follows second minus first: 31 days of January plus 29 of February make 60, and
    // swapped arguments give -60.
    EXPECT_EQ(diffDays(QStringLiteral("2024-01-01"), QStringLiteral("2024-03-01")), 60);
    EXPECT_EQ(diffDays(QStringLiteral("2024-03-01"), QStringLiteral("2024-01-01")), -60);
    // Both ends belong to the range, so equal ends give one day. A reversed range is empty and
    // does not throw.
    EXPECT_EQ(daysBetween(QStringLiteral("2024-05-05"), QStringLiteral("2024-05-05")), QStringList{QStringLiteral("2024-05-05")});
    EXPECT_TRUE(daysBetween(QStringLiteral("2024-05-06"), QStringLiteral("2024-05-05")).isEmpty());
}

TEST(PlannerDays, OnlyRealDaysOfTheYearsInUseAreValidAndOtherTextsThrow)
{
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"2024-02-30", false}, {"1899-12-31", false}, {"2200-12-31", true}, {"2201-01-01", false},
        {"2024-1-05", false},  {"2024-02-29", true},  {"2023-02-29", false}, {"２０２４-01-01", false},
    };
    // fromUtf8 matters for the row with full-width digits: read as Latin-1 it would become other
    // characters and no longer show that non-ASCII digits are refused.
    for (const auto &c : cases)
        EXPECT_EQ(isValidPlannerDay(QString::fromUtf8(c.text)), c.valid) << c.text;
    EXPECT_FALSE(isValidPlannerDay(std::nullopt));

    // Out-of-range parts carry over rather than being refused.
    EXPECT_EQ(isoToUtc(QStringLiteral("2023-02-29")), QDateTime(QDate(2023, 3, 1), QTime(12, 0), Qt::UTC));
    // Month 13 rolls into January of the next year, and day 0 below is the day before the 1st.
    EXPECT_EQ(isoToUtc(QStringLiteral("2023-13-01")), QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(isoToUtc(QStringLiteral("2023-01-00")), QDateTime(QDate(2022, 12, 31), QTime(12, 0), Qt::UTC));
    // Caught by hand because the message is checked too: it has to carry the refused text. A wrong
    // shape throws, unlike the out-of-range parts above.
    try {
        isoToUtc(QStringLiteral("29-02-2023"));
        FAIL() << "no error";
    } catch (const PlannerDayError &e) {
        EXPECT_STREQ(e.what(), "not a day: 29-02-2023");
    }
    EXPECT_THROW(addDays(QStringLiteral("soon"), 1), PlannerDayError);
    EXPECT_THROW(daysBetween(QStringLiteral("2024-01-0x"), QStringLiteral("2024-02-01")), PlannerDayError);
}

TEST(PlannerDays, WeekStartsNamesAndIslamicIds)
{
    EXPECT_EQ(defaultWeekStart(QStringLiteral("fa"), 1), 6);
    EXPECT_EQ(defaultWeekStart(QStringLiteral("ar"), 0), 6);
    EXPECT_EQ(defaultWeekStart(QStringLiteral("de"), 1), 1);
    // The language is matched as a whole tag: with a region added, "fa-IR" gets the passed default
    // of 1 back, not Saturday.
    EXPECT_EQ(defaultWeekStart(QStringLiteral("fa-IR"), 1), 1);

    // 2024-03-17 is a Sunday.
    EXPECT_EQ(weekdayName(QStringLiteral("2024-03-17"), QStringLiteral("en"), QStringLiteral("EEEE")), QStringLiteral("Sunday"));
    EXPECT_EQ(weekdayName(QStringLiteral("2024-03-17"), QStringLiteral("en")), QStringLiteral("Sun"));
    EXPECT_EQ(weekdayName(QStringLiteral("2024-03-17"), QStringLiteral("de"), QStringLiteral("EEEE")), QStringLiteral("Sonntag"));
    EXPECT_EQ(weekdayName(QStringLiteral("2024-03-18"), QStringLiteral("no"), QStringLiteral("EEEE")), QStringLiteral("mandag"));

    for (const char *id : {"islamic", "islamic-civil", "islamic-umalqura"})
        EXPECT_TRUE(isIslamicCalendar(QString::fromLatin1(id))) << id;
    // The match is case-sensitive, so "Islamic" is refused.
    for (const char *id : {"persian", "gregory", "Islamic"})
        EXPECT_FALSE(isIslamicCalendar(QString::fromLatin1(id))) << id;
    EXPECT_FALSE(isIslamicCalendar(std::nullopt));
}

namespace {

// Runs `body` with the process's local zone set to `zone`.
template<typename F>
void inZone(const char *zone, F body)
{
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library keeps its zone data until tzset rereads TZ, so the call is needed after the
    // change and again after the restore.
    tzset();
    body();
    // A null array means TZ was not set at all, which is not the same as set but empty, so it has
    // to be unset again.
    if (old.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
}

} // namespace

TEST(PlannerDays, ZonesThatJumpNeverRepeatOrSkipADay)
{
    for (const char *zone : {"Europe/Berlin", "Pacific/Kiritimati", "America/Sao_Paulo"}) {
        inZone(zone, [&] {
            // Berlin's clocks jump on 2024-03-31 and 2024-10-27; stepping a year meets both.
            const QStringList days = daysBetween(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
            // 2024 is a leap year and both ends count, hence 366.
            EXPECT_EQ(days.size(), 366) << zone;
            // A failed ASSERT returns from the lambda alone, so inZone still restores the zone.
            for (qsizetype i = 1; i < days.size(); ++i)
                ASSERT_EQ(diffDays(days[i - 1], days[i]), 1) << zone << " " << days[i].toStdString();
            EXPECT_EQ(addDays(QStringLiteral("2024-03-30"), 1), QStringLiteral("2024-03-31")) << zone;
            // In Berlin 2024-10-27 lasts 25 hours: local midnight plus 24 hours would be 23:00 on
            // the same day, and the day would repeat.
            EXPECT_EQ(addDays(QStringLiteral("2024-10-27"), 1), QStringLiteral("2024-10-28")) << zone;
        });
    }

    // Today is the local day, not the UTC one.
    inZone("Europe/Berlin", [] {
        FakeClock clock(QDateTime(QDate(2024, 3, 30), QTime(23, 30), Qt::UTC)); // 00:30 local, after the jump
        EXPECT_EQ(todayIso(), QStringLiteral("2024-03-31"));
    });
    inZone("Pacific/Kiritimati", [] {
        // 10:30 UTC plus 14 hours is 00:30 on the 31st, while UTC is still on the 30th.
        FakeClock clock(QDateTime(QDate(2024, 3, 30), QTime(10, 30), Qt::UTC)); // UTC+14
        EXPECT_EQ(todayIso(), QStringLiteral("2024-03-31"));
    });
}
