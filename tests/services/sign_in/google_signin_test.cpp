/*
 * Exercises sign-in with Google, which has two halves. GoogleSignIn::signIn opens the browser,
 * waits on a local port for the answer and redeems the code for an identity token;
 * verifyWithServer then trades that token for the app's own session and loads the profile.
 * FakeGoogle plays the browser and Google, and the fixture's server plays the app's backend. A
 * user who declines, cancels or never returns yields an empty account without an error, while real
 * failures arrive as a SignInException whose text SignInFailure::forGoogle sorts.
 */
#include "services/sign_in/google_signin.h"

#include "l10n/app_localizations.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/sign_in/sign_in_failure.h"
#include "services/sign_in/sign_in_request.h"
#include "support/fake_clock.h"
#include "support/fake_google.h"
#include "support/run_task.h"
#include "support/signed_out_server_test.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Response = FakeServer::Response;

// {"ugid":"u1","device_id":"dev-77"}
const QString kSession = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1Z2lkIjoidTEiLCJkZXZpY2VfaWQiOiJkZXYtNzcifQ.c2ln");

// Calls the given text getter on the English localisation, so that the tests compare pages with
// the app's own wording and not with a copy of it.
QString englishText(QString (AppLocalizations::*text)() const)
{
    return (*lookupAppLocalizations(AppLocale(QStringLiteral("en"))).*text)();
}

// Tells whether something listens on this port of the loopback address. The system completes a
// connection to a listening socket by itself, so no event loop has to run here; the call blocks
// for at most 500 ms.
bool portAccepts(int port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return probe.waitForConnected(500);
}

class GoogleSignInTest : public SignedOutServerTest
{
protected:
    // These are the replies for a sign-in that works. Here "data" is the token itself and no
    // object, and the profile comes from a second request. A test that needs a failure registers
    // another reply for the same path.
    void SetUp() override
    {
        SignedOutServerTest::SetUp();
        AppConfig::overrideValue(QStringLiteral("app_origin"), QStringLiteral("app.tavora.test"));
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/google"),
               Response::json(QJsonObject{{QStringLiteral("data"), kSession}}));
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/user-info"),
               Response::json(QJsonObject{{QStringLiteral("data"),
                                           QJsonObject{{QStringLiteral("email"), QStringLiteral("ada@example.org")},
                                                       {QStringLiteral("username"), QStringLiteral("ada")}}}}));
    }
    // The flow is a local object and must outlive its task, which holds because runTask returns
    // only once the task has ended.
    std::optional<GoogleAccount> signIn()
    {
        GoogleSignIn flow;
        return runTask(flow.signIn());
    }

    // The message of the sign-in failure the task ends with; empty when it ends without one.
    template<typename T>
    QString failureOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (const SignInException &e) {
            return e.message();
        }
        return QString();
    }

    FakeGoogle google;
};

} // namespace

TEST_F(GoogleSignInTest, TheBrowserRoundTripYieldsGooglesIdentityTokenAndTheServersSession)
{
    // The capture has to exist before the sign-in starts, or the search for secrets at the end
    // would miss the early lines.
    DiagCapture log;
    const std::optional<GoogleAccount> account = signIn();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->idToken, QString::fromLatin1(FakeGoogle::kIdToken));

    // The authorisation request: code flow with an S256 challenge, back to 127.0.0.1 only.
    const QUrlQuery asked(google.opened);
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("client_id")), QString::fromLatin1(FakeGoogle::kClientId));
    // The redirect address is percent-encoded inside the query. It must be fully decoded before
    // QUrl can find its host and port.
    const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(redirect.port(), 0);
    // The sign-in can be over before the browser has finished loading its last page, so the test
    // waits for the page before reading it.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return google.pageLoaded; }));
    EXPECT_TRUE(QString::fromUtf8(google.pageShown).contains(englishText(&AppLocalizations::loginBrowserDone).toHtmlEscaped()));
    // One answer only: the listener is gone.
    EXPECT_FALSE(portAccepts(redirect.port()));

    // So far there is only Google's identity token. This second step turns it into a session, and
    // the checks below cover what is sent and what is stored.
    runTask(GoogleSignIn::verifyWithServer(*account->idToken));
    const auto exchanges = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/google"));
    ASSERT_EQ(exchanges.size(), 1);
    const FakeServer::Request &exchange = exchanges.first();
    EXPECT_EQ(exchange.json(), (QJsonObject{{QStringLiteral("token"), QString::fromLatin1(FakeGoogle::kIdToken)}}));
    EXPECT_TRUE(exchange.header(QStringLiteral("Authorization")).isEmpty());
    EXPECT_EQ(exchange.header(QStringLiteral("Origin")), QStringLiteral("app.tavora.test"));
    EXPECT_TRUE(exchange.header(QStringLiteral("User-Agent")).startsWith(QStringLiteral("TavoApp/1.0 (iOS; macOS-")));
    // The device id assigned by the server is only known after this exchange, so the stable
    // default is sent here.
    EXPECT_EQ(exchange.header(QStringLiteral("Cache-Control")),
              QStringLiteral("deviceid=") + SecureStorageService::generateStableDeviceId());

    EXPECT_EQ(keychain.entries.value(SecureStorageService::kTokenKey), kSession);
    // The id dev-77 is taken from the payload of the session token; no field of the reply names
    // it.
    EXPECT_EQ(keychain.entries.value(SecureStorageService::kDeviceIdKey), QStringLiteral("dev-77"));
    EXPECT_EQ(Session::token(), kSession);
    EXPECT_EQ(Session::deviceId(), QStringLiteral("dev-77"));
    // The profile request already carries the new session.
    const auto info = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/authentication/user-info"));
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info.first().header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kSession);
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("user_email")), QStringLiteral("ada@example.org"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("username")), QStringLiteral("ada"));
    // The profile reply has no location, and a missing field must not leave an empty entry behind.
    EXPECT_FALSE(Preferences::instance().containsKey(QStringLiteral("user_location")));

    // None of these may appear in a log line. The list includes the values made for this one
    // attempt, the state and the challenge, which are read back from the address that was opened.
    const QString secrets[] = {QString::fromLatin1(FakeGoogle::kClientId), QString::fromLatin1(FakeGoogle::kClientSecret),
                               QStringLiteral("auth-code"), QString::fromLatin1(FakeGoogle::kIdToken), kSession,
                               asked.queryItemValue(QStringLiteral("state")),
                               asked.queryItemValue(QStringLiteral("code_challenge"))};
    for (const QString &line : log.lines())
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(GoogleSignInTest, AnAnswerCarryingAnotherStateIsRefusedBeforeAnyCodeIsRedeemed)
{
    // The answer brings a code, but its state is not the one sent out. Zero token requests prove
    // that the state is compared before the code is used.
    google.answerState = QStringLiteral("forged-state");
    GoogleSignIn flow;
    const QString error = failureOf(flow.signIn());
    EXPECT_TRUE(error.contains(QStringLiteral("state_mismatch"))) << error.toStdString();
    EXPECT_EQ(SignInFailure::forGoogle(error), SignInMessage::unableGoogle);
    EXPECT_EQ(google.tokenRequests(), 0);
    // The browser still gets a page, the one for a failed sign-in, and is not left loading.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return google.pageLoaded; }));
    EXPECT_TRUE(QString::fromUtf8(google.pageShown).contains(englishText(&AppLocalizations::loginBrowserFailed).toHtmlEscaped()));
}

TEST_F(GoogleSignInTest, DecliningOnGooglesPageEndsWithoutAnAccountOrAMessage)
{
    // Declining is a choice and no failure: the result is an empty optional, and since nothing is
    // thrown there is no message to show.
    google.declines = true;
    EXPECT_FALSE(signIn().has_value());
    EXPECT_EQ(google.tokenRequests(), 0);
}

TEST_F(GoogleSignInTest, RequestsOtherThanTheAnswerLeaveTheListenerWaiting)
{
    // With a browser that never answers, the listener stays open and the test can send it requests
    // of its own.
    google.browser = FakeGoogle::Browser::staysOpen;
    GoogleSignIn flow;
    // The task is started without waiting for its end, because the probes below need it to be
    // still running.
    auto running = RunTask::startTask(flow.signIn());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return flow.isWaitingForBrowser(); }));
    const QUrl redirect(QUrlQuery(google.opened).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));

    QNetworkAccessManager other;
    auto get = [&](const QString &target) {
        std::unique_ptr<QNetworkReply> reply(other.get(QNetworkRequest(QUrl(redirect.toString() + target))));
        TestEnv::waitUntil([&] { return reply->isFinished(); });
        // A request that ends without an HTTP reply has no status and gives 0, so it cannot pass
        // for the expected 404.
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    // Only this machine can reach the listener: no other interface of it answers.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Loopback is skipped because it is meant to answer. Every other IPv4 address of this
        // machine must turn the connection down.
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket probe;
        probe.connectToHost(address, static_cast<quint16>(redirect.port()));
        EXPECT_FALSE(probe.waitForConnected(500)) << address.toString().toStdString();
    }
    EXPECT_EQ(get(QStringLiteral("/favicon.ico")), 404);
    // A code and a state do not make it the answer if the path is another one.
    EXPECT_EQ(get(QStringLiteral("/other?code=x&state=y")), 404);
    EXPECT_TRUE(flow.isWaitingForBrowser());

    flow.cancel();
    ASSERT_TRUE(RunTask::waitFor(running));
    EXPECT_FALSE(running->error);
    // There are two levels here: the outer value says that the task returned something, the inner
    // one whether that is an account.
    ASSERT_TRUE(running->value);
    EXPECT_FALSE(running->value->has_value()) << "ended without an account";
    EXPECT_FALSE(portAccepts(redirect.port()));
}

TEST_F(GoogleSignInTest, ABrowserThatNeverComesBackIsGivenUpAfterAFewMinutes)
{
    // The clock is replaced before the flow starts, so that the waiting time is measured on the
    // fake one.
    FakeClock clock;
    google.browser = FakeGoogle::Browser::staysOpen;
    GoogleSignIn flow;
    auto running = RunTask::startTask(flow.signIn());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return flow.isWaitingForBrowser(); }));
    // The two steps add up to exactly kGiveUpMs. One second before the limit the task must still
    // run, and at the limit it must end.
    clock.advance(GoogleSignIn::kGiveUpMs - 1000);
    EXPECT_FALSE(running->done);
    clock.advance(1000);
    ASSERT_TRUE(RunTask::waitFor(running));
    EXPECT_FALSE(running->error);
    ASSERT_TRUE(running->value);
    EXPECT_FALSE(running->value->has_value()) << "ended without an account";
}

TEST_F(GoogleSignInTest, ATokenEndpointOutOfReachIsANetworkFailure)
{
    // The browser step works here and only the exchange of the code is cut off, so the failure
    // must be reported as a missing connection.
    google.tokenReply = Response::dropped();
    GoogleSignIn flow;
    const QString error = failureOf(flow.signIn());
    EXPECT_EQ(SignInFailure::forGoogle(error), SignInMessage::noInternet) << error.toStdString();
}

TEST_F(GoogleSignInTest, AFailedServerExchangeStoresNoSession)
{
    struct Case {
        const char *name;
        Response reply;
        SignInMessage message;
    };
    // Four of the replies reach the app but hold no usable token, among them an object where a
    // text is expected and HTML with status 200. Only the lost connection is put down to the
    // network.
    const Case cases[] = {
        {"server error", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("boom")}}, 500),
         SignInMessage::unableGoogle},
        {"no data", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("ok")}}), SignInMessage::unableGoogle},
        {"data not a text", Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}}), SignInMessage::unableGoogle},
        {"not JSON", Response::text("<html>", 200), SignInMessage::unableGoogle},
        {"connection lost", Response::dropped(), SignInMessage::noInternet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/google"), c.reply);
        const QString error = failureOf(GoogleSignIn::verifyWithServer(QStringLiteral("id-token")));
        EXPECT_EQ(SignInFailure::forGoogle(error), c.message) << error.toStdString();
        // Neither the keychain nor Session may keep a trace, or the app could take the user for
        // signed in.
        EXPECT_TRUE(keychain.entries.isEmpty());
        EXPECT_FALSE(Session::token().has_value());
    }
}

TEST_F(GoogleSignInTest, AnExchangeWithoutReplyWithinThirtySecondsIsANetworkFailure)
{
    FakeClock clock;
    // The reply held back is a valid one, so the failure can only come from the time limit.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/google"),
              Response::held(Response::json(QJsonObject{{QStringLiteral("data"), kSession}})));
    auto exchange = RunTask::startTask(GoogleSignIn::verifyWithServer(QStringLiteral("id-token")));
    // The clock moves only after the request has reached the server. Advancing it earlier could
    // pass the limit before the wait had begun.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/google"), 1));
    clock.advance(SignInRequest::kTimeoutMs);
    ASSERT_TRUE(RunTask::waitFor(exchange));
    const std::optional<SignInException> error = RunTask::failureOf<SignInException>(exchange);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("TimeoutException"))) << error->message().toStdString();
    EXPECT_EQ(SignInFailure::forGoogle(error->message()), SignInMessage::noInternet);
    EXPECT_TRUE(keychain.entries.isEmpty());
}
