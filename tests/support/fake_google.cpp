/*
 * Plays the whole sign-in exchange: the URL opener fetches the authorisation page, the page
 * redirects to the app with a code, and the token endpoint trades that code for tokens. The PKCE
 * challenge seen at the first step is kept for the check at the last, so the two requests must
 * come in that order.
 */
#include "support/fake_google.h"

#include "platform/app_config.h"
#include "platform/url_opener.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

using Response = FakeServer::Response;

// Splits at the first equals sign and decodes percent escapes, leaving a plus as a plus. A posted
// 4%2Fauth-code%2Bone thus gives 4/auth-code+one; an absent name gives a null string.
QString formValue(const QByteArray &body, const QString &name)
{
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(eq))) == name)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return QString();
}

Response refuse(const char *error)
{
    return Response::json(QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)}}, 400);
}

} // namespace

FakeGoogle::FakeGoogle()
{
    AppConfig::overrideValue(QStringLiteral("google_client_id"), QString::fromLatin1(kClientId));
    AppConfig::overrideValue(QStringLiteral("google_client_secret"), QString::fromLatin1(kClientSecret));
    AppConfig::overrideValue(QStringLiteral("google_auth_url"), server.baseUrl() + QStringLiteral("/o/oauth2/v2/auth"));
    AppConfig::overrideValue(QStringLiteral("google_token_url"), server.baseUrl() + QStringLiteral("/token"));

    server.on(QStringLiteral("GET"), QStringLiteral("/o/oauth2/v2/auth"), [this](const FakeServer::Request &r) {
        const QUrlQuery query(r.query);
        const QString redirect = query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
        {
            // Both endpoint handlers use the challenge, so each holds the lock just long enough to
            // write or copy it.
            QMutexLocker lock(&m_mutex);
            m_challenge = query.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded);
        }
        // Any set value replaces the state, even an empty one; only an unset answerState echoes
        // what the app sent.
        const QString state = answerState.value_or(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        const QString answer = declines ? QStringLiteral("error=access_denied")
                                        : QStringLiteral("code=") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(kCode)));
        // The code contains a slash and a plus, and the state may hold any character, so both are
        // escaped to survive the query string.
        const QString back = answer + QStringLiteral("&state=") + QString::fromLatin1(QUrl::toPercentEncoding(state));
        Response moved;
        moved.status = 302;
        moved.contentType = QStringLiteral("text/html");
        moved.headers.append({QStringLiteral("Location"), redirect + QStringLiteral("/?") + back});
        return moved;
    });

    server.on(QStringLiteral("POST"), QStringLiteral("/token"), [this](const FakeServer::Request &r) {
        // A preset answer goes out before any check, whatever the request holds.
        if (tokenReply)
            return *tokenReply;
        QString challenge;
        {
            QMutexLocker lock(&m_mutex);
            challenge = m_challenge;
        }
        // PKCE's S256 method: the SHA-256 of the verifier in URL-safe base64 without padding. The
        // 32 bytes give 43 characters; with the padding sign left on, the text would not equal the
        // challenge.
        const QByteArray verified = QCryptographicHash::hash(formValue(r.body, QStringLiteral("code_verifier")).toLatin1(),
                                                             QCryptographicHash::Sha256)
                                        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        if (formValue(r.body, QStringLiteral("grant_type")) != QLatin1String("authorization_code")
            || formValue(r.body, QStringLiteral("code")) != QLatin1String(kCode))
            return refuse("invalid_grant");
        // An empty challenge is refused too, so a token request fails if the authorisation page
        // was not visited or was given no challenge.
        if (challenge.isEmpty() || QString::fromLatin1(verified) != challenge)
            return refuse("invalid_grant");
        if (formValue(r.body, QStringLiteral("client_id")) != QLatin1String(kClientId)
            || formValue(r.body, QStringLiteral("client_secret")) != QLatin1String(kClientSecret))
            return refuse("invalid_client");
        if (!formValue(r.body, QStringLiteral("redirect_uri")).startsWith(QStringLiteral("http://127.0.0.1:")))
            return refuse("redirect_uri_mismatch");
        return Response::json(QJsonObject{{QStringLiteral("access_token"), QStringLiteral("access-1")},
                                          {QStringLiteral("id_token"), QString::fromLatin1(kIdToken)},
                                          {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
    });

    UrlOpener::setHandler([this](const QUrl &url) {
        opened = url;
        // The opener still reports success, but nothing is fetched, so no redirect reaches the
        // app, as when a user leaves the page open.
        if (browser == Browser::staysOpen)
            return true;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // The request only starts here; its redirect and the app's page arrive later through the
        // event loop, after the opener has returned.
        QNetworkReply *reply = m_browser.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            pageShown = reply->readAll();
            // Set after the page's content, so a test that waits for this flag can read pageShown
            // at once.
            pageLoaded = true;
            reply->deleteLater();
        });
        return true;
    });
}

FakeGoogle::~FakeGoogle()
{
    // The handler captures this object, so it must be gone before the members it uses are
    // destroyed.
    UrlOpener::setHandler({});
    m_browser.clearConnectionCache();
}
