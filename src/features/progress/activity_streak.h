#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// One day of a recent-days list: the calendar day, its key and whether it was active.
struct ActivityDay {
    QDate date;
    bool isActive = false;
    QString dateKey;

    // The day of the month without a leading zero.
    QString dayOfMonth() const { return QString::number(date.day()); }
};

// The record of the days the learner used the app: a JSON map of local "yyyy-MM-dd" dates to
// booleans under "user_activity_streak" (true: active, false: known inactive), merged with the
// server's copy and pushed back at most every six hours. Every figure is read from the stored
// record afresh. Days are calendar days, so a change of clocks neither drops nor repeats one.
class ActivityStreakService
{
public:
    using ActivityMap = QMap<QString, bool>;

    static constexpr int kMaxCurrentStreak = 365;
    static constexpr int kPushDays = 90;
    static constexpr qint64 kSyncPeriodMs = 6LL * 60 * 60 * 1000;

    // Today counts as active, also when a merge stored it as inactive before.
    static QCoro::Task<> markTodayAsActive();

    // The stored record. Entries whose key is not a real date or whose value is not a boolean
    // are skipped; a record that cannot be read at all is no days known. Never fails.
    static QCoro::Task<ActivityMap> getActivityData();
    // Consecutive active days ending today, at most 365.
    static QCoro::Task<int> getCurrentStreak();
    // The longest run of consecutive active dates.
    static QCoro::Task<int> getLongestStreak();
    // The last n days, oldest first, today last.
    static QCoro::Task<QList<ActivityDay>> getLastNDays(int n);

    static int currentStreakOf(const ActivityMap &days, const QDate &today);
    static int longestStreakOf(const ActivityMap &days);
    static QList<ActivityDay> lastNDaysOf(const ActivityMap &days, const QDate &today, int n);

    // "2025-03-07" for a date; the date of such a key, invalid for anything else ("2025-13-01",
    // "2025-3-7", "x").
    static QString formatDate(const QDate &date);
    static QDate parseDate(const QString &key);
    // The real dates with boolean values of a JSON object; everything else is left out.
    static ActivityMap daysOf(const QJsonObject &object);

    // A day is active when either side says so; every day of either side is kept.
    static ActivityMap mergeActivity(const ActivityMap &server, const ActivityMap &local);
    // Merges the server's record into the stored one; true when the server sent days and the
    // merge was stored. Every failure answers false and leaves the record alone.
    static QCoro::Task<bool> fetchAndMergeFromServer();

    // The known days among the 90 calendar dates ending with `today`, oldest first.
    static ActivityMap buildSyncPayload(const ActivityMap &days, const QDate &today);
    // Pushes the payload and records when; true also when there is nothing to push.
    static QCoro::Task<bool> syncStreakToServer();
    // A push is due: never pushed, an unreadable or future time, or six hours since.
    static bool needsSync();
    // Merge, then push; answers the push's result.
    static QCoro::Task<bool> fullSync();
};
