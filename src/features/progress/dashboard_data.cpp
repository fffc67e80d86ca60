/*
 * Converts the dashboard's record to and from the JSON object kept as its cache, and picks out the
 * decks that are ready. `toCache` and `fromCache` share the key constants, so what one writes the
 * other can read. Reading is all or nothing: one value of the wrong type rejects the whole cache,
 * while a missing key just gives the empty value. `last7Days`, `boxes` and `fetched` stay out of
 * the cache, so whoever calls `fromCache` has to fill them afterwards.
 */
#include "features/progress/dashboard_data.h"

#include "models/json_read.h"

#include <QJsonArray>

#include <limits>

namespace {

// These texts are the stored format. After a rename the old entry would read as missing, so an
// existing cache would load with 0 or no record instead of being rejected.
const QString kStars = QStringLiteral("stars");
const QString kCurrent = QStringLiteral("currentStreak");
const QString kLongest = QStringLiteral("longestStreak");
const QString kMedals = QStringLiteral("medals");
const QString kLeaderboard = QStringLiteral("leaderboard");
const QString kOverview = QStringLiteral("analyticsOverview");
const QString kThemes = QStringLiteral("allThemes");
const QString kPositions = QStringLiteral("allPositions");
const QString kAverages = QStringLiteral("averages");

QJsonValue recordOrNull(const std::optional<QJsonObject> &record)
{
    // An absent part is written as an explicit null, which `recordOf` reads back as none.
    return record ? QJsonValue(*record) : QJsonValue(QJsonValue::Null);
}

// A whole number, missing as 0; none for anything else.
std::optional<int> wholeOf(const QJsonObject &cache, const QString &key)
{
    const QJsonValue value = cache.value(key);
    if (value.isUndefined())
        return 0;
    if (!value.isDouble())
        return std::nullopt;
    const std::optional<qint64> whole = JsonRead::wholeValue(value.toDouble());
    // The range is checked before the narrowing to int: 2147483648 is whole but one past the
    // largest int, so it gives none.
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*whole);
}

// A record, null or missing as none; false for anything else.
bool recordOf(const QJsonObject &cache, const QString &key, std::optional<QJsonObject> &out)
{
    const QJsonValue value = cache.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isObject())
        return false;
    out = value.toObject();
    return true;
}

} // namespace

QList<QJsonObject> DashboardData::readyBoxesOf(const QList<QJsonObject> &boxes)
{
    QList<QJsonObject> ready;
    for (const QJsonObject &box : boxes) {
        // `toObject` on a missing or null `boxStatus` gives an empty object, so such a deck is
        // skipped without a separate check.
        if (box.value(QStringLiteral("boxStatus")).toObject().value(QStringLiteral("mainButtonLevel")).isString())
            ready.append(box);
    }
    return ready;
}

QJsonObject DashboardData::toCache() const
{
    QJsonArray medalList;
    for (const QJsonObject &medal : medals)
        medalList.append(medal);
    return QJsonObject{
        {kStars, stars},
        {kCurrent, currentStreak},
        {kLongest, longestStreak},
        {kMedals, medalList},
        {kLeaderboard, recordOrNull(leaderboard)},
        {kOverview, recordOrNull(analyticsOverview)},
        {kThemes, recordOrNull(allThemes)},
        {kPositions, recordOrNull(allPositions)},
        {kAverages, recordOrNull(averages)},
    };
}

std::optional<DashboardData> DashboardData::fromCache(const QJsonObject &cache)
{
    DashboardData data;
    const std::optional<int> stars = wholeOf(cache, kStars);
    const std::optional<int> current = wholeOf(cache, kCurrent);
    const std::optional<int> longest = wholeOf(cache, kLongest);
    if (!stars || !current || !longest)
        return std::nullopt;
    data.stars = *stars;
    data.currentStreak = *current;
    data.longestStreak = *longest;

    const QJsonValue medals = cache.value(kMedals);
    if (!medals.isUndefined()) {
        if (!medals.isArray())
            return std::nullopt;
        for (const QJsonValue &medal : medals.toArray()) {
            if (!medal.isObject())
                return std::nullopt;
            data.medals.append(medal.toObject());
        }
    }
    // The chain stops at the first bad record; the parts filled before it are dropped together
    // with `data`.
    const bool records = recordOf(cache, kLeaderboard, data.leaderboard) && recordOf(cache, kOverview, data.analyticsOverview)
                         && recordOf(cache, kThemes, data.allThemes) && recordOf(cache, kPositions, data.allPositions)
                         && recordOf(cache, kAverages, data.averages);
    if (!records)
        return std::nullopt;
    return data;
}
