#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>

// The record of the days the learner used the app: a JSON map of local "yyyy-MM-dd" dates to
// booleans under "user_activity_streak" (true: active, false: known inactive). The figures the
// gamification page shows are read from it afresh every time.
class ActivityStreakService
{
public:
    using ActivityMap = QMap<QString, bool>;

    static QCoro::Task<> markTodayAsActive();

    // The stored record; one that is missing, not JSON, not an object or holds anything but
    // booleans reads as no days known.
    static QCoro::Task<ActivityMap> getActivityData();
    // Consecutive active days ending today, stepping back 24 hours at a time, at most 365.
    static QCoro::Task<int> getCurrentStreak();
    // The longest run of consecutive active dates; throws std::invalid_argument for an active
    // key that is not three "-"-separated numbers.
    static QCoro::Task<int> getLongestStreak();
    static int currentStreakOf(const ActivityMap &days, const QDateTime &now);
    static int longestStreakOf(const ActivityMap &days);

    // A day is active when either side says so; every day of either side is kept.
    static ActivityMap mergeActivity(const ActivityMap &server, const ActivityMap &local);
    // Merges the server's record into the stored one; true when the server sent days and the
    // merge was stored. Every failure answers false and leaves the record alone.
    static QCoro::Task<bool> fetchAndMergeFromServer();

    // Stand-ins until the progress subsystem syncs the streak: nothing is ever due.
    static bool needsSync();
    static QCoro::Task<> fullSync();
};
