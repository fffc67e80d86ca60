/*
 * Signs in through Google and Apple against fake servers and checks the sign-in screen's layout,
 * legal links and fonts. Each provider has a fixture that registers the good answers in SetUp(); a
 * test replaces the ones it wants to go wrong before it opens the screen. A successful run is
 * judged by expectSignedIn(), which looks at the home screen, the keychain and the preferences. A
 * failed or cancelled one must leave the keychain empty and the sign-in screen on top. Two of the
 * tests loop over cases and rebuild the fixture for each pass.
 */
#include "screens/login.h"

#include "entry_test_kit.h"
#include "platform/url_opener.h"
#include "providers/locale.h"
#include "screens/home.h"
#include "screens/language_selection.h"
#include "services/legal_pages.h"
#include "services/session_cleanup.h"
#include "services/sign_in/google_signin.h"
#include "support/fake_google.h"
#include "support/screenshots.h"
#include "toolkit/web_pane.h"
#include "widgets/login/apple_signin_webview.h"
#include "widgets/login/sign_in_button.h"

namespace {

using Response = FakeServer::Response;

const QString kGoogleExchange = QStringLiteral("/v1/authentication/oauth2/mobile/google");
const QString kLink = QStringLiteral("/v1/authentication/oauth2/mobile/apple/generate-link");
const QString kAuthenticate = QStringLiteral("/v1/authentication/oauth2/apple/authenticate-link");

// Wraps a body in a minimal HTML document. Callers fill in their own %1 first, so the body arrives
// here complete.
Response page(const QString &body)
{
    return Response::text(QStringLiteral("<!doctype html><html><body>%1</body></html>").arg(body).toUtf8());
}

class LoginScreenTest : public EntryScreensTest
{
protected:
    // Marking the language as chosen sends the start to sign-in and not to the language choice.
    // Server answers and preferences the start depends on must be in place before this call. The
    // result is null if the screen does not come up in time, so callers assert it.
    LoginScreen *openLogin(QSize size = QSize(420, 860))
    {
        Preferences::instance().setBool(QStringLiteral("language_selected"), true);
        start(size);
        return waitFor<LoginScreen>();
    }

    // An ASSERT in here leaves only this helper; the calling test goes on. Call it after the click
    // that starts the sign-in, because it waits up to 15 s for the home screen.
    void expectSignedIn(const char *provider)
    {
        SCOPED_TRACE(provider);
        auto *home = waitFor<HomeScreen>(15000);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->currentIndex(), 2);
        EXPECT_EQ(keychain.entries.value(SecureStorageService::kTokenKey), kSession);
        EXPECT_EQ(keychain.entries.value(SecureStorageService::kDeviceIdKey), QStringLiteral("dev-77"));
        // The owner check ran for the account in the new token.
        EXPECT_EQ(Preferences::instance().getString(SessionCleanupService::kOwnerKey), QStringLiteral("u1"));
        // A single route means the sign-in screen was replaced, so there is no way back to it from
        // home.
        EXPECT_EQ(app->navigator()->routes().size(), 1);
    }

    // Sets the address that the link request hands out, nested as data.url. It has to be
    // registered before the Apple button is clicked.
    void appleLinkTo(const QString &url)
    {
        server.on(QStringLiteral("POST"), kLink,
                  Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("url"), url}}}}));
    }

    // Reaches the same server and port under the name localhost. The tests rely on this counting
    // as a different host from the one in server.baseUrl().
    QString appleHost() const { return QStringLiteral("http://localhost:%1").arg(server.port()); }
};

class GoogleLoginTest : public LoginScreenTest
{
protected:
    // The base class goes first because it prepares the server on which the exchange answer is
    // registered.
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        google = std::make_unique<FakeGoogle>();
        server.on(QStringLiteral("POST"), kGoogleExchange, Response::json(QJsonObject{{QStringLiteral("data"), kSession}}));
    }
    void TearDown() override
    {
        // The reverse of SetUp(): the fake stays alive until the base class has finished its own
        // clearing up.
        LoginScreenTest::TearDown();
        google.reset();
    }
    // Replaced on each SetUp(), so changes one case makes to the fake do not reach the next case.
    std::unique_ptr<FakeGoogle> google;
};

class AppleLoginTest : public LoginScreenTest
{
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        // Lets localhost pass as an Apple sign-in host, so the fake server can play Apple's page.
        AppConfig::overrideValue(QStringLiteral("apple_signin_hosts"), QStringLiteral("localhost"));
        server.on(QStringLiteral("POST"), kAuthenticate,
                  Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("token"), kSession}}}}));
        // The callback page carries its result as JSON inside an element with a fixed id. The
        // values c1 and t1 are the ones the success test expects to see posted to kAuthenticate.
        server.on(QStringLiteral("GET"), QStringLiteral("/api/auth/apple/callback"),
                  page(QStringLiteral(R"(<div id="apple-auth-data">{"code":"c1","id_token":"t1","state":"s1"}</div>)")));
    }

    // Null if the web page does not appear in time. The link answer must already be registered, as
    // the page asks for it once opened.
    AppleSignInWebView *openApple(LoginScreen *login)
    {
        login->appleButton()->click();
        return waitFor<AppleSignInWebView>();
    }
};

} // namespace

TEST_F(GoogleLoginTest, SigningInThroughTheBrowserOpensHomeOnTheDashboard)
{
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    login->googleButton()->click();
    expectSignedIn("Google");
    const auto exchange = server.requestsTo(QStringLiteral("POST"), kGoogleExchange);
    // One exchange and no more: a repeated request would pass the checks on the home screen but
    // fail here.
    ASSERT_EQ(exchange.size(), 1);
    EXPECT_EQ(exchange.first().json().value(QStringLiteral("token")).toString(), QString::fromLatin1(FakeGoogle::kIdToken));
    EXPECT_TRUE(toasts->texts().isEmpty());
}

TEST_F(GoogleLoginTest, CancellingOrGivingUpOnTheBrowserSaysNothingAndFreesBothButtons)
{
    // The browser gives no answer in this mode, so the sign-in keeps waiting until the test
    // cancels it.
    google->browser = FakeGoogle::Browser::staysOpen;
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    login->googleButton()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return login->isWaitingForBrowser(); }));
    EXPECT_TRUE(login->googleButton()->isBusy());
    EXPECT_TRUE(login->cancelBrowserButton()->isVisible());

    // The other way in refuses to start meanwhile.
    login->appleButton()->click();
    // Something that must not happen cannot be waited for, so the Apple page is given 100 ms in
    // which it could have opened.
    TestEnv::pump(100);
    EXPECT_FALSE(login->appleRunning());
    EXPECT_TRUE(qobject_cast<LoginScreen *>(current()));

    login->cancelBrowserButton()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !login->googleRunning(); }));
    EXPECT_FALSE(login->googleButton()->isBusy());
    EXPECT_FALSE(login->cancelBrowserButton()->isVisible());
    EXPECT_TRUE(toasts->texts().isEmpty());
    // Cancelling ends the attempt before a token exists, so the server must not have been asked
    // for an exchange.
    EXPECT_EQ(server.count(QStringLiteral("POST"), kGoogleExchange), 0);
    EXPECT_TRUE(keychain.entries.isEmpty());
}

TEST_F(GoogleLoginTest, FailuresShowTheirMessageAndStoreNoSession)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        // Holds the getter and not its text, so the message is looked up at the comparison, in the
        // language in use by then.
        QString (AppLocalizations::*message)() const;
    };
    // The lambdas reach google and server through the fixture, so they change the objects made for
    // the current pass, not those that existed when the table was built. The cases fail at three
    // different points: the token request, the server's exchange, and the state value that ties an
    // answer to its request.
    const Case cases[] = {
        {"token endpoint unreachable", [&] { google->tokenReply = Response::dropped(); }, &AppLocalizations::errorNoInternet},
        {"exchange refused", [&] {
             server.on(QStringLiteral("POST"), kGoogleExchange, Response::json(QJsonObject{}, 500));
         }, &AppLocalizations::loginUnableToSignIn},
        {"another sign-in's answer", [&] { google->answerState = QStringLiteral("forged"); },
         &AppLocalizations::loginUnableToSignIn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Must follow SetUp(), which registers the good exchange answer; arranged earlier, the
        // failure would be lost with the old fixture.
        c.arrange();
        LoginScreen *login = openLogin();
        ASSERT_TRUE(login);
        login->googleButton()->click();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts->texts().isEmpty(); }, 10000));
        // Comparing the whole list also catches a second message for the same failure.
        EXPECT_EQ(toasts->texts(), QStringList{(l10n().*c.message)()});
        // The message can show before the attempt has wound up, so the button is looked at only
        // once the run is over.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !login->googleRunning(); }));
        EXPECT_TRUE(login->googleButton()->isEnabled());
        EXPECT_TRUE(keychain.entries.isEmpty());
        EXPECT_FALSE(Session::token().has_value());
        EXPECT_EQ(current(), login);
        // The failed attempt's sign-in object does not stay behind on the screen.
        TestEnv::pump();
        EXPECT_TRUE(login->findChildren<GoogleSignIn *>().isEmpty());
    }
}

TEST_F(AppleLoginTest, TheServersCallbackPageSignsIn)
{
    // The path through this test: the click fetches this address, the page there redirects to the
    // callback under server.baseUrl(), the JSON on that page is posted to kAuthenticate, and the
    // answer holds the session token.
    appleLinkTo(appleHost() + QStringLiteral("/apple/auth"));
    server.on(QStringLiteral("GET"), QStringLiteral("/apple/auth"),
              page(QStringLiteral("<script>location.replace('%1/api/auth/apple/callback?done=1')</script>").arg(server.baseUrl())));
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return login->appleButton()->isVisible(); }));
    ASSERT_TRUE(openApple(login));
    expectSignedIn("Apple");
    const auto sent = server.requestsTo(QStringLiteral("POST"), kAuthenticate);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json().value(QStringLiteral("code")).toString(), QStringLiteral("c1"));
    EXPECT_EQ(sent.first().json().value(QStringLiteral("id_token")).toString(), QStringLiteral("t1"));
}

TEST_F(AppleLoginTest, TheSameDataOnAnotherHostIsIgnoredAndClosingSaysNothing)
{
    // An Apple sign-in host that is not the server serves a look-alike callback page.
    appleLinkTo(appleHost() + QStringLiteral("/api/auth/apple/callback"));
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    AppleSignInWebView *web = openApple(login);
    ASSERT_TRUE(web);
    // Reaching the path shows that the look-alike page was really opened. With the further 1.5 s,
    // a count of zero means its data was ignored and not just late.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return web->view()->url().path() == QLatin1String("/api/auth/apple/callback"); }));
    TestEnv::waitUntil([&] { return !web->isLoading(); });
    TestEnv::pump(1500);
    EXPECT_EQ(server.count(QStringLiteral("POST"), kAuthenticate), 0);
    EXPECT_EQ(current(), web);

    web->findChild<QPushButton *>()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !login->appleRunning(); }));
    EXPECT_EQ(current(), login);
    EXPECT_TRUE(toasts->texts().isEmpty());
    EXPECT_TRUE(keychain.entries.isEmpty());
}

TEST_F(AppleLoginTest, ANavigationToAForeignHostIsRefused)
{
    QList<QUrl> opened;
    // Records addresses handed on for opening outside the app, so the test can show that the
    // refused one did not leave by that way either.
    UrlOpener::setHandler([&](const QUrl &url) {
        opened << url;
        return true;
    });
    FakeServer foreign;
    // The wildcard answers GET requests for whatever path is asked, so a navigation that got
    // through would load and be counted.
    foreign.on(QStringLiteral("GET"), QStringLiteral("/*"), page(QStringLiteral("elsewhere")));
    appleLinkTo(appleHost() + QStringLiteral("/apple/auth"));
    // The page stays for 50 ms before its script tries to leave, well within the 1500 ms the test
    // then waits. Its path must still be showing at the end.
    server.on(QStringLiteral("GET"), QStringLiteral("/apple/auth"),
              page(QStringLiteral("<p>Apple</p><script>setTimeout(function(){location.href='%1/steal'},50)</script>")
                       .arg(foreign.baseUrl())));
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    AppleSignInWebView *web = openApple(login);
    ASSERT_TRUE(web);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return server.count(QStringLiteral("GET"), QStringLiteral("/apple/auth")) == 1; }));
    TestEnv::pump(1500);
    EXPECT_EQ(foreign.requests().size(), 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(web->view()->url().path(), QStringLiteral("/apple/auth"));
    UrlOpener::setHandler({});
}

TEST_F(AppleLoginTest, AFailedLinkRequestClosesThePageWithItsMessage)
{
    server.on(QStringLiteral("POST"), kLink, Response::json(QJsonObject{}, 503));
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    // Clicks directly and does not use openApple(), since the page may have closed again before a
    // wait could find it.
    login->appleButton()->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts->texts().isEmpty(); }, 10000));
    EXPECT_EQ(toasts->texts(), QStringList{l10n().loginUnableApple()});
    EXPECT_EQ(current(), login);
}

TEST_F(LoginScreenTest, TheLayoutFollowsTheWindowAcrossSixHundredPixels)
{
    LoginScreen *login = openLogin(QSize(420, 860));
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->isTabletLayout());
    // The side margin is 17 percent of the width, held between 16 and 65. At a width of 420 that
    // is 71, cut to 65, which leaves a button of 290.
    EXPECT_EQ(login->googleButton()->width(), login->width() - 2 * qBound(16, qRound(login->width() * 0.17), 65));
    app->resize(1100, 800);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return login->isTabletLayout(); }));
    // The layout flag can change before the widgets have their new sizes, so the width is read a
    // little later.
    TestEnv::pump(50);
    // The wide layout takes a fixed 300 off the width: a screen 1100 wide gets a button of 800.
    EXPECT_EQ(login->googleButton()->width(), login->width() - 300);
    // One pixel under the limit, which also shows that the layout goes back and does not stay wide
    // once switched.
    app->resize(599, 900);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !login->isTabletLayout(); }));
    TestEnv::pump(50);
    EXPECT_EQ(login->googleButton()->width(), login->width() - 2 * qBound(16, qRound(login->width() * 0.17), 65));
}

TEST_F(LoginScreenTest, LegalLinksOpenOnceTheirPageIsCachedAndAMissingConnectionIsSaid)
{
    // The three answers stand for a good page, a missing page and a lost connection. Only the
    // first may enable its link, which gives true, false, false in the check below.
    server.on(QStringLiteral("GET"), QStringLiteral("/privacy"), Response::text("<h1>Privacy</h1>"));
    server.on(QStringLiteral("GET"), QStringLiteral("/terms-and-conditions"), Response::text("nope", 404));
    server.on(QStringLiteral("GET"), QStringLiteral("/eula"), Response::dropped());
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts->texts().contains(l10n().errorNoInternet()); }));
    EXPECT_EQ(login->legalLinksEnabled(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(toasts->shown.last().durationMs, 5000);
}

TEST_F(LoginScreenTest, TheButtonsAndLinksKeepTheirFontsWhenTheAppsLookChanges)
{
    LoginScreen *login = openLogin();
    ASSERT_TRUE(login);
    TestEnv::pump(100);
    // A new look sets a new style sheet on the whole app.
    qApp->setStyleSheet(qApp->styleSheet() + QStringLiteral("\nQToolTip { padding: 5px; }"));
    // Qt polishes widgets again after a change of the application's style sheet, and that is when
    // a font set on a widget could be replaced. The pause lets this finish before the fonts are
    // read.
    TestEnv::pump(100);
    struct Case {
        const char *what;
        QWidget *widget;
        int pixelSize;
        int weight;
    } cases[] = {{"Google", login->googleButton(), 16, QFont::DemiBold},
                 {"Apple", login->appleButton(), 16, QFont::DemiBold},
                 {"privacy link", login->legalLink(0), 12, QFont::Normal},
                 {"EULA link", login->legalLink(2), 12, QFont::Normal}};
    for (const Case &c : cases) {
        // QFontInfo reports the font really in use, with its size in pixels, whereas
        // QFont::pixelSize() gives -1 for a font sized in points.
        EXPECT_EQ(QFontInfo(c.widget->font()).pixelSize(), c.pixelSize) << c.what;
        EXPECT_EQ(c.widget->font().weight(), c.weight) << c.what;
    }
}

// Pictures of the entry screens for a person to look at; written only when a folder is given.
TEST_F(LoginScreenTest, ScreenshotsOfTheEntryScreens)
{
    const QString folder = Screenshots::folder(QStringLiteral("entry"));
    if (folder.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const std::pair<const char *, QSize> sizes[] = {{"phone", QSize(400, 820)}, {"tablet", QSize(1180, 820)}};
    for (const char *language : {"en", "ar"}) {
        for (const auto &[name, size] : sizes) {
            // A fresh fixture for each picture. The language and the cached pages are written
            // after SetUp() and before openLogin(), because the start reads them.
            TearDown();
            SetUp();
            Preferences::instance().setString(QStringLiteral("app_language"), QString::fromLatin1(language));
            // With their pages already in the cache, the legal links can be drawn as enabled
            // without the server being asked for them.
            for (const LegalPages::Entry &entry : LegalPages::entries())
                Preferences::instance().setString(LegalPages::cacheKey(entry.address), QStringLiteral("<p>kept</p>"));
            LoginScreen *login = openLogin(size);
            ASSERT_TRUE(login);
            // The introduction has pictures of its own; these show the way in.
            login->skipButton()->click();
            // This test runs in real time, and the buttons need about 0.9 s to rise in after the
            // skip.
            TestEnv::pump(1400);
            login->grab().save(QStringLiteral("%1/login_%2_%3.png").arg(folder, QLatin1String(language), QLatin1String(name)));
            // Pushed over the sign-in screen, which has had its picture taken by now.
            auto *languages = new LanguageSelectionScreen(nullptr, QStringLiteral("fr_FR"));
            RunTask::startTask(app->navigator()->push(new PageRoute(languages, QStringLiteral("language"))));
            TestEnv::pump(300);
            languages->grab().save(
                QStringLiteral("%1/language_%2_%3.png").arg(folder, QLatin1String(language), QLatin1String(name)));
        }
    }
}
