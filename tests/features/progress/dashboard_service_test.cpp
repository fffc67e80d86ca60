// The dashboard's record against the server model: nine fetches, each falling back alone to
// what the cache held, a cache that keeps what a failed part did not bring, and a strict
// reading of the cache with the decks and days always fresh.
#include "features/progress/dashboard_service.h"

#include "features/progress/progress_server_fixture.h"
#include "platform/preferences.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;
// The tests seed this preference before a load and read it afterwards, so it has to be the key the
// service itself uses. With another key the seeded records would go unnoticed and each load would
// look like a first one.
const QString kCache = QStringLiteral("dashboard_cache_data");

// A missing entry and text that does not parse both come out as an empty object, so a comparison
// fails on its values instead of crashing.
QJsonObject cache()
{
    return QJsonDocument::fromJson(Preferences::instance().getString(kCache).value_or(QString()).toUtf8()).object();
}

// A deck without a title adds an empty string, so the result keeps one entry per deck and also
// shows their order.
QStringList titles(const QList<QJsonObject> &decks)
{
    QStringList out;
    for (const QJsonObject &d : decks)
        out << d.value("box_title").toString();
    return out;
}

class DashboardServiceTest : public ProgressServerTest
{
protected:
    DashboardData load() { return runTask(DashboardService::fetchFromNetwork()); }
};

} // namespace

TEST_F(DashboardServiceTest, ANetworkLoadBringsEveryPartAndCachesOnlyTheServersOnes)
{
    // The server knows three active days before today and the local record adds today, which gives
    // the streak of 4 expected below. Either source alone would give less.
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 3);
    runTask(ActivityStreakService::markTodayAsActive());
    ProgressSample::storeDecks({ProgressSample::deck(1, "Cells", QStringLiteral("Start")), ProgressSample::deck(2, "Verbs", std::nullopt), ProgressSample::deck(3, "Rivers", QStringLiteral("Study"))});

    const DashboardData data = load();
    EXPECT_EQ(data.stars, 40);
    EXPECT_EQ(data.currentStreak, 4);
    EXPECT_EQ(data.longestStreak, 4);
    // The week runs from oldest to today: index 6 is today, 5, 4 and 3 are the server's three
    // days, and index 2 is the first day without activity. The size is asserted first because
    // `at(3)` needs it.
    ASSERT_EQ(data.last7Days.size(), 7);
    EXPECT_TRUE(data.last7Days.last().isActive);
    EXPECT_TRUE(data.last7Days.at(3).isActive) << "the server's days are merged before the week is read";
    EXPECT_FALSE(data.last7Days.at(2).isActive);
    EXPECT_EQ(data.medals.size(), 2);
    // The decks were stored as 1, 2, 3 and come back as 3, 2, 1. "Verbs" has no status, so it
    // drops out of the ready list while the others keep that order.
    EXPECT_EQ(titles(data.boxes), (QStringList{"Rivers", "Verbs", "Cells"}));
    EXPECT_EQ(titles(data.readyBoxes()), (QStringList{"Rivers", "Cells"}));
    ASSERT_TRUE(data.leaderboard);
    EXPECT_EQ(data.leaderboard->value("currentUser").toObject().value("rank").toInt(), 6);
    EXPECT_EQ(data.allThemes, std::optional<QJsonObject>(ProgressSample::themes()));
    EXPECT_EQ(data.allPositions, std::optional<QJsonObject>(ProgressSample::positions()));
    EXPECT_EQ(data.averages, std::optional<QJsonObject>(ProgressSample::averages()));
    EXPECT_TRUE(data.analyticsOverview);
    EXPECT_TRUE(data.fetched.serverData());

    EXPECT_EQ(server.requestsTo("GET", "/v1/gamification/leaderboard").first().query, QStringLiteral("limit=5"));
    // Exactly one request per path: a second one would mean that a part is fetched twice in a
    // single load.
    for (const QString &path : kPaths)
        EXPECT_EQ(server.count("GET", path), 1) << path.toStdString();

    // The key list is compared as a whole, so a new key in the cache fails here too. Decks, the
    // week and the `fetched` flags are absent, because they are not part of what the server's
    // record leaves behind.
    const QJsonObject stored = cache();
    QStringList keys = stored.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"allPositions", "allThemes", "analyticsOverview", "averages", "currentStreak", "leaderboard",
                                 "longestStreak", "medals", "stars"}));
    EXPECT_EQ(stored.value("stars").toInt(), 40);
    EXPECT_EQ(stored.value("allThemes").toObject(), ProgressSample::themes());
}

TEST_F(DashboardServiceTest, EachFetchFallsBackAloneToWhatTheCacheHeld)
{
    // The clock has to stand before the first request, since the time-out rounds end a held
    // request by moving it.
    FakeClock clock;
    load();
    // This baseline is taken before the server's values change below. Each round starts from it
    // and each fallback is measured against it.
    const QJsonObject good = cache();
    struct Part {
        const char *name;
        QString path;
        // Used to build an answer of the opposite kind: a part that wants a list gets an object,
        // and the others get a list.
        bool wantsList;
    };
    // The names double as cache keys in the comparisons below, so they must be spelled as
    // `toCache()` writes them.
    const Part parts[] = {
        {"stars", "/v1/gamification/user/stars", false},
        {"medals", "/v1/gamification/user/medals/elementary", true},
        {"leaderboard", "/v1/gamification/leaderboard", false},
        {"analyticsOverview", "/v1/analytics/overview", false},
        {"allThemes", "/v1/analytics/all-themes", false},
        {"allPositions", "/v1/analytics/all-positions", false},
        {"averages", "/v1/analytics/averages", false},
    };
    enum class Shape { nullData, text, wrongKind, refused, timeout };
    const std::pair<const char *, Shape> shapes[] = {
        {"null data", Shape::nullData}, {"text data", Shape::text}, {"the other kind of data", Shape::wrongKind},
        {"500", Shape::refused},        {"time-out", Shape::timeout},
    };
    // What the server holds now differs from the cache, so a part that came is told apart.
    model.use<ProgressPart>().setStars(kAccount, 77);
    model.use<ProgressPart>().setAchievements(kAccount, {{"firsttestdone", true}});
    model.use<ProgressPart>().setOtherLearners({{"Zoe", 2000}});
    model.use<ProgressPart>().setAnalytics(kAccount, {QJsonObject{{"totalReviews", 99}}, QJsonObject{{"math", QJsonObject{{"day", 0.1}}}},
                                                      QJsonObject{{"math", QJsonArray{1}}}, QJsonObject{{"positions", QJsonObject{}}}});

    for (const Part &part : parts) {
        for (const auto &[shapeName, shape] : shapes) {
            SCOPED_TRACE(std::string(part.name) + ", " + shapeName);
            // The round before has overwritten the cache with newer parts. Without this reset a
            // fallback would return those, and a part fetched anew could no longer be told from a
            // cached one.
            Preferences::instance().setString(kCache, QString::fromUtf8(QJsonDocument(good).toJson()));
            // Declared outside the switch so that the held request can still be released once the
            // load has ended.
            std::shared_ptr<FakeServer::Gate> gate;
            switch (shape) {
            case Shape::nullData: answer(part.path, Response::json({{"data", QJsonValue()}})); break;
            case Shape::text: answer(part.path, Response::json({{"data", "soon"}})); break;
            case Shape::wrongKind:
                answer(part.path, Response::json({{"data", part.wantsList ? QJsonValue(QJsonObject{{"a", 1}}) : QJsonValue(QJsonArray{1})}}));
                break;
            case Shape::refused: answer(part.path, Response::json({{"message", "down"}}, 500)); break;
            case Shape::timeout: {
                Response held = Response::held(Response::json({{"data", 5}}));
                gate = held.heldBy;
                answer(part.path, held);
                break;
            }
            }
            server.clearLog();
            // Started without waiting, because the time-out round must move the clock while the
            // load is under way.
            auto running = RunTask::startTask(DashboardService::fetchFromNetwork());
            if (shape == Shape::timeout) {
                // Moving the clock before the other replies are in could run out their deadlines
                // as well. They would then fall back too, and the "fetched anew" checks would
                // fail.
                ASSERT_TRUE(server.waitForRequests("GET", part.path, 1));
                // Only the held request is still on its way when its deadline passes.
                ASSERT_TRUE(TestEnv::waitUntil([&] { return server.requests().size() >= kPaths.size() && clock.repliesUnderway() == 1; }));
                clock.advance(5000);
            }
            ASSERT_TRUE(RunTask::waitFor(running, 10000));
            // One failed part is no failure of the load: the task ends with a value, and the
            // dereference below depends on that.
            ASSERT_FALSE(running->error);
            const DashboardData data = *running->value;
            // The late reply is let go after the result was copied, so it cannot take part in it.
            // The server is then back to its normal answers for the next round.
            if (gate)
                gate->release();
            resetAnswers();

            // Stars without a value are a fetched 0; everything else that is not the part's kind falls back.
            const bool fetchedZero = QString::fromLatin1(part.name) == "stars" && shape == Shape::nullData;
            // `now` is the returned record in the cache's own form and `stored` is what the load
            // wrote, so both can be compared with the baseline key by key.
            const QJsonObject now = data.toCache();
            const QJsonObject stored = cache();
            for (const Part &other : parts) {
                const QString key = QString::fromLatin1(other.name);
                // Both loops go over the same array by reference, so equal addresses mean the same
                // part.
                if (&other == &part) {
                    if (fetchedZero) {
                        // The cache held 40 and the server now has 77, so a 0 can come from
                        // neither: null data was taken as a fetched value.
                        EXPECT_EQ(data.stars, 0);
                        EXPECT_EQ(stored.value(key), QJsonValue(0));
                    } else {
                        EXPECT_EQ(now.value(key), good.value(key)) << "shown as cached: " << other.name;
                        EXPECT_EQ(stored.value(key), good.value(key)) << "the cache keeps it: " << other.name;
                    }
                } else {
                    // While the medals fail, for example, the stars must read 77 and no longer 40.
                    // This is why the server's values had to change for every part in the table.
                    EXPECT_NE(now.value(key), good.value(key)) << "fetched anew: " << other.name;
                    EXPECT_EQ(stored.value(key), now.value(key)) << other.name;
                }
            }
        }
    }
}

TEST_F(DashboardServiceTest, OfflineAfterAGoodLoadKeepsTheLeaderboardAndTheAnalytics)
{
    ProgressSample::storeDecks({ProgressSample::deck(1, "Cells", QStringLiteral("Start"))});
    const DashboardData good = load();
    const QJsonObject cached = cache();
    // Today is marked after the cache was copied, so the offline load has a streak to compute that
    // the cached record does not hold yet.
    runTask(ActivityStreakService::markTodayAsActive());

    // The prefix covers the dashboard's GET requests, and the fault has to outlast a single one,
    // since the load below expects nothing from the server.
    model.failNext("GET", "/v1/", ServerModel::Fault::dropped, -1);
    const DashboardData offline = load();
    // The flags tell what arrived in this load, not what the record holds: the leaderboard and the
    // 40 stars are present although nothing was fetched.
    EXPECT_FALSE(offline.fetched.serverData());
    EXPECT_FALSE(offline.fetched.stars);
    EXPECT_EQ(offline.leaderboard, good.leaderboard);
    EXPECT_EQ(offline.allThemes, good.allThemes);
    EXPECT_EQ(offline.averages, good.averages);
    EXPECT_EQ(offline.stars, 40);
    EXPECT_EQ(offline.medals, good.medals);
    EXPECT_EQ(offline.currentStreak, 1) << "the streaks are the local record's";
    EXPECT_EQ(titles(offline.boxes), QStringList{"Cells"});

    // Starting from the whole cached object also proves that a load without any server part drops
    // no key.
    QJsonObject expected = cached;
    expected.insert("currentStreak", 1);
    expected.insert("longestStreak", 1);
    EXPECT_EQ(cache(), expected) << "only the streaks, computed here, change";
}

TEST_F(DashboardServiceTest, TheCacheIsReadStrictlyWithTheDecksAndDaysFresh)
{
    ProgressSample::storeDecks({ProgressSample::deck(1, "Cells", QStringLiteral("Start")), ProgressSample::deck(2, "Verbs", std::nullopt)});
    // A deck list is stored at this point, yet it does not appear: without a readable cache the
    // result is the empty record, not a record with just the local parts.
    EXPECT_TRUE(runTask(DashboardService::loadFromCache()).boxes.isEmpty()) << "no cache: the empty record, without decks";

    // Null is a valid value for the optional parts, so this record loads and its overview simply
    // stays unset. The streaks of 2 and 9 differ from anything the test recorded, so a 9 below
    // must come from the cache.
    const QJsonObject good{{"stars", 12},
                           {"currentStreak", 2},
                           {"longestStreak", 9},
                           {"medals", QJsonArray{QJsonObject{{"medalName", "firstboxadded"}, {"achieved", true}}}},
                           {"leaderboard", QJsonObject{{"topUsers", QJsonArray{}}}},
                           {"analyticsOverview", QJsonValue()},
                           {"allThemes", ProgressSample::themes()},
                           {"allPositions", QJsonValue()},
                           {"averages", QJsonValue()}};
    Preferences::instance().setString(kCache, QString::fromUtf8(QJsonDocument(good).toJson()));
    const DashboardData data = runTask(DashboardService::loadFromCache());
    EXPECT_EQ(data.stars, 12);
    EXPECT_EQ(data.longestStreak, 9);
    EXPECT_EQ(data.medals.size(), 1);
    // Neither the decks nor the days are in the cached record, so both must have been read from
    // the local store during this load.
    EXPECT_EQ(titles(data.boxes), (QStringList{"Verbs", "Cells"}));
    EXPECT_EQ(data.last7Days.size(), 7);
    EXPECT_TRUE(data.leaderboard);
    EXPECT_FALSE(data.analyticsOverview);
    EXPECT_FALSE(data.fetched.serverData());

    struct Case {
        const char *name;
        const char *key;
        QJsonValue value;
    };
    // Each case spoils one key of a record that otherwise loads. A single bad part rejects the
    // whole record: with the averages as a list, the stars read 0 instead of 12 and the
    // leaderboard is gone as well.
    const Case bad[] = {
        {"stars 12.5", "stars", 12.5},
        {"stars as text", "stars", "12"},
        {"medals not a list", "medals", QJsonObject{}},
        {"a medal that is no record", "medals", QJsonArray{1}},
        {"leaderboard as text", "leaderboard", "top"},
        {"averages as a list", "averages", QJsonArray{}},
    };
    for (const Case &c : bad) {
        QJsonObject broken = good;
        broken.insert(c.key, c.value);
        Preferences::instance().setString(kCache, QString::fromUtf8(QJsonDocument(broken).toJson()));
        const DashboardData empty = runTask(DashboardService::loadFromCache());
        EXPECT_EQ(empty.stars, 0) << c.name;
        EXPECT_TRUE(empty.boxes.isEmpty()) << c.name;
        EXPECT_FALSE(empty.leaderboard) << c.name;
    }
    // Text that is no JSON ends the same way as a missing cache.
    Preferences::instance().setString(kCache, QStringLiteral("not json"));
    EXPECT_TRUE(runTask(DashboardService::loadFromCache()).boxes.isEmpty());
}

TEST(DashboardDataTest, ADeckIsReadyOnlyWhenItsStatusNamesAMainButtonLevel)
{
    const auto withStatus = [](const char *title, QJsonValue status) {
        QJsonObject d{{"box_title", title}};
        // Undefined means that the deck has no `boxStatus` key at all, a different case from the
        // empty object in the next entry.
        if (!status.isUndefined())
            d.insert("boxStatus", status);
        return d;
    };
    const QList<QJsonObject> decks{withStatus("none", QJsonValue::Undefined),
                                   withStatus("empty", QJsonObject{}),
                                   withStatus("start", QJsonObject{{"mainButtonLevel", "Start"}}),
                                   withStatus("number", QJsonObject{{"mainButtonLevel", 3}}),
                                   withStatus("empty text", QJsonObject{{"mainButtonLevel", ""}})};
    // What counts is that the level is a text. The number 3 is refused, while the empty text is
    // accepted although it names nothing.
    EXPECT_EQ(titles(DashboardData::readyBoxesOf(decks)), (QStringList{"start", "empty text"}));
}
