/*
 * Keeps a record of active days, works out streaks from it and exchanges it with the server. The
 * record is one JSON object in the preferences, with yyyy-MM-dd keys and boolean values; both the
 * stored text and the server's reply pass through daysOf, which drops malformed entries. The
 * streak, window, merge and payload calculations are functions of the map and day they are given,
 * while the coroutines around them supply the stored record and the local date. A full sync merges
 * the server's days first and then pushes the recent ones.
 */
#include "features/progress/activity_streak.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/iso_time.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kKey = QStringLiteral("user_activity_streak");
const QString kSyncKey = QStringLiteral("last_streak_sync");
const QString kTag = QStringLiteral("[Streak] ");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QJsonObject objectOf(const ActivityStreakService::ActivityMap &days)
{
    QJsonObject object;
    for (auto it = days.begin(); it != days.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Missing text, broken JSON or a root that is not an object all give an empty map, so callers need
// no error path.
ActivityStreakService::ActivityMap stored()
{
    const QString text = Preferences::instance().getString(kKey).value_or(QString());
    return ActivityStreakService::daysOf(QJsonDocument::fromJson(text.toUtf8()).object());
}

// Replaces the whole record, so callers pass the complete map; entries that daysOf left out on
// reading disappear from storage here.
void store(const ActivityStreakService::ActivityMap &days)
{
    Preferences::instance().setString(kKey, QString::fromUtf8(QJsonDocument(objectOf(days)).toJson(QJsonDocument::Compact)));
}

// The local date decides which day an activity counts for, so the day changes at local midnight,
// not at midnight UTC.
QDate today()
{
    return Clock::instance().now().toLocalTime().date();
}

} // namespace

QString ActivityStreakService::formatDate(const QDate &date)
{
    return date.toString(kDateFormat);
}

QDate ActivityStreakService::parseDate(const QString &key)
{
    // Read by hand: a record holds years of keys, and the format parser is slow. Exactly
    // four, two and two digits; QDate refuses the 13th month and the 30th of February.
    if (key.size() != 10 || key.at(4) != QLatin1Char('-') || key.at(7) != QLatin1Char('-'))
        return {};
    // Answers -1 at the first character that is not an ASCII digit, so signs and spaces are
    // refused too. The size check above keeps every index in range.
    const auto number = [&key](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = key.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

ActivityStreakService::ActivityMap ActivityStreakService::daysOf(const QJsonObject &object)
{
    ActivityMap days;
    int skipped = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Both parts must hold: a value of 1 or "true" is skipped as surely as a bad date, since
        // only JSON booleans count.
        if (it.value().isBool() && parseDate(it.key()).isValid())
            days.insert(it.key(), it.value().toBool());
        else
            ++skipped;
    }
    if (skipped > 0)
        Diag::line(kTag + QStringLiteral("%1 entries that are not a date with true or false left out").arg(skipped));
    return days;
}

QCoro::Task<> ActivityStreakService::markTodayAsActive()
{
    // Read and write with nothing awaited between, so no other writer's change is lost.
    ActivityMap days = stored();
    const QString key = formatDate(today());
    // Leaves early when today is already marked, which spares a rewrite; a stored false for today
    // goes on to become true.
    if (days.value(key, false))
        co_return;
    days.insert(key, true);
    store(days);
}

QCoro::Task<ActivityStreakService::ActivityMap> ActivityStreakService::getActivityData()
{
    co_return stored();
}

QCoro::Task<int> ActivityStreakService::getCurrentStreak()
{
    co_return currentStreakOf(stored(), today());
}

QCoro::Task<int> ActivityStreakService::getLongestStreak()
{
    co_return longestStreakOf(stored());
}

QCoro::Task<QList<ActivityDay>> ActivityStreakService::getLastNDays(int n)
{
    co_return lastNDaysOf(stored(), today(), n);
}

int ActivityStreakService::currentStreakOf(const ActivityMap &days, const QDate &today)
{
    int streak = 0;
    // Walks back from today until the first day that is false or absent. If today is not marked
    // yet the result is 0, even when yesterday ended a long run. The cap bounds the walk.
    while (streak < kMaxCurrentStreak && days.value(formatDate(today.addDays(-streak)), false))
        ++streak;
    return streak;
}

int ActivityStreakService::longestStreakOf(const ActivityMap &days)
{
    QDate previous;
    int run = 0;
    int longest = 0;
    // QMap walks its keys in text order, which is date order for these keys.
    for (auto it = days.begin(); it != days.end(); ++it) {
        if (!it.value())
            continue;
        const QDate date = parseDate(it.key());
        if (!date.isValid())
            continue;
        // Only a date exactly one day after the last active one extends the run. Active days 1, 2,
        // 3, 5 and 6 of a month give runs 1, 2, 3, 1, 2 and a longest of 3. Days stored as false
        // never become `previous`, so they break a run just as absent days do.
        run = previous.isValid() && previous.daysTo(date) == 1 ? run + 1 : 1;
        longest = std::max(longest, run);
        previous = date;
    }
    return longest;
}

QList<ActivityDay> ActivityStreakService::lastNDaysOf(const ActivityMap &days, const QDate &today, int n)
{
    QList<ActivityDay> list;
    list.reserve(std::max(n, 0));
    // Counts down so that the oldest day comes first and today last: n = 3 gives offsets -2, -1
    // and 0. Days without a record are listed as inactive, and n of 0 or less gives an empty list.
    for (int k = n - 1; k >= 0; --k) {
        const QDate date = today.addDays(-k);
        const QString key = formatDate(date);
        list.append(ActivityDay{date, days.value(key, false), key});
    }
    return list;
}

ActivityStreakService::ActivityMap ActivityStreakService::mergeActivity(const ActivityMap &server, const ActivityMap &local)
{
    // An active day on either side wins, so merging never takes one away: server true with local
    // false stays true, and server false with local true becomes true. A local false is added only
    // for a day the server does not mention.
    ActivityMap merged = server;
    for (auto it = local.begin(); it != local.end(); ++it) {
        if (it.value())
            merged.insert(it.key(), true);
        else if (!merged.contains(it.key()))
            merged.insert(it.key(), false);
    }
    return merged;
}

QCoro::Task<bool> ActivityStreakService::fetchAndMergeFromServer()
{
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/gamification/user/streak"));
        // A missing level in the reply reads as an empty object, so an unexpected shape ends as an
        // empty map and answers false below, with the local record untouched.
        const QJsonValue activity = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("activityData"));
        const ActivityMap server = daysOf(activity.toObject());
        if (server.isEmpty())
            co_return false;
        // The local record is read after the reply, with nothing awaited before the write.
        store(mergeActivity(server, stored()));
        co_return true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("server days not merged: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

ActivityStreakService::ActivityMap ActivityStreakService::buildSyncPayload(const ActivityMap &days, const QDate &today)
{
    // Covers the kPushDays days ending today. A day recorded as false is sent as false, but a day
    // with no record is left out instead of being reported as inactive.
    ActivityMap payload;
    for (int k = kPushDays - 1; k >= 0; --k) {
        const QString key = formatDate(today.addDays(-k));
        const auto found = days.constFind(key);
        if (found != days.constEnd())
            payload.insert(key, found.value());
    }
    return payload;
}

QCoro::Task<bool> ActivityStreakService::syncStreakToServer()
{
    const ActivityMap payload = buildSyncPayload(stored(), today());
    // Nothing to push counts as success, but no sync time is written, so needsSync answers as it
    // did before.
    if (payload.isEmpty())
        co_return true;
    try {
        const QJsonObject body{{QStringLiteral("streakData"), objectOf(payload)}};
        co_await ApiService::get(QStringLiteral("/v1/gamification/user/streak/sync"), body, QStringLiteral("POST"));
        // Written only once the request has returned without throwing; a failed push keeps the old
        // time, so a push that was due stays due.
        Preferences::instance().setString(kSyncKey, IsoTime::localNow());
        co_return true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("days not pushed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

bool ActivityStreakService::needsSync()
{
    const std::optional<QString> text = Preferences::instance().getString(kSyncKey);
    const std::optional<QDateTime> last = text ? IsoTime::parse(*text) : std::nullopt;
    // No stored time, or one that cannot be parsed, means a push is due.
    if (!last)
        return true;
    const qint64 since = last->msecsTo(Clock::instance().now());
    // A time ahead of the clock (the clock was set back) would hold pushes off for good.
    return since < 0 || since >= kSyncPeriodMs;
}

QCoro::Task<bool> ActivityStreakService::fullSync()
{
    // Fetching comes first so that the payload is built from the merged record. Its answer is
    // ignored: when the fetch fails, the local days are still pushed, and the result tells only
    // whether the push succeeded.
    co_await fetchAndMergeFromServer();
    const bool pushed = co_await syncStreakToServer();
    co_return pushed;
}
