// The calendars of recent days: where the first day of a month-style grid falls, how large a
// heatmap cell may be, how each language names weekdays and months, the streak card's figures,
// and the card's loads when it toggles between the week and the month.
#include "features/progress/activity_calendar.h"
#include "features/progress/activity_streak_card_state.h"

#include "platform/preferences.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Builds n consecutive days from first, with every third one active beginning at index 0. Thirty
// days therefore hold ten active ones (indices 0, 3 up to 27), a count the statistics test relies
// on.
QList<ActivityDay> daysFrom(const QDate &first, int n)
{
    QList<ActivityDay> days;
    for (int i = 0; i < n; ++i) {
        const QDate d = first.addDays(i);
        days.append({d, i % 3 == 0, ActivityStreakService::formatDate(d)});
    }
    return days;
}

} // namespace

TEST(ActivityCalendarTest, TheFirstDayFallsInItsWeekdaysColumnAndTheGridHoldsWholeWeeks)
{
    // 2026-03-01 is a Sunday, 2026-03-02 a Monday.
    struct Case {
        const char *name;
        QDate first;
        int firstDayOfWeek;
        // Empty cells before the first day: its weekday minus firstDayOfWeek, wrapped into 0 to 6,
        // with Sunday as 0.
        int blanks;
        int rows;
    };
    // Rows are the blanks plus thirty days, rounded up to whole weeks. A Sunday in a week from
    // Monday gives (0 - 1 + 7) % 7 = 6 blanks, so 36 cells need 6 rows; with up to 5 blanks, 35
    // cells in 5 rows are enough.
    const Case cases[] = {
        {"Sunday first day, week from Monday", QDate(2026, 3, 1), 1, 6, 6},
        {"Sunday first day, week from Sunday", QDate(2026, 3, 1), 0, 0, 5},
        {"Monday first day, week from Monday", QDate(2026, 3, 2), 1, 0, 5},
        {"Tuesday first day, week from Sunday", QDate(2026, 3, 3), 0, 2, 5},
        {"Saturday first day, week from Saturday", QDate(2026, 3, 7), 6, 0, 5},
        {"Friday first day, week from Saturday", QDate(2026, 3, 6), 6, 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(heatmapLeadingBlanks(c.first, c.firstDayOfWeek), c.blanks);
        const QList<ActivityDay> days = daysFrom(c.first, 30);
        const auto cells = ActivityCalendar::cells(days, c.firstDayOfWeek);
        // This stops the case on a wrong size, because the index reads below would otherwise run
        // past the end of the list.
        ASSERT_EQ(cells.size(), c.rows * 7);
        for (int i = 0; i < c.blanks; ++i)
            EXPECT_FALSE(cells.at(i).has_value());
        ASSERT_TRUE(cells.at(c.blanks).has_value());
        EXPECT_EQ(cells.at(c.blanks)->date, c.first);
        EXPECT_EQ(cells.at(c.blanks + 29)->date, c.first.addDays(29));
        // The last row is padded with empty cells: 6 blanks and 30 days leave indices 36 to 41
        // empty out of 42.
        for (int i = c.blanks + 30; i < cells.size(); ++i)
            EXPECT_FALSE(cells.at(i).has_value());
        // Every day stands in its own weekday's column.
        for (int i = c.blanks; i < c.blanks + 30; ++i)
            EXPECT_EQ((i + c.firstDayOfWeek) % 7, ActivityCalendar::weekdayIndex(cells.at(i)->date));
    }
    EXPECT_TRUE(ActivityCalendar::cells({}, 1).isEmpty()) << "no days, no blanks either";
}

TEST(ActivityCalendarTest, ACellFillsTheWidthOrTheHeightWhicheverIsSmallerWithinItsBounds)
{
    struct Case {
        int rows;
        double width;
        int size;
    };
    // Five rows give 40 at both 400 and 2000 wide, so there the height decides, while at 300 the
    // width brings the size down to 39. At 100 wide the lower bound of 18 holds even though seven
    // such columns need 126. Zero rows must give a usable size too, here the same as five rows at
    // that width.
    const Case cases[] = {
        {5, 400, 40}, {5, 300, 39}, {6, 400, 32}, {5, 100, 18}, {6, 150, 18}, {5, 2000, 40}, {6, 2000, 32}, {0, 300, 39},
    };
    for (const Case &c : cases)
        EXPECT_EQ(heatmapCellSize(c.rows, c.width), c.size) << c.rows << " rows, " << c.width << " wide";
}

TEST(ActivityCalendarTest, WeekdaysAndMonthsAreNamedAsEachLanguageWritesThem)
{
    EXPECT_EQ(ActivityCalendar::firstDayOfWeek(QStringLiteral("en_US")), 0);
    EXPECT_EQ(ActivityCalendar::firstDayOfWeek(QStringLiteral("de_DE")), 1);
    QStringList english, german;
    // The index counts from Sunday as 0 in both languages, whatever day their week starts on, so
    // the German list also opens with the S of Sunday.
    for (int day = 0; day < 7; ++day) {
        english << ActivityCalendar::narrowWeekdayName(QStringLiteral("en_US"), day);
        german << ActivityCalendar::narrowWeekdayName(QStringLiteral("de_DE"), day);
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(english, (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(german, (QStringList{"S", "M", "D", "M", "D", "F", "S"}));

    EXPECT_EQ(ActivityCalendar::monthYear(QStringLiteral("en"), QDate(2026, 11, 3)), QStringLiteral("November 2026"));
    EXPECT_EQ(ActivityCalendar::monthYear(QStringLiteral("de"), QDate(2026, 11, 3)), QStringLiteral("November 2026"));
    // Persian writes the Gregorian month the days are counted in, in its own digits and words,
    // not the Solar Hijri one (Aban 1405).
    const QString persian = ActivityCalendar::monthYear(QStringLiteral("fa"), QDate(2026, 11, 3));
    EXPECT_TRUE(persian.contains(QStringLiteral("۲۰۲۶"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("نوامبر"))) << persian.toStdString();
    EXPECT_FALSE(persian.contains(QStringLiteral("۱۴۰۵"))) << persian.toStdString();
}

TEST(ActivityCalendarTest, TheStatisticsLightUpForAStreakAndABestRunLongerThanAWeek)
{
    struct Case {
        const char *name;
        ActivityCalendar::Stat stat;
        int value;
        bool lit;
    };
    // A current streak lights up from one day on, but a best run has to pass seven: 7 stays plain
    // and 8 is lit. The window lengths, 7 and 30, are never lit.
    const Case cases[] = {
        {"no current streak", ActivityCalendar::currentStat(0), 0, false},
        {"a current streak", ActivityCalendar::currentStat(1), 1, true},
        {"best of a week", ActivityCalendar::bestStat(7), 7, false},
        {"best over a week", ActivityCalendar::bestStat(8), 8, true},
        {"the week's strip", ActivityCalendar::daysStat(false), 7, false},
        {"the month's grid", ActivityCalendar::daysStat(true), 30, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.stat.value, c.value) << c.name;
        EXPECT_EQ(c.stat.highlighted, c.lit) << c.name;
    }
    EXPECT_EQ(ActivityCalendar::activeDays(daysFrom(QDate(2026, 3, 1), 30)), 10);
}

class ActivityStreakCardStateTest : public ::testing::Test
{
protected:
    // Replaces the whole stored record with these days, as compact JSON that maps a date to
    // whether it was active. Call it before the card loads, since the card gets its days from this
    // record.
    static void storeDays(const QJsonObject &days)
    {
        Preferences::instance().setString(QStringLiteral("user_activity_streak"),
                                          QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact)));
    }
    // Holds today at 20 March 2026, the date on which the expected windows end and up to which the
    // current streak counts.
    FakeClock clock{QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
};

TEST_F(ActivityStreakCardStateTest, AToggleShowsTheSpinnerAtOnceThenTheOtherWindowsDays)
{
    // Three days in a row end today, which makes both streaks 3. The first of March stands alone
    // and lies outside the week from the 14th to the 20th, so it lengthens neither.
    storeDays({{"2026-03-18", true}, {"2026-03-19", true}, {"2026-03-20", true}, {"2026-03-01", true}});
    ActivityStreakCardState card;
    // A new card counts as loading before load() is called, so its zero streak is a placeholder
    // and not a result.
    EXPECT_TRUE(card.isLoading());
    EXPECT_EQ(card.currentStreak(), 0);
    card.load();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card.isLoading(); }));
    EXPECT_EQ(card.days().size(), 7);
    EXPECT_EQ(card.days().last().date, QDate(2026, 3, 20));
    EXPECT_EQ(card.currentStreak(), 3);
    EXPECT_EQ(card.bestStreak(), 3);

    // A toggle shows the spinner and the month's length at once, before its days are read.
    struct Seen {
        bool loading;
        int window;
        qsizetype days;
    };
    QList<Seen> seen;
    // Connected after the first load has ended, so the first entry recorded belongs to the toggle.
    QObject::connect(&card, &ActivityStreakCardState::changed, [&] { seen.append({card.isLoading(), card.window(), card.days().size()}); });
    card.toggleExpanded();
    // The wait depends on the toggle raising the loading flag before it returns; otherwise it
    // would end at once with the week's days still in place.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card.isLoading(); }));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.first().loading);
    EXPECT_EQ(seen.first().window, 30);
    EXPECT_EQ(card.days().size(), 30);
    // Thirty days that include today: 20 in March and the last 10 of February, which start on the
    // 19th.
    EXPECT_EQ(card.days().first().date, QDate(2026, 2, 19));
    EXPECT_EQ(card.days().last().date, QDate(2026, 3, 20));

    card.toggleExpanded();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card.isLoading(); }));
    EXPECT_FALSE(card.isExpanded());
    EXPECT_EQ(card.days().size(), 7);
}
