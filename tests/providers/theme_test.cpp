/*
 * Checks the choice of a theme in two parts: the local change and the update sent to the server.
 * Locally, setTheme() takes the new name, writes it, drops cached pictures and then emits changed;
 * a failed write stops the last two steps. The server part sends a PUT and, if that is rejected
 * with 400, a POST, and it goes on after setTheme() has finished. The sync tests therefore wait
 * for a request or a log line, and pump a little longer when they claim that nothing more was
 * sent.
 */
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "providers/theme.h"
#include "support/fake_server.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("selected_theme");

class ThemeProviderTest : public ::testing::Test
{
protected:
    // The pixmap cache is shared by the whole process, so a picture left by another test would
    // spoil the checks.
    void SetUp() override { QPixmapCache::clear(); }

    // Puts in a picture as if the old theme had loaded it. The tests ask only whether it is still
    // there, so its size and colour do not matter.
    static void cacheArt()
    {
        QPixmap art(4, 4);
        art.fill(Qt::red);
        QPixmapCache::insert(QStringLiteral("deck-art"), art);
    }
    static bool artCached()
    {
        QPixmap found;
        return QPixmapCache::find(QStringLiteral("deck-art"), &found);
    }
};

} // namespace

TEST_F(ThemeProviderTest, InitialThemeIsTheStoredNameEvenWhenUnknown)
{
    EXPECT_EQ(runTask(ThemeProvider::getInitialTheme()), QStringLiteral("default"));
    // The name is passed on without a check against known themes, so whoever uses it has to cope
    // with one like "neon".
    Preferences::instance().setString(kKey, QStringLiteral("neon"));
    EXPECT_EQ(runTask(ThemeProvider::getInitialTheme()), QStringLiteral("neon"));
}

TEST_F(ThemeProviderTest, NewThemeIsStoredAndOldArtDroppedBeforeListenersHear)
{
    ThemeProvider provider(QStringLiteral("default"));
    cacheArt();
    int notified = 0;
    std::optional<QString> storedWhenTold;
    // Starts as true so that the false expected below can come only from the listener.
    bool artWhenTold = true;
    QObject::connect(&provider, &ThemeProvider::changed, [&] {
        ++notified;
        storedWhenTold = Preferences::instance().getString(kKey);
        artWhenTold = artCached();
    });

    runTask(provider.setTheme(QStringLiteral("anime")));

    EXPECT_EQ(provider.currentTheme(), QStringLiteral("anime"));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(storedWhenTold, QStringLiteral("anime"));
    EXPECT_FALSE(artWhenTold);
}

TEST_F(ThemeProviderTest, FailedWriteKeepsTheNameButTellsNobody)
{
    QTemporaryDir dir;
    ASSERT_TRUE(TestEnv::blockPreferenceWrites(dir.path()));

    ThemeProvider provider(QStringLiteral("default"));
    cacheArt();
    int notified = 0;
    QObject::connect(&provider, &ThemeProvider::changed, [&] { ++notified; });

    runTask(provider.setTheme(QStringLiteral("fantasy")));

    // The name is taken before the write, so it stays even though the write fails. The picture is
    // still cached because the dropping comes after the write.
    EXPECT_EQ(provider.currentTheme(), QStringLiteral("fantasy"));
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(artCached());
}

namespace {

using Response = FakeServer::Response;
const QString kPath = QStringLiteral("/v1/gamification/profile-theme");

// Adds a server, a record of toasts and a capture of the log, since the sync shows its outcome
// only in requests and log lines.
class ThemeSyncTest : public ThemeProviderTest
{
protected:
    void SetUp() override
    {
        ThemeProviderTest::SetUp();
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    }
    // The tests compare the whole JSON object, so an additional field in the request would fail
    // them too.
    static QJsonObject body(const char *name) { return {{QStringLiteral("themeName"), QString::fromLatin1(name)}}; }

    FakeServer server;
    RecordingToasts toasts;
    DiagCapture log;
};

} // namespace

TEST_F(ThemeSyncTest, ChoosingTheCurrentThemeWritesTellsAndSendsNothing)
{
    ThemeProvider provider(QStringLiteral("default"));
    int notified = 0;
    QObject::connect(&provider, &ThemeProvider::changed, [&] { ++notified; });
    cacheArt();

    runTask(provider.setTheme(QStringLiteral("default")));
    // Gives a request sent by mistake time to arrive; without it, the empty list would hold simply
    // because nothing had been delivered yet.
    TestEnv::pump(100);

    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(Preferences::instance().containsKey(kKey));
    EXPECT_TRUE(artCached());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ThemeSyncTest, AcceptedUpdateSendsOnePutAndNothingElse)
{
    server.on(QStringLiteral("PUT"), kPath, Response::json({{QStringLiteral("message"), QStringLiteral("ok")}}));
    ThemeProvider provider(QStringLiteral("default"));
    runTask(provider.setTheme(QStringLiteral("anime")));

    ASSERT_TRUE(server.waitForRequests(QStringLiteral("PUT"), kPath, 1));
    TestEnv::pump(100);
    const auto puts = server.requestsTo(QStringLiteral("PUT"), kPath);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts.first().json(), body("anime"));
    // Counts requests of every kind, so a stray POST or GET would show as well.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ThemeSyncTest, RejectedUpdateCreatesTheProfileThemeOnce)
{
    server.on(QStringLiteral("PUT"), kPath, Response::json({{QStringLiteral("message"), QStringLiteral("no profile theme")}}, 400));
    // The create fails on purpose: the attempt must end in a log line, with no second POST and no
    // return to the PUT.
    server.on(QStringLiteral("POST"), kPath, Response::json({}, 500));
    ThemeProvider provider(QStringLiteral("default"));
    runTask(provider.setTheme(QStringLiteral("anime")));

    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), kPath, 1));
    // The log line marks the end of the sync. The POST has reached the server before its answer is
    // handled, so waiting for the request alone would be too early.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return log.contains(QStringLiteral("[Theme] profile theme not created")); }));
    TestEnv::pump(100);
    const auto posts = server.requestsTo(QStringLiteral("POST"), kPath);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().json(), body("anime"));
    EXPECT_EQ(server.count(QStringLiteral("PUT"), kPath), 1);
    // The sync is silent and never touches the local theme.
    EXPECT_TRUE(toasts.shown.isEmpty());
    EXPECT_EQ(provider.currentTheme(), QStringLiteral("anime"));
}

TEST_F(ThemeSyncTest, OtherFailuresEndTheSyncQuietly)
{
    const std::pair<const char *, Response> cases[] = {
        {"500", Response::json({{QStringLiteral("message"), QStringLiteral("boom")}}, 500)},
        {"401", Response::json({}, 401)},
        {"dropped", Response::dropped()},
    };
    for (const auto &[label, response] : cases) {
        SCOPED_TRACE(label);
        // The previous case left the same log line behind, so without the clearing the wait below
        // would pass before this case had done anything.
        server.clearLog();
        log.clear();
        server.on(QStringLiteral("PUT"), kPath, response);
        // A new provider starts from "default" again. With the old one, "fantasy" would already be
        // the current theme and nothing would be sent.
        ThemeProvider provider(QStringLiteral("default"));
        runTask(provider.setTheme(QStringLiteral("fantasy")));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return log.contains(QStringLiteral("[Theme] profile theme not updated")); }));
        TestEnv::pump(100);
        // Only the 400 leads to a create; a 500, a 401 or a lost connection ends the sync after
        // the PUT.
        EXPECT_EQ(server.count(QStringLiteral("POST"), kPath), 0);
        EXPECT_EQ(provider.currentTheme(), QStringLiteral("fantasy"));
    }
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(ThemeSyncTest, SwitchingAgainBeforeTheRejectionArrivesSuppressesTheOldCreate)
{
    // The handler below returns a copy, yet release() on this one frees the answer, because the
    // copies share the same hold.
    const Response rejection = Response::held(Response::json({}, 400));
    // Holds back the answer for the first theme alone; the PUT for the second is accepted at once.
    server.on(QStringLiteral("PUT"), kPath, [rejection](const FakeServer::Request &request) {
        if (request.json().value(QStringLiteral("themeName")).toString() == QLatin1String("anime"))
            return rejection;
        return Response::json({});
    });
    server.on(QStringLiteral("POST"), kPath, Response::json({}));
    ThemeProvider provider(QStringLiteral("default"));

    runTask(provider.setTheme(QStringLiteral("anime")));
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("PUT"), kPath, 1));
    // setTheme() can finish while the first PUT is still unanswered, so the second choice is in
    // place before the rejection arrives. Releasing it earlier would lead to an ordinary create.
    runTask(provider.setTheme(QStringLiteral("papercraft")));
    rejection.heldBy->release();

    ASSERT_TRUE(TestEnv::waitUntil([&] { return log.contains(QStringLiteral("[Theme] profile theme anime is no longer current")); }));
    TestEnv::pump(100);
    EXPECT_EQ(server.count(QStringLiteral("PUT"), kPath), 2);
    // After its rejection, the first sync finds that "anime" is no longer the current theme and
    // stops. A create would have put the old theme on the server over the new one.
    EXPECT_EQ(server.count(QStringLiteral("POST"), kPath), 0);
    EXPECT_EQ(Preferences::instance().getString(kKey), QStringLiteral("papercraft"));
}
