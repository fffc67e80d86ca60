/*
 * Checks where the splash screen leads once the stored session has been judged. The tests prepare
 * the keychain, the language preference and the server's status answer, call start(), and then
 * watch the navigator. Besides the plain outcomes they cover an answer that arrives while another
 * page lies over the splash, and a keychain that fails at first and works on retry.
 */
#include "screens/splash.h"

#include "entry_test_kit.h"
#include "screens/home.h"
#include "screens/language_selection.h"
#include "screens/login.h"

#include <QImage>

namespace {

using Response = FakeServer::Response;

class SplashScreenTest : public EntryScreensTest
{
};

} // namespace

TEST_F(SplashScreenTest, EachVerdictOpensItsScreenWithTheNoticeOnlyAfterServerErrors)
{
    struct Case {
        const char *name;
        bool stored;
        bool languageChosen;
        Response reply;
        const char *screen;
        bool notice;
    };
    // Both flags are true, the answer for a session that is still good.
    const auto valid = Response::json(QJsonObject{
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("tokenIsValid"), true}, {QStringLiteral("active"), true}}}});
    // A server error keeps the user signed in and shows the offline notice, while a 401 leads to
    // sign-in without one. The last two rows use the valid answer on purpose: with no stored
    // token, the language choice alone decides the screen.
    const Case cases[] = {
        {"valid", true, true, valid, "HomeScreen", false},
        {"server error", true, true, Response::json(QJsonObject{}, 500), "HomeScreen", true},
        {"rejected", true, true, Response::json(QJsonObject{}, 401), "LoginScreen", false},
        {"no session, language chosen", false, true, valid, "LoginScreen", false},
        {"no session, first run", false, false, valid, "LanguageSelectionScreen", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.languageChosen)
            Preferences::instance().setBool(QStringLiteral("language_selected"), true);
        if (c.stored) {
            keychain.entries.insert(SecureStorageService::kTokenKey, kSession);
            keychain.entries.insert(SecureStorageService::kDeviceIdKey, QStringLiteral("dev-77"));
        }
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), c.reply);
        start();
        ASSERT_TRUE(qobject_cast<SplashScreen *>(current()));
        // The class is compared by name so that the table can hold it as text. QByteArray makes
        // this a comparison of contents, where two plain char pointers would compare addresses.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return current() && current()->metaObject()->className() == QByteArray(c.screen); }));
        EXPECT_EQ(app->navigator()->routes().size(), 1) << "the splash is replaced, not covered";
        if (auto *home = qobject_cast<HomeScreen *>(current())) {
            EXPECT_EQ(home->currentIndex(), 2);
        }
        EXPECT_EQ(toasts->texts().contains(l10n().offlineMode()), c.notice);
    }
}

TEST_F(SplashScreenTest, ALateVerdictPutsItsScreenBeneathWhatWasOpenedOverTheSplash)
{
    Preferences::instance().setBool(QStringLiteral("language_selected"), true);
    keychain.entries.insert(SecureStorageService::kTokenKey, kSession);
    keychain.entries.insert(SecureStorageService::kDeviceIdKey, QStringLiteral("dev-77"));
    // Holds the status answer back until release(). It is shared because the handler and the reply
    // both keep hold of it.
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), [gate](const FakeServer::Request &) {
        Response reply = Response::json(QJsonObject{
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("tokenIsValid"), true}, {QStringLiteral("active"), true}}}});
        reply.heldBy = gate;
        return reply;
    });
    start();
    ASSERT_TRUE(qobject_cast<SplashScreen *>(current()));
    // Once the request has arrived, the splash is waiting for its verdict; only then is the other
    // page opened, which fixes the order of events.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status")).size() == 1; }));
    auto *over = new QWidget;
    RunTask::startTask(app->navigator()->push(new PageRoute(over, QStringLiteral("over"))));

    gate->release();
    // The count is two both before and after the verdict, so the name of the bottom route is what
    // tells that the splash has been replaced.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->routes().size() == 2 && app->navigator()->routes().first()->name() != QStringLiteral("splash"); }));
    EXPECT_EQ(current(), over) << "the verdict does not close what stands over the splash";
    EXPECT_TRUE(qobject_cast<HomeScreen *>(app->navigator()->routes().first()->content()));
    // Closing the upper page must uncover the home screen that was put in beneath it.
    app->navigator()->pop();
    EXPECT_TRUE(waitFor<HomeScreen>());
}

TEST_F(SplashScreenTest, AFailingKeychainShowsItsMessageAndRetryMovesOn)
{
    // Has to be set before start(), as the splash reads the keychain on its way up.
    keychain.mode = MemoryKeychain::Mode::fails;
    Preferences::instance().setBool(QStringLiteral("language_selected"), true);
    start();
    auto *splash = qobject_cast<SplashScreen *>(current());
    ASSERT_TRUE(splash);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !splash->problem().isEmpty(); }));
    EXPECT_EQ(splash->problem(), l10n().startupKeychainError());
    EXPECT_EQ(current(), splash);

    // The keychain answers again before the click, but it holds no token. With the language
    // already chosen, the retry therefore ends at sign-in.
    keychain.mode = MemoryKeychain::Mode::answers;
    auto *retry = splash->findChild<QPushButton *>();
    ASSERT_TRUE(retry && retry->isVisible());
    EXPECT_EQ(retry->text(), l10n().commonRetry());
    // A round pill: full height, and its corner shows the screen behind it.
    EXPECT_EQ(retry->height(), 44);
    const QImage screen = splash->grab().toImage();
    // One pixel in from the corner of a pill 44 high lies outside its rounding: the arc's centre
    // is 22 in and 22 down, about 30 away from this point, with a radius of 22. A square button
    // would show its fill colour here.
    const QPoint corner = retry->geometry().topLeft() + QPoint(1, 1);
    EXPECT_NE(screen.pixelColor(corner).rgb(), QColor(0x61E4DC).rgb());
    EXPECT_EQ(screen.pixelColor(retry->geometry().center()).rgb(), QColor(0x61E4DC).rgb());
    retry->click();
    EXPECT_TRUE(waitFor<LoginScreen>());
}
