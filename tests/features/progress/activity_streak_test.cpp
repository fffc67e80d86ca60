// The record of active days on its own: streaks and recent days counted in calendar days (also
// across the changes of clocks in Berlin), reading that skips what is not a date with true or
// false, the push payload and when a push is due.
#include "features/progress/activity_streak.h"

#include "features/progress/berlin_time.h"
#include "platform/preferences.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Days = ActivityStreakService::ActivityMap;
// The tests seed and read the record under this key directly, so what the service writes is
// checked as stored and not through its own reading.
const QString kKey = QStringLiteral("user_activity_streak");
// Holds the time of the last push as text; needsSync() is tested by setting or removing it.
const QString kSyncKey = QStringLiteral("last_streak_sync");

// A missing key or text that is not a JSON object gives an empty object here, so a lost record
// shows up as a failed comparison and not as a crash.
QJsonObject storedDays()
{
    return QJsonDocument::fromJson(Preferences::instance().getString(kKey).value_or(QString()).toUtf8()).object();
}

// Takes raw text, which lets a test store broken JSON and bad keys that the map overload below
// could not express.
void store(const char *json)
{
    Preferences::instance().setString(kKey, QString::fromUtf8(json));
}

// Writes one boolean per date key, the same shape that the raw texts in these tests use.
void store(const ActivityStreakService::ActivityMap &days)
{
    QJsonObject object;
    for (auto it = days.begin(); it != days.end(); ++it)
        object.insert(it.key(), it.value());
    Preferences::instance().setString(kKey, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

// Active days from `first` to `last`, both included.
Days activeRun(QDate first, QDate last)
{
    // Stays empty when `first` lies after `last`.
    Days days;
    // Steps in QDate, which has no time of day, so the expected days cannot shift with a change of
    // clocks as steps of 24 hours could.
    for (QDate d = first; d <= last; d = d.addDays(1))
        days.insert(ActivityStreakService::formatDate(d), true);
    return days;
}

// Keeps the order of the list, so a comparison with the result also checks that the days run from
// oldest to newest.
QStringList keysOf(const QList<ActivityDay> &days)
{
    QStringList keys;
    for (const ActivityDay &d : days)
        keys << d.dateKey;
    return keys;
}

} // namespace

TEST(ActivityStreakTest, TodayIsMarkedActiveOnceAndAFalseTodayBecomesTrue)
{
    // Fixes today as 2026-05-04, half an hour before midnight.
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(23, 30)));
    store(R"({"2026-05-01":true,"2026-05-03":true})");
    runTask(ActivityStreakService::markTodayAsActive());
    // The second mark on the same date must change nothing.
    runTask(ActivityStreakService::markTodayAsActive());
    // 2 May stays absent: marking today does not fill earlier gaps.
    EXPECT_EQ(storedDays(), (QJsonObject{{"2026-05-01", true}, {"2026-05-03", true}, {"2026-05-04", true}}));

    // A merge that ran before today was marked stored it as inactive: the learner is here now.
    store(R"({"2026-05-03":true,"2026-05-04":false})");
    runTask(ActivityStreakService::markTodayAsActive());
    EXPECT_EQ(storedDays(), (QJsonObject{{"2026-05-03", true}, {"2026-05-04", true}}));
    // 4 and 3 May are active and 2 May is missing, which makes 2.
    EXPECT_EQ(runTask(ActivityStreakService::getCurrentStreak()), 2);
}

TEST(ActivityStreakTest, StreaksAndRecentDaysCountCalendarDaysAcrossBothChangesOfClocks)
{
    // Comes before the table because its QDateTime values are local times and have to be built
    // while Berlin's rules apply. In 2025 the clocks there change on 30 March and 26 October.
    BerlinTime berlin;
    struct Case {
        const char *name;
        QDateTime now;
        Days days;
        int current;
        int longest;
        QStringList last7;
    };
    // The long run checks that no date is lost or counted twice over seven months: 12 days of
    // March, 30 + 31 + 30 + 31 + 31 + 30 + 31 for April to October and 2 of November make 228. In
    // the last case the run of 28 to 30 March still counts as the longest, but without 31 March
    // the current streak is 0.
    const Case cases[] = {
        // The night after clocks went forward: 24 hours back from 00:30 is 23:30 two dates ago.
        {"after the spring change, just past midnight", QDateTime(QDate(2025, 3, 31), QTime(0, 30)),
         activeRun(QDate(2025, 3, 27), QDate(2025, 3, 31)), 5, 5,
         {"2025-03-25", "2025-03-26", "2025-03-27", "2025-03-28", "2025-03-29", "2025-03-30", "2025-03-31"}},
        {"on the spring change itself", QDateTime(QDate(2025, 3, 30), QTime(23, 59)),
         activeRun(QDate(2025, 3, 28), QDate(2025, 3, 30)), 3, 3,
         {"2025-03-24", "2025-03-25", "2025-03-26", "2025-03-27", "2025-03-28", "2025-03-29", "2025-03-30"}},
        // Late on the day after clocks went back, 48 hours back lands on the change's own date.
        {"after the autumn change, late evening", QDateTime(QDate(2025, 10, 27), QTime(23, 30)),
         activeRun(QDate(2025, 10, 24), QDate(2025, 10, 27)), 4, 4,
         {"2025-10-21", "2025-10-22", "2025-10-23", "2025-10-24", "2025-10-25", "2025-10-26", "2025-10-27"}},
        {"a run over both changes", QDateTime(QDate(2025, 11, 2), QTime(12, 0)),
         activeRun(QDate(2025, 3, 20), QDate(2025, 11, 2)), 228, 228,
         {"2025-10-27", "2025-10-28", "2025-10-29", "2025-10-30", "2025-10-31", "2025-11-01", "2025-11-02"}},
        {"today missing", QDateTime(QDate(2025, 3, 31), QTime(0, 30)), activeRun(QDate(2025, 3, 28), QDate(2025, 3, 30)), 0, 3,
         {"2025-03-25", "2025-03-26", "2025-03-27", "2025-03-28", "2025-03-29", "2025-03-30", "2025-03-31"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT leaves the whole test, as an invalid time would make the checks below
        // meaningless.
        ASSERT_TRUE(c.now.isValid());
        // The pure functions get the map and the date directly; the same expectations are then
        // checked through the preferences and the clock, which separates an error in counting from
        // one in reading or in finding today.
        EXPECT_EQ(ActivityStreakService::currentStreakOf(c.days, c.now.date()), c.current);
        EXPECT_EQ(ActivityStreakService::longestStreakOf(c.days), c.longest);
        // Lives for one pass of the loop, so each case sets its own time.
        FakeClock clock(c.now);
        store(c.days);
        EXPECT_EQ(runTask(ActivityStreakService::getCurrentStreak()), c.current);
        const QList<ActivityDay> week = runTask(ActivityStreakService::getLastNDays(7));
        EXPECT_EQ(keysOf(week), c.last7);
        const QList<ActivityDay> month = runTask(ActivityStreakService::getLastNDays(30));
        // Has to stop the test on failure, since first() and last() may not be called on an empty
        // list.
        ASSERT_EQ(month.size(), 30);
        // Thirty consecutive dates lie 29 days apart from first to last. A skipped date would give
        // 30, a repeated one 28.
        EXPECT_EQ(month.first().date.daysTo(month.last().date), 29) << "thirty different dates, one a day";
        EXPECT_EQ(month.last().dateKey, ActivityStreakService::formatDate(c.now.date()));
    }
}

TEST(ActivityStreakTest, TheCurrentRunStopsAtTheFirstInactiveDayAndAtAYear)
{
    const QDate today(2026, 5, 4);
    // Counting back from 4 May takes 4 and 3 May and stops at the false 2 May; the active 1 May
    // behind it no longer counts.
    EXPECT_EQ(ActivityStreakService::currentStreakOf({{"2026-05-04", true}, {"2026-05-03", true}, {"2026-05-02", false}, {"2026-05-01", true}}, today), 2);
    EXPECT_EQ(ActivityStreakService::currentStreakOf({{"2026-05-04", true}, {"2026-05-02", true}}, today), 1) << "yesterday missing";
    // Both ends are included, so going back 399 days gives 400 active dates.
    const Days fourHundred = activeRun(today.addDays(-399), today);
    // The current streak is capped at 365 days, while the longest streak of the same map is not
    // and gives 400.
    EXPECT_EQ(ActivityStreakService::currentStreakOf(fourHundred, today), 365);
    EXPECT_EQ(ActivityStreakService::longestStreakOf(fourHundred), 400);
}

TEST(ActivityStreakTest, TheLongestRunCountsConsecutiveActiveDates)
{
    struct Case {
        const char *name;
        Days days;
        int longest;
    };
    // A false entry ends a run just as a missing date does: 1 and 2 March give 2, and 4 March
    // starts again at 1. The run from 30 December to 2 January gives 4 only if neighbours are
    // found by date and not by day number.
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
}

TEST(ActivityStreakTest, ReadingSkipsEntriesThatAreNotADateWithTrueOrFalseAndKeepsTheRest)
{
    // Makes 3 March today for the mark at the end of the test.
    FakeClock clock(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
    struct Case {
        const char *stored;
        Days days;
    };
    // A key must be a real date in the padded form, so month 13 and "2025-3-2" are skipped, and a
    // value must be a JSON boolean, so the text "true" is skipped too. A list at the top level or
    // text that is no JSON gives an empty map.
    const Case cases[] = {
        {R"({"2025-03-01":true,"2025-03-02":false})", {{"2025-03-01", true}, {"2025-03-02", false}}},
        {R"({"2025-03-01":true,"2025-13-01":true})", {{"2025-03-01", true}}},
        {R"({"2025-03-01":true,"x":true})", {{"2025-03-01", true}}},
        {R"({"2025-03-01":true,"2025-03-02":"true"})", {{"2025-03-01", true}}},
        {R"({"2025-3-2":true,"2025-03-01":true})", {{"2025-03-01", true}}},
        {R"(["2025-03-01"])", {}},
        {"not json", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        store(c.stored);
        EXPECT_EQ(runTask(ActivityStreakService::getActivityData()), c.days);
        // Checks just that counting over such a record does not throw; the length itself is
        // compared further down.
        EXPECT_NO_THROW(runTask(ActivityStreakService::getLongestStreak()));
    }

    // One bad key once emptied the record, and the next mark wrote that empty map over the history.
    store(R"({"2025-03-01":true,"2025-03-02":true,"2025-13-01":true})");
    // Marking reads the map, adds today and writes the whole map back, so whatever reading drops
    // is gone from the store as well. Here that may be the bad key alone.
    runTask(ActivityStreakService::markTodayAsActive());
    EXPECT_EQ(storedDays(), (QJsonObject{{"2025-03-01", true}, {"2025-03-02", true}, {"2025-03-03", true}}));
    EXPECT_EQ(runTask(ActivityStreakService::getCurrentStreak()), 3);
    EXPECT_EQ(runTask(ActivityStreakService::getLongestStreak()), 3);
}

TEST(ActivityStreakTest, AMergeKeepsEveryDayAndADayIsActiveWhenEitherSideSaysSo)
{
    // 2 March is the date both sides know and disagree on; the other two are each known to one
    // side.
    const Days local{{"2025-03-01", true}, {"2025-03-02", false}};
    const Days server{{"2025-03-02", true}, {"2025-03-03", false}};
    EXPECT_EQ(ActivityStreakService::mergeActivity(server, local),
              (Days{{"2025-03-01", true}, {"2025-03-02", true}, {"2025-03-03", false}}));
    // The server says active and the local side inactive, the reverse of 2 March above, so neither
    // argument may simply win.
    EXPECT_EQ(ActivityStreakService::mergeActivity({{"2025-03-04", true}}, {{"2025-03-04", false}}), (Days{{"2025-03-04", true}}));
    // An inactive day survives a merge with an empty side: false is a known day, not a missing
    // one.
    EXPECT_EQ(ActivityStreakService::mergeActivity({{"2025-03-04", false}}, {}), (Days{{"2025-03-04", false}}));
}

TEST(ActivityStreakTest, ThePushCarriesTheKnownDaysOfTheLastNinetyCalendarDates)
{
    const Days example{{"2025-03-01", true}, {"2025-03-02", true}, {"2025-03-03", false}, {"2025-03-04", true}};
    // All four dates lie within the 90 days up to 10 March, and the false one is sent along.
    EXPECT_EQ(ActivityStreakService::buildSyncPayload(example, QDate(2025, 3, 10)), example);
    EXPECT_EQ(ActivityStreakService::longestStreakOf(example), 2);

    const QDate today(2025, 4, 30);
    // 120 active dates, 30 more than a push carries.
    const Days hundredTwenty = activeRun(today.addDays(-119), today);
    const Days payload = ActivityStreakService::buildSyncPayload(hundredTwenty, today);
    EXPECT_EQ(payload.size(), 90);
    // Today counts as one of the ninety, so the first date is 89 days back: 30 April minus 89 days
    // is 31 January.
    EXPECT_EQ(payload.firstKey(), QStringLiteral("2025-01-31"));
    EXPECT_EQ(payload.lastKey(), QStringLiteral("2025-04-30"));

    // Across a year's end and the spring change, still ninety dates.
    BerlinTime berlin;
    // 122 active dates, of which the 90 from 2 January to 1 April remain.
    const Days year = activeRun(QDate(2024, 12, 1), QDate(2025, 4, 1));
    EXPECT_EQ(ActivityStreakService::buildSyncPayload(year, QDate(2025, 4, 1)).size(), 90);
    // Dates without an entry are not filled in as inactive, so an empty record gives an empty
    // payload.
    EXPECT_TRUE(ActivityStreakService::buildSyncPayload({}, today).isEmpty());
}

TEST(ActivityStreakTest, APushIsDueSixHoursOnAndWhenTheLastOneLiesAheadOrCannotBeRead)
{
    const QDateTime now(QDate(2026, 5, 4), QTime(12, 0));
    FakeClock clock(now);
    struct Case {
        const char *name;
        std::optional<QString> stored;
        bool due;
    };
    // Writes local time with milliseconds and no offset, the form in which the stored time is
    // expected.
    const auto at = [](const QDateTime &t) { return std::optional<QString>(t.toString("yyyy-MM-ddTHH:mm:ss.zzz")); };
    // The limit of six hours is inclusive: 21,540 seconds are too few, 21,600 are enough. A time
    // ahead of now counts as due, as otherwise no push would happen until the clock had caught up
    // with it.
    const Case cases[] = {
        {"never pushed", std::nullopt, true},
        {"unreadable", QStringLiteral("yesterday"), true},
        {"5 h 59 min ago", at(now.addSecs(-(5 * 3600 + 59 * 60))), false},
        {"6 h ago", at(now.addSecs(-6 * 3600)), true},
        {"just now", at(now), false},
        {"an hour ahead (the clock was set back)", at(now.addSecs(3600)), true},
    };
    for (const Case &c : cases) {
        // Each case has to set or remove the key, because the value of the case before would still
        // be stored.
        if (c.stored)
            Preferences::instance().setString(kSyncKey, *c.stored);
        else
            Preferences::instance().remove(kSyncKey);
        EXPECT_EQ(ActivityStreakService::needsSync(), c.due) << c.name;
    }
}
