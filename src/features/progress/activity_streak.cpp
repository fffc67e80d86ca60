#include "features/progress/activity_streak.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <stdexcept>

namespace {

const QString kKey = QStringLiteral("user_activity_streak");
const QString kTag = QStringLiteral("[Streak] ");
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

std::optional<ActivityStreakService::ActivityMap> mapOf(const QJsonObject &object)
{
    ActivityStreakService::ActivityMap days;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isBool())
            return std::nullopt;
        days.insert(it.key(), it.value().toBool());
    }
    return days;
}

QJsonObject objectOf(const ActivityStreakService::ActivityMap &days)
{
    QJsonObject object;
    for (auto it = days.begin(); it != days.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

ActivityStreakService::ActivityMap stored()
{
    const QString text = Preferences::instance().getString(kKey).value_or(QString());
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return {};
    return mapOf(doc.object()).value_or(ActivityStreakService::ActivityMap{});
}

void store(const ActivityStreakService::ActivityMap &days)
{
    Preferences::instance().setString(kKey, QString::fromUtf8(QJsonDocument(objectOf(days)).toJson(QJsonDocument::Compact)));
}

// The local midnight of a key; a day past the month's end rolls over into the next month.
QDateTime midnightOf(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('-'));
    bool ok[3] = {false, false, false};
    const int year = parts.size() == 3 ? parts[0].toInt(&ok[0]) : 0;
    const int month = parts.size() == 3 ? parts[1].toInt(&ok[1]) : 0;
    const int day = parts.size() == 3 ? parts[2].toInt(&ok[2]) : 0;
    if (!ok[0] || !ok[1] || !ok[2])
        throw std::invalid_argument("not a date key: " + key.toStdString());
    return QDateTime(QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1), QTime(0, 0));
}

} // namespace

QCoro::Task<> ActivityStreakService::markTodayAsActive()
{
    const QString today = ClockUtil::localDate(Clock::instance().now());
    QJsonObject days = QJsonDocument::fromJson(Preferences::instance().getString(kKey).value_or(QString()).toUtf8()).object();
    if (days.contains(today))
        co_return;
    days.insert(today, true);
    Preferences::instance().setString(kKey, QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact)));
}

QCoro::Task<ActivityStreakService::ActivityMap> ActivityStreakService::getActivityData()
{
    co_return stored();
}

QCoro::Task<int> ActivityStreakService::getCurrentStreak()
{
    co_return currentStreakOf(stored(), Clock::instance().now());
}

QCoro::Task<int> ActivityStreakService::getLongestStreak()
{
    co_return longestStreakOf(stored());
}

int ActivityStreakService::currentStreakOf(const ActivityMap &days, const QDateTime &now)
{
    int streak = 0;
    while (streak < 365 && days.value(ClockUtil::localDate(now.addMSecs(-streak * kDayMs)), false))
        ++streak;
    return streak;
}

int ActivityStreakService::longestStreakOf(const ActivityMap &days)
{
    std::optional<QDateTime> previous;
    int run = 0;
    int longest = 0;
    // QMap walks its keys in text order, which is date order for these keys.
    for (auto it = days.begin(); it != days.end(); ++it) {
        if (!it.value())
            continue;
        const QDateTime date = midnightOf(it.key());
        // Whole 24-hour periods: across the change to summer time two dates are 23 hours
        // apart, which counts as the same day.
        const qint64 apart = previous ? previous->msecsTo(date) / kDayMs : 1;
        if (apart == 1) {
            ++run;
            longest = std::max(longest, run);
        } else if (apart > 1) {
            run = 1;
        }
        previous = date;
    }
    return longest;
}

ActivityStreakService::ActivityMap ActivityStreakService::mergeActivity(const ActivityMap &server, const ActivityMap &local)
{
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
        const QJsonValue activity = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("activityData"));
        if (!activity.isObject() || activity.toObject().isEmpty())
            co_return false;
        const std::optional<ActivityMap> server = mapOf(activity.toObject());
        if (!server) {
            Diag::line(kTag + QStringLiteral("the server's days are not all true or false"));
            co_return false;
        }
        store(mergeActivity(*server, stored()));
        co_return true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("server days not merged: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

bool ActivityStreakService::needsSync()
{
    return false;
}

QCoro::Task<> ActivityStreakService::fullSync()
{
    co_return;
}
