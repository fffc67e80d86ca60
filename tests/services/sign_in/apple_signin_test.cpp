/*
 * Exercises sign-in with Apple against a fake server and a fake keychain. The steps are tested one
 * by one: asking the server for Apple's address, deciding which pages the web view may load,
 * reading the data the callback page hands over, and exchanging it for a session. A session that
 * arrives must show up in the keychain, in Session and, for the profile, in Preferences; a failed
 * exchange must leave the keychain and Session empty. Failures travel as the message of a
 * SignInException, which SignInFailure::forApple turns into the message for the user.
 */
#include "services/sign_in/apple_signin.h"

#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/sign_in/sign_in_failure.h"
#include "services/sign_in/sign_in_request.h"
#include "support/run_task.h"
#include "support/signed_out_server_test.h"

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;
using Navigation = AppleSignInService::Navigation;

// {"ugid":"u2","device_id":"dev-apple"}
const QString kSession = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1Z2lkIjoidTIiLCJkZXZpY2VfaWQiOiJkZXYtYXBwbGUifQ.c2ln");
const QString kLink = QStringLiteral("/v1/authentication/oauth2/mobile/apple/generate-link");
const QString kAuthenticate = QStringLiteral("/v1/authentication/oauth2/apple/authenticate-link");

// Runs the task to its end and returns the message of the SignInException it threw. An empty text
// means it ended without a failure, and an exception of another type passes through and fails the
// test. The task is moved in, so each call needs a fresh one.
QString failureOf(auto task)
{
    try {
        runTask(std::move(task));
    } catch (const SignInException &e) {
        return e.message();
    }
    return QString();
}

class AppleSignInTest : public SignedOutServerTest
{
protected:
    // The base fixture is set up before the override is added. The value comes back as the Origin
    // header that the authenticate test expects.
    void SetUp() override
    {
        SignedOutServerTest::SetUp();
        AppConfig::overrideValue(QStringLiteral("apple_web_origin"), QStringLiteral("web.tavora.test"));
    }
};

} // namespace

TEST(AppleCallbackDataTest, IsReadInEveryShapeThePageMayUse)
{
    struct Case {
        const char *raw;
        const char *code;
        const char *idToken;
        std::optional<QString> state;
    };
    // The third case is a JSON text that itself holds JSON, so it has to be decoded twice. The
    // fourth spells the key idToken, and the fifth shows the number 42 becoming the text "42" and
    // a null state counting as no state.
    const Case cases[] = {
        {R"({"code":"c1","id_token":"t1","state":"s1"})", "c1", "t1", QStringLiteral("s1")},
        {"\n\t{\"code\": \"c1\",\r\n \"id_token\": \"t1\"}\n", "c1", "t1", std::nullopt},
        {R"("{\"code\":\"c1\",\"id_token\":\"t1\",\"state\":\"s1\"}")", "c1", "t1", QStringLiteral("s1")},
        {R"({"code":"c1","idToken":"t2"})", "c1", "t2", std::nullopt},
        {R"({"code":42,"id_token":"t1","state":null})", "42", "t1", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        const AppleAuthData data = AppleSignInService::parseCallbackData(QString::fromUtf8(c.raw));
        EXPECT_EQ(data.code, QString::fromUtf8(c.code));
        EXPECT_EQ(data.idToken, QString::fromUtf8(c.idToken));
        EXPECT_EQ(data.state, c.state);
    }

    // The identity token and the code are both required, while the state is not. A list is valid
    // JSON and therefore gets a different message from text that does not parse.
    const std::pair<const char *, const char *> refused[] = {
        {R"({"id_token":"t1","state":"s"})", "Missing authentication data"},
        {R"({"code":"c1"})", "Missing authentication data"},
        {"<div>not json</div>", "Failed to parse JSON: "},
        {R"(["c1","t1"])", "Parsed data is not a Map, it is: List"},
    };
    // Reaching ADD_FAILURE means that nothing was thrown. Only the start of the message is
    // compared, because more may follow the fixed words.
    for (const auto &[raw, error] : refused) {
        try {
            AppleSignInService::parseCallbackData(QString::fromUtf8(raw));
            ADD_FAILURE() << raw;
        } catch (const SignInException &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(error))) << raw << " " << e.message().toStdString();
        }
    }
}

TEST_F(AppleSignInTest, AuthenticateLinkStoresTheIssuedSessionAndTheProfile)
{
    // This endpoint nests the token and the user under "data", and the device id appears only
    // inside the token.
    server.on(QStringLiteral("POST"), kAuthenticate,
              Response::json(QJsonObject{{QStringLiteral("data"),
                                          QJsonObject{{QStringLiteral("token"), kSession},
                                                      {QStringLiteral("user"),
                                                       QJsonObject{{QStringLiteral("email"), QStringLiteral("bo@example.org")},
                                                                   {QStringLiteral("username"), QStringLiteral("bo")}}}}}}));
    const QJsonObject value = runTask(
        AppleSignInService::authenticateWithBackend(QStringLiteral("c1"), QStringLiteral("t1"), std::nullopt));

    // The result is flat: token and user sit beside "success", without the "data" level of the
    // reply.
    EXPECT_EQ(value.value(QStringLiteral("success")), QJsonValue(true));
    EXPECT_EQ(value.value(QStringLiteral("token")).toString(), kSession);
    EXPECT_EQ(value.value(QStringLiteral("user")).toObject().value(QStringLiteral("username")).toString(), QStringLiteral("bo"));
    // The session has to be in the keychain and in Session alike, and the device id must be the
    // one claimed by the token, dev-apple, in both.
    EXPECT_EQ(keychain.entries.value(SecureStorageService::kTokenKey), kSession);
    EXPECT_EQ(keychain.entries.value(SecureStorageService::kDeviceIdKey), QStringLiteral("dev-apple"));
    EXPECT_EQ(Session::token(), kSession);
    EXPECT_EQ(Session::deviceId(), QStringLiteral("dev-apple"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("user_email")), QStringLiteral("bo@example.org"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("username")), QStringLiteral("bo"));

    const auto sent = server.requestsTo(QStringLiteral("POST"), kAuthenticate);
    ASSERT_EQ(sent.size(), 1);
    // The absent state is still sent, as an explicit JSON null, so the body has all three keys.
    EXPECT_EQ(sent.first().json(), (QJsonObject{{QStringLiteral("code"), QStringLiteral("c1")},
                                                {QStringLiteral("id_token"), QStringLiteral("t1")},
                                                {QStringLiteral("state"), QJsonValue::Null}}));
    // The user is still signed out when this request leaves, so there is no session to put in an
    // Authorization header.
    EXPECT_TRUE(sent.first().header(QStringLiteral("Authorization")).isEmpty());
    EXPECT_EQ(sent.first().header(QStringLiteral("Origin")), QStringLiteral("web.tavora.test"));
    EXPECT_TRUE(sent.first().header(QStringLiteral("User-Agent")).startsWith(QStringLiteral("TavoraWebView/1.0 (iOS; macOS-")));
    // The token that assigns dev-apple has not arrived yet, so the request names the stable
    // default id instead.
    EXPECT_EQ(sent.first().header(QStringLiteral("Cache-Control")),
              QStringLiteral("deviceid=") + SecureStorageService::generateStableDeviceId());
}

TEST_F(AppleSignInTest, AuthenticateLinkFailuresStoreNothingAndCarryTheServersWords)
{
    struct Case {
        const char *name;
        Response reply;
        QString error;
        SignInMessage message;
    };
    const QString reconnect = QStringLiteral("Please remove app from Apple ID settings and sign in again");
    // A message in the reply is passed on word for word, and a reply without JSON is described by
    // its status. The last case succeeds as HTTP but carries an empty token, which must count as a
    // failure too.
    const Case cases[] = {
        {"refused with a message", Response::json(QJsonObject{{QStringLiteral("message"), reconnect}}, 400), reconnect,
         SignInMessage::appleReconnect},
        {"server error without JSON", Response::text("oops", 500), QStringLiteral("Authentication failed (500)"),
         SignInMessage::unableApple},
        {"empty token", Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("token"), QString()}}}}),
         QStringLiteral("No token received from server"), SignInMessage::unableApple},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass registers the same path again and relies on the new reply taking the place of
        // the last.
        server.on(QStringLiteral("POST"), kAuthenticate, c.reply);
        const QString error = failureOf(
            AppleSignInService::authenticateWithBackend(QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("s")));
        EXPECT_EQ(error, c.error);
        // The user's message is chosen from the error text alone, so rewording an exception can
        // change what forApple returns.
        EXPECT_EQ(SignInFailure::forApple(error), c.message);
        EXPECT_TRUE(keychain.entries.isEmpty());
        EXPECT_FALSE(Session::token().has_value());
    }
    // A dropped connection brings neither status nor body, and must be told apart from a server
    // that refuses.
    server.on(QStringLiteral("POST"), kAuthenticate, Response::dropped());
    EXPECT_EQ(SignInFailure::forApple(failureOf(AppleSignInService::authenticateWithBackend(
                  QStringLiteral("c"), QStringLiteral("t"), std::nullopt))),
              SignInMessage::noInternet);
}

TEST_F(AppleSignInTest, GenerateLinkOpensOnlyAnHttpsAppleSignInPage)
{
    auto link = [](const QString &url) {
        return Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("url"), url}}}});
    };
    // The address has its own query with an "&" in it, and must come back from generateLink
    // unchanged.
    const QString apple = QStringLiteral("https://appleid.apple.com/auth/authorize?client_id=app&state=xyz");
    server.on(QStringLiteral("POST"), kLink, link(apple));
    EXPECT_EQ(runTask(AppleSignInService::generateLink()), QUrl(apple));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("POST"), kLink).first().body.isEmpty());

    // appleid.apple.com.evil.example begins with Apple's host but is a different one, and the
    // right host over http is refused as well. A reply without an address has its own error, so an
    // empty URL does not reach the web view.
    const std::pair<Response, QString> refused[] = {
        {Response::json(QJsonObject{}, 503), QStringLiteral("Failed to generate Apple Sign In URL (503)")},
        {link(QStringLiteral("https://appleid.apple.com.evil.example/auth")), QStringLiteral("outside the sign-in hosts")},
        {link(QStringLiteral("http://appleid.apple.com/auth")), QStringLiteral("outside the sign-in hosts")},
        {Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}}), QStringLiteral("no address")},
    };
    for (const auto &[reply, error] : refused) {
        server.on(QStringLiteral("POST"), kLink, reply);
        EXPECT_TRUE(failureOf(AppleSignInService::generateLink()).contains(error)) << error.toStdString();
    }
}

TEST_F(AppleSignInTest, TheSuccessElementHandsOverTheServersSessionOnlyWhenItSaysSo)
{
    // The placeholder %1 is replaced by the session token, giving the JSON that the page's success
    // element would hold.
    const QJsonObject value = runTask(AppleSignInService::handleSuccessData(
        QStringLiteral(R"({"success":true,"token":"%1","user":{"email":"cy@example.org"}})").arg(kSession)));
    EXPECT_EQ(value.value(QStringLiteral("token")).toString(), kSession);
    EXPECT_EQ(keychain.entries.value(SecureStorageService::kTokenKey), kSession);
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("user_email")), QStringLiteral("cy@example.org"));

    // The first half has just signed in. Without clearing that session, the check for an empty
    // keychain below would fail whatever handleSuccessData does.
    keychain.entries.clear();
    Session::clear();
    // Both conditions are needed: success must be true and the token must not be empty. The first
    // text has a token but says false, the other two say true but bring no usable token.
    for (const char *raw : {R"({"success":false,"token":"abc"})", R"({"success":true})", R"({"success":true,"token":""})"}) {
        EXPECT_EQ(failureOf(AppleSignInService::handleSuccessData(QString::fromUtf8(raw))),
                  QStringLiteral("No token in response"))
            << raw;
        EXPECT_TRUE(keychain.entries.isEmpty());
    }
}

TEST(AppleSignInPagesTest, OnlyTheConfiguredServersOwnCallbackPageIsTrusted)
{
    struct Case {
        const char *server;
        const char *page;
        bool trusted;
    };
    // Scheme, host, port and path must all match the configured server. Port 443 is the https
    // default and host names ignore case, so the second page is the same one. The callback path
    // does not count inside a query or below /x, and the address with the dot segments really
    // leads to /api/x.
    const Case cases[] = {
        {"https://api.tavora.app", "https://api.tavora.app/api/auth/apple/callback?done=1", true},
        {"https://api.tavora.app", "https://API.tavora.app:443/api/auth/apple/callback", true},
        {"https://api.tavora.app", "http://api.tavora.app/api/auth/apple/callback", false},
        {"https://api.tavora.app", "https://evil.example/api/auth/apple/callback", false},
        {"https://api.tavora.app", "https://api.tavora.app.evil.example/api/auth/apple/callback", false},
        {"https://api.tavora.app", "https://api.tavora.app:8443/api/auth/apple/callback", false},
        {"https://api.tavora.app", "https://api.tavora.app/login?next=/api/auth/apple/callback", false},
        {"https://api.tavora.app", "https://api.tavora.app/x/api/auth/apple/callback", false},
        {"https://api.tavora.app", "https://api.tavora.app/api/auth/apple/callback/../../../x", false},
        // A server on this machine (development, tests) may speak plain http, on its own port only.
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/api/auth/apple/callback", true},
        {"http://127.0.0.1:8080", "http://localhost:8080/api/auth/apple/callback", false},
        {"http://127.0.0.1:8080", "http://127.0.0.1:9090/api/auth/apple/callback", false},
        // A remote server configured without https is never trusted.
        {"http://api.tavora.app", "http://api.tavora.app/api/auth/apple/callback", false},
    };
    for (const Case &c : cases) {
        // The page is compared with the configured server, so base_url has to be set before each
        // check.
        AppConfig::overrideValue(QStringLiteral("base_url"), QString::fromLatin1(c.server));
        EXPECT_EQ(AppleSignInService::isTrustedCallbackPage(QUrl(QString::fromLatin1(c.page))), c.trusted)
            << c.server << " " << c.page;
    }
}

TEST(AppleSignInPagesTest, TheWebViewStaysOnTheSignInHostsAndTheServer)
{
    AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("https://api.tavora.app"));
    struct Case {
        const char *target;
        bool mainFrame;
        bool clicked;
        Navigation expected;
    };
    const Case cases[] = {
        {"https://appleid.apple.com/auth/authorize?x=1", true, false, Navigation::allow},
        {"https://idmsa.apple.com/appleauth/auth", false, false, Navigation::allow},
        {"https://api.tavora.app/api/auth/apple/callback", true, false, Navigation::allow},
        {"https://api.tavora.app/panel/settings", true, true, Navigation::refuse},
        {"https://appleid.apple.com/home", true, false, Navigation::refuse},
        {"http://appleid.apple.com/auth", true, false, Navigation::refuse},
        {"https://apple.com.evil.example/auth", true, false, Navigation::refuse},
        {"https://www.example.org/help", true, true, Navigation::openInBrowser},
        {"https://www.example.org/track", true, false, Navigation::refuse},
        {"http://www.example.org/help", true, true, Navigation::refuse},
        {"https://www.example.org/frame", false, true, Navigation::refuse},
        {"file:///etc/passwd", true, true, Navigation::refuse},
        {"data:text/html,<script>alert(1)</script>", true, true, Navigation::refuse},
        {"about:blank", false, false, Navigation::allow},
        {"about:blank", true, false, Navigation::refuse},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppleSignInService::navigationFor(QUrl(QString::fromUtf8(c.target)), c.mainFrame, c.clicked), c.expected)
            << c.target;
}
