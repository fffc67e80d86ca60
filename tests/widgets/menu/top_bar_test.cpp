/*
 * Tests how the top bar gets, keeps and shows the star count, against a fake server and the
 * "user_stars" preference that serves as its cache. The fixture signs in, installs the rooms and
 * supplies a window; each test then seeds the cache or the server's reply and builds its bars with
 * makeBar. Server replies, cache and connection state are set before the bar they are meant for is
 * built. Results are read from the bar, the preference and the server's request log.
 */
#include "widgets/menu/top_bar.h"

#include "app/rooms.h"
#include "menu_test_support.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/signed_in_server_test.h"
#include "toolkit/lifecycle_adapter.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The base class provides the server and the signed-in session, so its SetUp runs before anything
// here uses them and its TearDown runs last.
class TopBarTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // The connection probe asks for this path, so answering it lets the app count as online.
        server.on(QStringLiteral("GET"), QStringLiteral("/"), FakeServer::Response::text("ok"));
        Rooms::installAll(StartValues{});
        window = std::make_unique<QWidget>();
        new LocalizationScope(window.get(), AppLocale(QStringLiteral("en")));
        window->resize(390, 100);
    }
    void TearDown() override
    {
        // Deleting the window deletes the bars still in it. Events left over from them are then
        // handled while the server and session still exist.
        window.reset();
        TestEnv::pump();
        SignedInServerTest::TearDown();
    }

    // The window owns the bar, but a test may delete it earlier, which also removes it from the
    // window.
    TopBar *makeBar(bool dashboard = true)
    {
        auto *bar = new TopBar([] {}, dashboard, window.get());
        bar->setGeometry(0, 0, 390, 50);
        return bar;
    }
    // The spy counts only signals sent after this call, so call it straight after the step that
    // starts the load, with no event pumping between. The result is false when the wait runs out.
    bool waitLoaded(TopBar *bar, int loads)
    {
        QSignalSpy loaded(bar, &TopBar::starsLoaded);
        return TestEnv::waitUntil([&] { return loaded.count() >= loads; });
    }

    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(TopBarTest, OnlyAWholeNumberReplacesTheCachedCount)
{
    struct Case {
        const char *name;
        QJsonObject reply;
        qint64 shown;
    };
    // The cache holds 7 before each case, so a shown 7 means the reply was refused. 43.0 counts as
    // whole and is taken; 12.5 is not rounded and "12" is not parsed.
    const QList<Case> cases = {
        {"whole number", QJsonObject{{"data", 42}}, 42},
        {"whole number written as a real", QJsonObject{{"data", 43.0}}, 43},
        {"real number", QJsonObject{{"data", 12.5}}, 7},
        {"text", QJsonObject{{"data", "12"}}, 7},
        {"missing data", QJsonObject{{"message", "ok"}}, 7},
        {"list", QJsonObject{{"data", QJsonArray{1}}}, 7},
    };
    for (const Case &c : cases) {
        // Seeded anew for each case, because an accepted reply overwrites it: after the first case
        // it holds 42.
        Preferences::instance().setInt(QStringLiteral("user_stars"), 7);
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"), FakeServer::Response::json(c.reply));
        TopBar *bar = makeBar();
        ASSERT_TRUE(waitLoaded(bar, 1)) << c.name;
        // Refused replies show the same 7 as the untouched cache, so this proves that the server
        // was asked at all.
        ASSERT_GT(server.count("GET", "/v1/gamification/user/stars"), 0) << c.name;
        EXPECT_EQ(bar->stars(), c.shown) << c.name;
        EXPECT_EQ(Preferences::instance().getInt(QStringLiteral("user_stars")).value_or(-1), c.shown) << c.name;
        // The old bar must be gone and the log empty before the next case, or its requests could
        // satisfy that case's check.
        delete bar;
        server.clearLog();
    }
}

TEST_F(TopBarTest, OfflineShowsTheCacheAndAsksNobody)
{
    // The connection probe finds the server gone too, so the app stays offline.
    server.on(QStringLiteral("GET"), QStringLiteral("/"), FakeServer::Response::dropped());
    AppState::get<ConnectionProvider>().setOnline(false);
    TopBar *bar = makeBar();
    // Time for a request to show up, since its absence is what is checked. With nothing cached the
    // count is 0.
    TestEnv::pump(200);
    EXPECT_EQ(bar->stars(), 0);
    EXPECT_EQ(bar->starsChip()->text(), QStringLiteral("0"));
    EXPECT_EQ(server.count("GET", "/v1/gamification/user/stars"), 0);

    // A count kept from an earlier run is what an offline bar shows.
    Preferences::instance().setInt(QStringLiteral("user_stars"), 123456);
    TopBar *cached = makeBar();
    TestEnv::pump(200);
    EXPECT_EQ(cached->stars(), 123456);
    EXPECT_EQ(cached->starsChip()->text(), QStringLiteral("123k"));
    EXPECT_EQ(server.count("GET", "/v1/gamification/user/stars"), 0);
}

TEST_F(TopBarTest, CountLoadsWhenTheDashboardComesBackOrTheBarShowsAgain)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"),
              FakeServer::Response::json(QJsonObject{{"data", 5}}));
    // Built with the dashboard flag off, the bar still loads once at the start. The flag matters
    // only when it goes from false to true later, which brings the second request.
    TopBar *bar = makeBar(false);
    window->show();
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/gamification/user/stars", 1));
    bar->setIsDashboardTab(false);
    bar->setIsDashboardTab(true);
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/gamification/user/stars", 2));
    // Another tab than the dashboard loads nothing; a page covering the bar and leaving does.
    bar->setIsDashboardTab(false);
    bar->hide();
    TestEnv::pump(100);
    EXPECT_EQ(server.count("GET", "/v1/gamification/user/stars"), 2);
    bar->show();
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/gamification/user/stars", 3));
}

TEST_F(TopBarTest, CountsFromAHundredThousandShowInThousands)
{
    struct Case {
        qint64 stars;
        const char *shown;
    };
    // Up to 99999 the number is written out. From there it is rounded to the nearest thousand with
    // halves going up: 100499 gives 100k, 100500 gives 101k. Millions stay in thousands.
    for (const Case &c : {Case{0, "0"}, Case{99999, "99999"}, Case{100000, "100k"}, Case{100499, "100k"},
                          Case{100500, "101k"}, Case{2345678, "2346k"}})
        EXPECT_EQ(TopBar::_formatStars(c.stars), QString::fromLatin1(c.shown)) << c.stars;
}

// Settings at the reading start and the stars at its end, the count in the language's digits.
TEST_F(TopBarTest, TheBarMirrorsInRightToLeftLanguages)
{
    const struct {
        const char *language;
        // Arabic and Persian are both right-to-left but use different digit characters for 12, so
        // the digits have to follow the language and not just the direction.
        bool rtl;
        const char *count;
    } cases[] = {{"en", false, "12"}, {"ar", true, "\u0661\u0662"}, {"fa", true, "\u06F1\u06F2"}};
    Preferences::instance().setInt("user_stars", 12);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        LocaleProvider::setCurrentLanguageCode(QString::fromLatin1(c.language));
        TopBar *bar = makeBar();
        bar->show();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        TestEnv::pump();
        const QRect settings = bar->settingsButton()->geometry();
        const QRect stars = bar->starsChip()->geometry();
        // Each widget must touch a 40 pixel strip at its edge of the 390 wide bar: in English,
        // settings starts before 40 and the stars end after 350; right-to-left swaps the two.
        EXPECT_EQ(c.rtl ? settings.right() > 390 - 40 : settings.left() < 40, true);
        EXPECT_EQ(c.rtl ? stars.left() < 40 : stars.right() > 390 - 40, true);
        EXPECT_EQ(bar->starsChip()->text(), QString::fromUtf8(c.count));
        delete bar;
    }
    // The language code is static and outlives the fixture's window, so it is put back for the
    // tests that follow.
    LocaleProvider::setCurrentLanguageCode(QStringLiteral("en"));
}

TEST_F(TopBarTest, TheCountIsAskedForOnceTheWindowsFirstFrameIsOut)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"),
              FakeServer::Response::json(QJsonObject{{"data", 5}}));
    // The cache holds 7 and the server answers 5, so the text on the chip tells which of the two
    // it came from.
    Preferences::instance().setInt(QStringLiteral("user_stars"), 7);
    // Attached before the bar is built, so the bar finds a window whose first frame is still to
    // come.
    new LifecycleAdapter(window.get());
    TopBar *bar = makeBar();
    TestEnv::pump(100);
    // The first frame shows the count kept from before; the server waits for it.
    EXPECT_EQ(bar->starsChip()->text(), QStringLiteral("7"));
    EXPECT_EQ(server.count("GET", "/v1/gamification/user/stars"), 0);
    window->show();
    ASSERT_TRUE(waitLoaded(bar, 1));
    EXPECT_EQ(bar->starsChip()->text(), QStringLiteral("5"));
}
