#include "features/progress/activity_streak.h"

#include "platform/preferences.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("user_activity_streak");

QJsonObject storedDays()
{
    return QJsonDocument::fromJson(Preferences::instance().getString(kKey).value_or(QString()).toUtf8()).object();
}

} // namespace

TEST(ActivityStreakTest, TodayJoinsTheDaysAlreadyRecordedOnce)
{
    Preferences::instance().setString(kKey, QStringLiteral(R"({"2026-05-01":true,"2026-05-03":true})"));
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(23, 30)));

    runTask(ActivityStreakService::markTodayAsActive());
    runTask(ActivityStreakService::markTodayAsActive());

    const QJsonObject expected{{QStringLiteral("2026-05-01"), true},
                               {QStringLiteral("2026-05-03"), true},
                               {QStringLiteral("2026-05-04"), true}};
    EXPECT_EQ(storedDays(), expected);
}

TEST(ActivityStreakTest, TheLongestRunCountsConsecutiveActiveDates)
{
    using Days = ActivityStreakService::ActivityMap;
    struct Case {
        const char *name;
        Days days;
        int longest;
    };
    const Case cases[] = {
        {"no days", {}, 0},
        {"one day", {{"2025-03-01", true}}, 1},
        {"a gap and a false day break the run",
         {{"2025-03-01", true}, {"2025-03-02", true}, {"2025-03-03", false}, {"2025-03-04", true}}, 2},
        {"the later run is longer",
         {{"2025-03-01", true}, {"2025-03-05", true}, {"2025-03-06", true}, {"2025-03-07", true}}, 3},
        {"across a month and a year",
         {{"2024-12-30", true}, {"2024-12-31", true}, {"2025-01-01", true}, {"2025-01-02", true}}, 4},
        {"only false days", {{"2025-03-01", false}, {"2025-03-02", false}}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActivityStreakService::longestStreakOf(c.days), c.longest) << c.name;

    // Thirty days in a row without a change of clocks (a southern winter month).
    Days month;
    for (int d = 1; d <= 30; ++d)
        month.insert(QDate(2025, 6, d).toString("yyyy-MM-dd"), true);
    EXPECT_EQ(ActivityStreakService::longestStreakOf(month), 30);

    EXPECT_THROW(ActivityStreakService::longestStreakOf(Days{{"2025/03/01", true}}), std::invalid_argument);
    EXPECT_EQ(ActivityStreakService::longestStreakOf(Days{{"not a date", false}}), 0) << "only active keys are read";
}

TEST(ActivityStreakTest, TheStoredRecordIsReadStrictly)
{
    struct Case {
        const char *stored;
        int days;
    };
    const Case cases[] = {
        {R"({"2026-05-01":true,"2026-05-02":false})", 2},
        {R"({"2026-05-01":true,"2026-05-02":"yes"})", 0},
        {R"(["2026-05-01"])", 0},
        {"not json", 0},
    };
    for (const Case &c : cases) {
        Preferences::instance().setString(kKey, QString::fromUtf8(c.stored));
        EXPECT_EQ(runTask(ActivityStreakService::getActivityData()).size(), c.days) << c.stored;
    }
}

TEST(ActivityStreakTest, TheCurrentRunEndsTodayAndStopsAtTheFirstInactiveDay)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0)));
    Preferences::instance().setString(
        kKey, QStringLiteral(R"({"2026-05-04":true,"2026-05-03":true,"2026-05-02":false,"2026-05-01":true})"));
    EXPECT_EQ(runTask(ActivityStreakService::getCurrentStreak()), 2);
    EXPECT_EQ(runTask(ActivityStreakService::getLongestStreak()), 2);
    Preferences::instance().setString(kKey, QStringLiteral(R"({"2026-05-03":true})"));
    EXPECT_EQ(runTask(ActivityStreakService::getCurrentStreak()), 0) << "today is not active";
}

TEST(ActivityStreakTest, AMergeKeepsEveryDayAndADayIsActiveWhenEitherSideSaysSo)
{
    const ActivityStreakService::ActivityMap local{{"d1", true}, {"d2", false}};
    const ActivityStreakService::ActivityMap server{{"d2", true}, {"d3", false}};
    const ActivityStreakService::ActivityMap merged{{"d1", true}, {"d2", true}, {"d3", false}};
    EXPECT_EQ(ActivityStreakService::mergeActivity(server, local), merged);
    EXPECT_EQ(ActivityStreakService::mergeActivity({{"d4", true}}, {{"d4", false}}),
              (ActivityStreakService::ActivityMap{{"d4", true}}));
}
