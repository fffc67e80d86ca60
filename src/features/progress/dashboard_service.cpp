/*
 * Builds the dashboard's record by starting nine coroutines at once, collecting their results and
 * laying them over the cached record. Each helper catches its own failure and returns an empty or
 * absent result, so one failed request does not stop the others. The merged record is written back
 * to the preferences before it is returned, which makes it the base for the next load of either
 * kind. `loadFromCache` leaves the server out and joins the stored parts with decks and days read
 * from the local store.
 */
#include "features/progress/dashboard_service.h"

#include "models/json_read.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/database.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace {

const QString kTag = QStringLiteral("[Dashboard] ");

QString cacheKey()
{
    return QString::fromLatin1(DashboardService::kCacheKey);
}

// The stored cache as an object; none when absent or not a JSON object.
std::optional<QJsonObject> cachedObject()
{
    const std::optional<QString> text = Preferences::instance().getString(cacheKey());
    return text ? JsonRead::objectOf(*text) : std::nullopt;
}

// Takes the exception from `std::current_exception`, so it has to be called from inside a catch
// block.
void logFailure(const QString &what)
{
    Diag::line(kTag + what + QStringLiteral(" not fetched: ") + Detached::describe(std::current_exception()));
}

QCoro::Task<std::optional<int>> fetchStars()
{
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/gamification/user/stars"));
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // A reply without `data` counts as zero stars that did arrive, so it replaces a cached
        // count; only a failure returns none and keeps it.
        if (data.isUndefined() || data.isNull())
            co_return 0;
        const std::optional<qint64> whole = data.isDouble() ? JsonRead::wholeValue(data.toDouble()) : std::nullopt;
        // Thrown inside the try, so a malformed count takes the same path as a failed request:
        // logged, then none. 12 passes, while -1 and 2147483648 do not.
        if (!whole || *whole < 0 || *whole > std::numeric_limits<int>::max())
            throw ApiException(QStringLiteral("the stars are not a whole number"));
        co_return int(*whole);
    } catch (...) {
        logFailure(QStringLiteral("stars"));
        co_return std::nullopt;
    }
}

struct Streaks {
    int current = 0;
    int longest = 0;
};

// The merge is awaited before the two reads, so both figures come from a local record that already
// holds what the server sent. If either read throws, both come back as 0.
QCoro::Task<Streaks> fetchStreak()
{
    // The merge catches its own failures; the figures are then the local record's.
    co_await ActivityStreakService::fetchAndMergeFromServer();
    try {
        Streaks streaks;
        streaks.current = co_await ActivityStreakService::getCurrentStreak();
        streaks.longest = co_await ActivityStreakService::getLongestStreak();
        co_return streaks;
    } catch (...) {
        logFailure(QStringLiteral("streaks"));
        co_return Streaks{};
    }
}

// A failed read gives an empty list; decks are not part of the cache, so there is no older value
// to fall back on.
QCoro::Task<QList<QJsonObject>> fetchBoxes()
{
    try {
        co_return co_await DatabaseService::instance().getBoxes();
    } catch (...) {
        logFailure(QStringLiteral("local decks"));
        co_return QList<QJsonObject>{};
    }
}

QCoro::Task<std::optional<QList<QJsonObject>>> fetchMedals()
{
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/gamification/user/medals/elementary"));
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (!data.isArray())
            throw ApiException(QStringLiteral("the medals are not a list"));
        QList<QJsonObject> medals;
        for (const QJsonValue &item : data.toArray()) {
            // An entry that is no object is skipped, whereas a `data` that is no list fails the
            // whole fetch.
            if (item.isObject())
                medals.append(item.toObject());
        }
        // An empty list is still a result and replaces the cached medals.
        co_return medals;
    } catch (...) {
        logFailure(QStringLiteral("medals"));
        co_return std::nullopt;
    }
}

// The reply's `data` record; none when the request fails or `data` is no record.
QCoro::Task<std::optional<QJsonObject>> fetchRecord(QString path)
{
    // `path` is taken by value so that the coroutine frame owns it; a reference to the caller's
    // temporary would dangle once the request suspends.
    try {
        const QJsonObject reply = co_await ApiService::get(path);
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (!data.isObject())
            throw ApiException(QStringLiteral("the reply holds no record"));
        co_return data.toObject();
    } catch (...) {
        logFailure(path);
        co_return std::nullopt;
    }
}

// A fetched record replaces the cached one; a failed fetch keeps it.
void take(std::optional<QJsonObject> &part, bool &fetched, const std::optional<QJsonObject> &result)
{
    if (result) {
        part = result;
        fetched = true;
    }
}

} // namespace

QCoro::Task<DashboardData> DashboardService::fetchFromNetwork()
{
    // Tasks start at once: the nine run side by side and are collected in turn.
    auto stars = fetchStars();
    auto streak = fetchStreak();
    auto boxes = fetchBoxes();
    auto medals = fetchMedals();
    auto leaderboard = fetchRecord(QStringLiteral("/v1/gamification/leaderboard?limit=5"));
    auto overview = fetchRecord(QStringLiteral("/v1/analytics/overview"));
    auto themes = fetchRecord(QStringLiteral("/v1/analytics/all-themes"));
    auto positions = fetchRecord(QStringLiteral("/v1/analytics/all-positions"));
    auto averages = fetchRecord(QStringLiteral("/v1/analytics/averages"));

    // The order of these awaits only decides when each result is picked up, so the wait is about
    // that of the slowest task, not the sum of all.
    const std::optional<int> starCount = co_await std::move(stars);
    const Streaks streaks = co_await std::move(streak);
    QList<QJsonObject> deckList = co_await std::move(boxes);
    const std::optional<QList<QJsonObject>> medalList = co_await std::move(medals);
    const std::optional<QJsonObject> board = co_await std::move(leaderboard);
    const std::optional<QJsonObject> overviewRecord = co_await std::move(overview);
    const std::optional<QJsonObject> themesRecord = co_await std::move(themes);
    const std::optional<QJsonObject> positionsRecord = co_await std::move(positions);
    const std::optional<QJsonObject> averagesRecord = co_await std::move(averages);

    // Read after the merge, so the days just brought from the server are in.
    QList<ActivityDay> days;
    try {
        days = co_await ActivityStreakService::getLastNDays(7);
    } catch (...) {
        logFailure(QStringLiteral("last days"));
    }

    // What the network did not bring shows as the cache has it.
    const std::optional<QJsonObject> cache = cachedObject();
    // An absent or rejected cache gives the empty record. `fromCache` leaves the `fetched` flags
    // false, so the ones set below mark this load's arrivals only.
    DashboardData data = (cache ? DashboardData::fromCache(*cache) : std::nullopt).value_or(DashboardData{});
    // Streaks, days and decks come from the local store, so they are set whatever the server
    // answered.
    data.currentStreak = streaks.current;
    data.longestStreak = streaks.longest;
    data.last7Days = days;
    data.boxes = std::move(deckList);
    if (starCount) {
        data.stars = *starCount;
        data.fetched.stars = true;
    }
    if (medalList) {
        data.medals = *medalList;
        data.fetched.medals = true;
    }
    // If the leaderboard arrives and the themes fail, the new board goes in with its flag set,
    // while the cached themes stay and their flag remains false.
    take(data.leaderboard, data.fetched.leaderboard, board);
    take(data.analyticsOverview, data.fetched.analyticsOverview, overviewRecord);
    take(data.allThemes, data.fetched.allThemes, themesRecord);
    take(data.allPositions, data.fetched.allPositions, positionsRecord);
    take(data.averages, data.fetched.averages, averagesRecord);
    saveToCache(data);
    co_return data;
}

void DashboardService::saveToCache(const DashboardData &data)
{
    // A part this load did not bring holds the value the cache gave it, so the cache keeps it.
    const QString text = QString::fromUtf8(QJsonDocument(data.toCache()).toJson(QJsonDocument::Compact));
    // A failed write is only logged; the caller still gets the fresh record.
    if (!Preferences::instance().setString(cacheKey(), text))
        Diag::line(kTag + QStringLiteral("cache not stored"));
}

QCoro::Task<DashboardData> DashboardService::loadFromCache()
{
    const std::optional<QJsonObject> cache = cachedObject();
    // Returns before the local store is read, so without a usable cache the record has no decks or
    // days either.
    if (!cache)
        co_return DashboardData{};
    std::optional<DashboardData> data = DashboardData::fromCache(*cache);
    if (!data)
        co_return DashboardData{};
    // One try covers both reads: if either throws, the cached parts are dropped too.
    // `DashboardState::reloadLocal` then leaves the shown record alone, because an empty one has
    // no server data.
    try {
        data->boxes = co_await DatabaseService::instance().getBoxes();
        data->last7Days = co_await ActivityStreakService::getLastNDays(7);
    } catch (...) {
        logFailure(QStringLiteral("local decks and days"));
        co_return DashboardData{};
    }
    co_return std::move(*data);
}
