// The reference server's ways in, in memory: its Google pages and token endpoint, the Google
// exchange and the session checks, each with what it takes and what it refuses.
#include "platform/app_config.h"
#include "server/model/account_part.h"
#include "server/model/google_part.h"
#include "server/model/server_model.h"
#include "server/reference_server_kit.h"
#include "services/api.h"
#include "services/session.h"
#include "services/sign_in/google_signin.h"
#include "support/fake_server.h"
#include "support/memory_keychain.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

using ReferenceKit::call;

namespace {

// The same client id goes into the app's config and into the server's Google part in SetUp, so
// changing it here keeps both sides in step.
const QString kClient = QStringLiteral("reference-client");
const QString kLearner = QStringLiteral("learner-1");
const QString kOrigin = QStringLiteral("app.tavora.test");
// PKCE asks for 43 to 128 characters from a small safe set. This one has 45, so a refusal in these
// tests can't come from its length.
const QString kVerifier = QStringLiteral("verifier-0123456789-0123456789-0123456789-abc");
// Nothing needs to listen on this port: the code is read from the Location of the 302, which is
// not followed. The trailing slash counts, because grantedCode() compares the whole address.
const QString kRedirect = QStringLiteral("http://127.0.0.1:45678/");

// The S256 transform of PKCE: the SHA-256 of the verifier's characters in URL-safe base64 without
// padding. The 32 hash bytes always come out as 43 characters. Leaving the padding on would give
// 44 and no longer match the standard form.
QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString encoded(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
}

using Fields = QList<QPair<QString, QString>>;

// Used for the query of the authorisation requests and for the form body of redeem(), as both take
// the same name=value&name=value shape.
QString queryOf(const Fields &fields)
{
    QStringList out;
    for (const auto &[name, value] : fields)
        out << encoded(name) + u'=' + encoded(value);
    return out.join(u'&');
}

// Works on its own copy, so the caller's list stays whole. The old entry is removed first, which
// means a name never appears twice. With nullopt the field is left out altogether, which is how
// the "no ..." cases are made. A replaced field moves to the end of the list.
Fields withField(Fields fields, const QString &name, const std::optional<QString> &value)
{
    fields.removeIf([&](const auto &f) { return f.first == name; });
    if (value)
        fields.append({name, *value});
    return fields;
}

// Each test gets a new server, model and keychain, with the app's config and the server's parts
// set to agree. A test then breaks one thing at a time, so a refusal can be put down to that one
// thing.
class ReferenceSignIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
        AppConfig::overrideValue(QStringLiteral("app_origin"), kOrigin);
        AppConfig::overrideValue(QStringLiteral("google_client_id"), kClient);
        AppConfig::overrideValue(QStringLiteral("google_client_secret"), QString());
        // Both Google addresses lead to the same in-memory server as base_url, so the whole
        // sign-in flow stays on this machine.
        AppConfig::overrideValue(QStringLiteral("google_auth_url"), server.baseUrl() + QString::fromLatin1(GooglePart::kAuthPath));
        AppConfig::overrideValue(QStringLiteral("google_token_url"), server.baseUrl() + QString::fromLatin1(GooglePart::kTokenPath));
        // The address given here is what the first test expects back from user-info.
        accounts.addLearner(AccountPart::Learner{kLearner, QStringLiteral("l@example.org"), QStringLiteral("Learner"), QStringLiteral("Here")});
        // Must equal the app_origin override above: the exchange answers 403 to a different
        // origin.
        accounts.setAppOrigin(kOrigin);
        google.setClient(kClient);
        google.setLearner(kLearner);
    }
    // GoogleTest runs this before the fixture's members are destroyed, so the reset happens while
    // the server still exists.
    void TearDown() override { TestEnv::resetAll(); }

    // A request the server accepts in full. Its challenge is made from kVerifier, the verifier
    // that tokenFields() sends later, so the two lists belong together.
    Fields authFields() const
    {
        return {{QStringLiteral("client_id"), kClient},
                {QStringLiteral("redirect_uri"), kRedirect},
                {QStringLiteral("response_type"), QStringLiteral("code")},
                {QStringLiteral("code_challenge"), challengeOf(kVerifier)},
                {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                {QStringLiteral("state"), QStringLiteral("state-1")}};
    }

    // A code from pressing the button, read off the redirect back to the app.
    QString grantedCode()
    {
        // Goes straight to the consent address without loading the page first, as pressing the
        // button would.
        const ReferenceKit::Reply moved = call(server.port(), QStringLiteral("GET"), QStringLiteral("/google/consent?") + queryOf(authFields()));
        // The checks here are EXPECT because GoogleTest's ASSERT macros need a function returning
        // void. After a failure the method goes on and may return an empty code.
        EXPECT_EQ(moved.status, 302);
        const QUrl back(moved.location);
        // Only the query is taken off before comparing, so a code or state sent back in the
        // fragment would fail here.
        EXPECT_EQ(back.adjusted(QUrl::RemoveQuery).toString(), kRedirect);
        EXPECT_EQ(QUrlQuery(back).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded), QStringLiteral("state-1"));
        // Fully decoded, because queryOf() escapes the code again when it is redeemed. An escape
        // left in place would be encoded twice.
        return QUrlQuery(back).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    }

    // Repeats the redirect and client of authFields() and adds the verifier behind its challenge.
    // The server compares all three with what the code was granted for.
    Fields tokenFields(const QString &code) const
    {
        return {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                {QStringLiteral("code"), code},
                {QStringLiteral("redirect_uri"), kRedirect},
                {QStringLiteral("client_id"), kClient},
                {QStringLiteral("code_verifier"), kVerifier}};
    }

    ReferenceKit::Reply redeem(const Fields &fields)
    {
        return call(server.port(), QStringLiteral("POST"), QString::fromLatin1(GooglePart::kTokenPath), QString(),
                    queryOf(fields).toUtf8(), {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}});
    }

    // The device travels as deviceid=... in the Cache-Control header. An empty device leaves that
    // header out, while the Origin entry is always in the list, even when its value is empty.
    ReferenceKit::Reply exchange(const QString &idToken, const QString &origin, const QString &device = QStringLiteral("dev-1"))
    {
        QList<QPair<QString, QString>> headers{{QStringLiteral("Origin"), origin}};
        if (!device.isEmpty())
            headers.append({QStringLiteral("Cache-Control"), QStringLiteral("deviceid=") + device});
        return call(server.port(), QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/google"), QString(),
                    QJsonDocument(QJsonObject{{QStringLiteral("token"), idToken}}).toJson(), headers);
    }

    MemoryKeychain keychain;
    FakeServer server;
    // Declared after the server it is built on, and before the two references taken from it.
    // Members are built in this order and destroyed in reverse, so the order must stay.
    ServerModel model{server};
    AccountPart &accounts = model.use<AccountPart>();
    GooglePart &google = model.use<GooglePart>();
};

} // namespace

TEST_F(ReferenceSignIn, TheAppsGoogleFlowThroughTheServersOneButtonEndsInASessionTheServerTakes)
{
    // It isn't handed to the flow, yet its counts are read afterwards, so it has to exist before
    // signIn() runs.
    ReferenceKit::ClickingBrowser browser;
    GoogleSignIn flow;
    const std::optional<GoogleAccount> account = runTask(flow.signIn(), 20000);
    // Stops the test here, since both the account and its idToken are dereferenced below.
    ASSERT_TRUE(account && account->idToken);
    EXPECT_EQ(browser.clicks, 1);
    EXPECT_TRUE(QString::fromUtf8(browser.firstPage).contains(QStringLiteral("Continue as the sample learner")));

    // Its result shows only as the stored session. The two requests that follow pass no token
    // themselves and depend on it.
    runTask(GoogleSignIn::verifyWithServer(*account->idToken));
    ASSERT_TRUE(Session::token().has_value());
    const QJsonObject status = runTask(ApiService::get(QStringLiteral("/v1/authentication/find-status")));
    // Compared as a JSON value, so a missing field or the text "true" would fail.
    EXPECT_EQ(status.value(QStringLiteral("data")).toObject().value(QStringLiteral("tokenIsValid")), QJsonValue(true));
    const QJsonObject info = runTask(ApiService::get(QStringLiteral("/v1/authentication/user-info")));
    EXPECT_EQ(info.value(QStringLiteral("data")).toObject().value(QStringLiteral("email")), QStringLiteral("l@example.org"));
    // The session names the device the app sent.
    EXPECT_EQ(Session::deviceId(), Session::tokenPayload(*Session::token())->value(QStringLiteral("device_id")).toString());
}

TEST_F(ReferenceSignIn, TheAuthorisationPageServesOnlyTheConfiguredClientWithPkceAndStateBackToLoopback)
{
    struct Case {
        const char *name;
        QString field;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"another client", QStringLiteral("client_id"), QStringLiteral("someone-else")},
        {"no client", QStringLiteral("client_id"), std::nullopt},
        {"a redirect off this machine", QStringLiteral("redirect_uri"), QStringLiteral("http://evil.example:45678/")},
        {"a redirect with user info", QStringLiteral("redirect_uri"), QStringLiteral("http://me@127.0.0.1:45678/")},
        {"an https redirect", QStringLiteral("redirect_uri"), QStringLiteral("https://127.0.0.1:45678/")},
        {"no redirect", QStringLiteral("redirect_uri"), std::nullopt},
        {"a token response", QStringLiteral("response_type"), QStringLiteral("token")},
        {"no challenge", QStringLiteral("code_challenge"), std::nullopt},
        {"a plain challenge", QStringLiteral("code_challenge_method"), QStringLiteral("plain")},
        {"no state", QStringLiteral("state"), std::nullopt},
    };
    // The consent address can be requested directly, so it has to refuse the same things as the
    // page itself.
    for (const char *path : {"/google/auth?", "/google/consent?"}) {
        // The untouched request comes first, to show that the refusals below come from the changed
        // field. The limit is 400 because consent answers with a redirect, not a page.
        const ReferenceKit::Reply good = call(server.port(), QStringLiteral("GET"), QString::fromLatin1(path) + queryOf(authFields()));
        EXPECT_LT(good.status, 400) << path;
        for (const Case &c : cases) {
            const ReferenceKit::Reply r = call(server.port(), QStringLiteral("GET"),
                                               QString::fromLatin1(path) + queryOf(withField(authFields(), c.field, c.value)));
            EXPECT_EQ(r.status, 400) << path << c.name;
            // A refusal must not offer the button either, whatever its status.
            EXPECT_FALSE(r.body.contains("Continue as the sample learner")) << path << c.name;
        }
    }
}

TEST_F(ReferenceSignIn, TheTokenEndpointRedeemsACodeOnceForItsClientRedirectAndVerifier)
{
    const ReferenceKit::Reply good = redeem(tokenFields(grantedCode()));
    ASSERT_EQ(good.status, 200) << good.body.toStdString();
    const QString idToken = good.json().value(QStringLiteral("id_token")).toString();
    // Shows that the token endpoint's id token is one the exchange accepts, not merely a string of
    // some kind.
    EXPECT_EQ(exchange(idToken, kOrigin).status, 200);

    struct Case {
        const char *name;
        QString field;
        std::optional<QString> value;
        const char *error;
    };
    // The other redirect differs only in its port, 45679 for 45678, so the match has to be exact
    // and not just loopback to loopback.
    const Case cases[] = {
        {"a wrong verifier", QStringLiteral("code_verifier"), QStringLiteral("verifier-of-someone-else-0123456789-0123456789"), "invalid_grant"},
        {"no verifier", QStringLiteral("code_verifier"), std::nullopt, "invalid_grant"},
        {"another client", QStringLiteral("client_id"), QStringLiteral("someone-else"), "invalid_client"},
        {"another redirect", QStringLiteral("redirect_uri"), QStringLiteral("http://127.0.0.1:45679/"), "redirect_uri_mismatch"},
        {"an unknown code", QStringLiteral("code"), QStringLiteral("made-up"), "invalid_grant"},
        {"another grant", QStringLiteral("grant_type"), QStringLiteral("refresh_token"), "unsupported_grant_type"},
    };
    for (const Case &c : cases) {
        // A new code for each case, since a refused attempt can use one up.
        const QString code = grantedCode();
        const ReferenceKit::Reply refused = redeem(withField(tokenFields(code), c.field, c.value));
        EXPECT_EQ(refused.status, 400) << c.name;
        EXPECT_EQ(refused.json().value(QStringLiteral("error")).toString(), QString::fromLatin1(c.error)) << c.name;
        EXPECT_FALSE(refused.json().contains(QStringLiteral("id_token"))) << c.name;
        // Applies to four of the six cases. With the made-up code, the granted one never reached
        // the server and so isn't spent. For the other grant type the test leaves open what
        // becomes of the code.
        if (c.field != QLatin1String("code") && c.field != QLatin1String("grant_type")) {
            EXPECT_EQ(redeem(tokenFields(code)).status, 400) << c.name << ": a code tried once is spent";
        }
    }
    const QString code = grantedCode();
    EXPECT_EQ(redeem(tokenFields(code)).status, 200);
    EXPECT_EQ(redeem(tokenFields(code)).json().value(QStringLiteral("error")).toString(), QStringLiteral("invalid_grant"))
        << "a code is good once";
}

TEST_F(ReferenceSignIn, TheGoogleExchangeTakesOnlyItsOwnIdTokensFromTheAppsOrigin)
{
    const QString idToken = accounts.idToken(kLearner);
    // Uses dev-9 and not the default dev-1, so the device_id read below must have come from this
    // request's header.
    const ReferenceKit::Reply good = exchange(idToken, kOrigin, QStringLiteral("dev-9"));
    ASSERT_EQ(good.status, 200);
    const QString session = good.json().value(QStringLiteral("data")).toString();
    EXPECT_EQ(Session::tokenPayload(session)->value(QStringLiteral("device_id")), QStringLiteral("dev-9"));
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), session).status, 200);

    // A second model with the same client id and learner id. Its tokens name the right client and
    // account, which leaves the signer as the difference.
    ServerModel other;
    AccountPart &stranger = other.use<AccountPart>();
    stranger.setGoogleClientId(kClient);
    stranger.addLearner(AccountPart::Learner{kLearner, {}, {}, {}});
    // Switched for one token only and put back at once. Otherwise the token for "nobody" would
    // also name the wrong client, and its case would no longer test the unknown account alone.
    accounts.setGoogleClientId(QStringLiteral("another-client"));
    const QString forAnotherClient = accounts.idToken(kLearner);
    accounts.setGoogleClientId(kClient);
    const QString forNobody = accounts.idToken(QStringLiteral("nobody"));

    struct Case {
        const char *name;
        QString token;
        QString origin;
        QString device;
        int status;
    };
    // The statuses fall into three groups: 403 for the origin, 400 for a missing device, 401 for
    // the token itself. The session token comes from this very server and is still refused, so
    // being signed here is not enough.
    const Case cases[] = {
        {"another origin", idToken, QStringLiteral("https://evil.example"), QStringLiteral("dev-1"), 403},
        {"no origin", idToken, QString(), QStringLiteral("dev-1"), 403},
        {"no device", idToken, kOrigin, QString(), 400},
        {"signed by another server", stranger.idToken(kLearner), kOrigin, QStringLiteral("dev-1"), 401},
        {"for another client", forAnotherClient, kOrigin, QStringLiteral("dev-1"), 401},
        {"for an unknown account", forNobody, kOrigin, QStringLiteral("dev-1"), 401},
        {"a session token", session, kOrigin, QStringLiteral("dev-1"), 401},
        {"a tampered token", idToken.left(idToken.size() - 2) + QStringLiteral("xx"), kOrigin, QStringLiteral("dev-1"), 401},
    };
    for (const Case &c : cases) {
        const ReferenceKit::Reply r = exchange(c.token, c.origin, c.device);
        EXPECT_EQ(r.status, c.status) << c.name;
        // On success "data" is the session token as a string, so a refusal may carry no string
        // there.
        EXPECT_FALSE(r.json().value(QStringLiteral("data")).isString()) << c.name;
    }
}

TEST_F(ReferenceSignIn, RequestsWithoutAGoodSessionAreRefusedWithTheServersTexts)
{
    const QString good = accounts.sessionToken(kLearner, QStringLiteral("dev-1"));
    // Made before its device is deactivated, so it is a once valid session that the sign-out ends.
    const QString later = accounts.sessionToken(kLearner, QStringLiteral("dev-2"));
    accounts.deactivateDevice(QStringLiteral("dev-2"));
    ServerModel other;
    other.use<AccountPart>().addLearner(AccountPart::Learner{kLearner, {}, {}, {}});

    struct Case {
        const char *name;
        QList<QPair<QString, QString>> headers;
        const char *message;
    };
    auto bearer = [](const QString &t) { return QList<QPair<QString, QString>>{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + t}}; };
    // The first three cases count as no token at all, even the Basic header that carries a good
    // session. The next four do carry a bearer token, but one that doesn't hold up. Only the last
    // gets as far as the device check.
    const Case cases[] = {
        {"no header", {}, "No token provided!"},
        {"an empty bearer", {{QStringLiteral("Authorization"), QStringLiteral("Bearer ")}}, "No token provided!"},
        {"another scheme", {{QStringLiteral("Authorization"), QStringLiteral("Basic ") + good}}, "No token provided!"},
        {"garbage", bearer(QStringLiteral("not-a-token")), "Provided token is not correct!"},
        {"signed by another server", bearer(other.use<AccountPart>().sessionToken(kLearner, QStringLiteral("dev-1"))), "Provided token is not correct!"},
        {"an id token", bearer(accounts.idToken(kLearner)), "Provided token is not correct!"},
        {"an unknown account", bearer(accounts.sessionToken(QStringLiteral("nobody"), QStringLiteral("dev-1"))), "Provided token is not correct!"},
        {"a signed-out device", bearer(later), "Device is not active!"},
    };
    for (const Case &c : cases) {
        // The session argument stays empty, so the Authorization header comes from the case alone.
        const ReferenceKit::Reply r = call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"),
                                           QString(), QByteArray(), c.headers);
        EXPECT_EQ(r.status, 400) << c.name;
        EXPECT_EQ(r.json().value(QStringLiteral("message")).toString(), QString::fromLatin1(c.message)) << c.name;
    }
    // The dev-1 session still works after dev-2 was signed out and after all the refusals, so
    // deactivating one device leaves the learner's other one alone.
    EXPECT_EQ(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), good).status, 200);
}
