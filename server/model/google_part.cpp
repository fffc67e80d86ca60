/*
 * Plays an authorization-code sign-in with PKCE over three open routes. The auth page copies the
 * checked query into a hidden form, whose button sends the same fields to the consent route.
 * Consent checks them again, stores a grant under a fresh code and redirects the browser to the
 * app with code and state. The token route takes that grant out and compares the form with it
 * before answering with tokens. The client must be set before the first request, since an empty
 * client id refuses every authorization.
 */
#include "server/model/google_part.h"

#include "server/model/account_part.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kConsentPath = QStringLiteral("/google/consent");

// A missing key and an empty value both come back as an empty string, so callers test for the two
// at once.
QString valueOf(const QUrlQuery &query, const char *name)
{
    return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// Form fields as the token endpoint receives them (application/x-www-form-urlencoded).
QUrlQuery formOf(const QByteArray &body)
{
    // The plus signs must go before the percent escapes are decoded, as QUrlQuery leaves a plus
    // alone: "a+b%2Bc" becomes "a b+c".
    QByteArray plusAsSpace = body;
    plusAsSpace.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(plusAsSpace));
}

// Only the app's own listener on this machine may receive a code.
bool loopback(const QUrl &url)
{
    // QUrl gives port -1 when the address names none, so a redirect address without an explicit
    // port is refused.
    return url.isValid() && url.scheme() == QLatin1String("http") && url.userInfo().isEmpty()
        && (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost")) && url.port() > 0;
}

QString randomCode()
{
    // 24 bytes fill exactly six 32-bit values, so none stays uninitialized, and encode to 32
    // URL-safe characters. Another size has to stay a multiple of four.
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The body goes into the page as raw HTML, so callers escape whatever comes from a request.
ServerModel::Response page(const QString &body, int status = 200)
{
    const QString html = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Tavora reference server</title>"
        "<style>html,body{height:100%;margin:0}body{display:flex;align-items:center;justify-content:center;"
        "background:#f3f5fa;font:18px system-ui,sans-serif;color:#1d2333}main{background:#fff;padding:40px;"
        "border-radius:16px;box-shadow:0 4px 24px #0002;text-align:center;max-width:440px}"
        "button{font:inherit;padding:14px 28px;border:0;border-radius:10px;background:#1a73e8;color:#fff;"
        "cursor:pointer}</style></head><body><main>%1</main></body></html>")
                             .arg(body);
    return ServerModel::Response::text(html.toUtf8(), status, QStringLiteral("text/html; charset=utf-8"));
}

ServerModel::Response tokenError(const char *error)
{
    return ServerModel::Response::json(QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)}}, 400);
}

} // namespace

GooglePart::GooglePart(ServerModel &model)
    : m_model(model)
    , m_accounts(model.use<AccountPart>())
{
    // The handlers capture this object, so it has to live as long as the model can call them.
    model.openRoute(QStringLiteral("GET"), QString::fromLatin1(kAuthPath), [this](const Call &c) { return authorize(c); });
    model.openRoute(QStringLiteral("GET"), kConsentPath, [this](const Call &c) { return consent(c); });
    model.openRoute(QStringLiteral("POST"), QString::fromLatin1(kTokenPath), [this](const Call &c) { return token(c); });
}

void GooglePart::setClient(const QString &clientId, const QString &clientSecret)
{
    // Held over all the writes, so that code taking the same lock sees the id and the secret
    // change together.
    auto lock = m_model.lock();
    m_clientId = clientId;
    m_clientSecret = clientSecret;
    m_accounts.setGoogleClientId(clientId);
}

void GooglePart::setLearner(const QString &account)
{
    auto lock = m_model.lock();
    // Affects later consents only: a code already given out keeps the account copied into its
    // grant.
    m_learner = account;
}

QString GooglePart::refusalOf(const QUrlQuery &query) const
{
    // Without the empty test, a request lacking client_id would match a client that was never set.
    if (m_clientId.isEmpty() || valueOf(query, "client_id") != m_clientId)
        return QStringLiteral("invalid_client");
    if (!loopback(QUrl(valueOf(query, "redirect_uri"))))
        return QStringLiteral("redirect_uri_mismatch");
    if (valueOf(query, "response_type") != QLatin1String("code"))
        return QStringLiteral("unsupported_response_type");
    // S256 is the only method accepted because the token route always hashes the verifier with
    // SHA-256.
    if (valueOf(query, "code_challenge").isEmpty() || valueOf(query, "code_challenge_method") != QLatin1String("S256"))
        return QStringLiteral("invalid_request: PKCE with S256 is required");
    if (valueOf(query, "state").isEmpty())
        return QStringLiteral("invalid_request: state is required");
    return QString();
}

ServerModel::Response GooglePart::authorize(const Call &call) const
{
    const QUrlQuery query(call.request.query);
    // The refusal is shown here and not sent to the redirect address, which may be the very value
    // that failed.
    if (const QString refusal = refusalOf(query); !refusal.isEmpty())
        return page(QStringLiteral("<h1>Sign-in refused</h1><p>%1</p>").arg(refusal.toHtmlEscaped()), 400);
    QString fields;
    // These are the fields refusalOf and consent read; one left out would make the button's
    // request fail. The two-argument arg fills both places in one pass, so a "%2" inside a state
    // stays as it is.
    for (const char *name : {"client_id", "redirect_uri", "response_type", "code_challenge", "code_challenge_method", "state"})
        fields += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">")
                      .arg(QString::fromLatin1(name), valueOf(query, name).toHtmlEscaped());
    return page(QStringLiteral("<h1>Tavora</h1><p>Sign in to the reference server.</p>"
                               "<form method=\"get\" action=\"%1\">%2<button type=\"submit\" id=\"continue\">"
                               "Continue as the sample learner</button></form>")
                    .arg(kConsentPath, fields));
}

ServerModel::Response GooglePart::consent(const Call &call)
{
    const QUrlQuery query(call.request.query);
    // Checked again because this route can be requested without going through the page.
    if (const QString refusal = refusalOf(query); !refusal.isEmpty())
        return page(QStringLiteral("<h1>Sign-in refused</h1><p>%1</p>").arg(refusal.toHtmlEscaped()), 400);
    const QString code = randomCode();
    m_grants.insert(code, Grant{m_clientId, valueOf(query, "redirect_uri"), valueOf(query, "code_challenge"), m_learner});
    QUrl back(valueOf(query, "redirect_uri"));
    // Starts from the query the redirect address already has, so "?a=1" is kept and code and state
    // follow it.
    QUrlQuery answer(back);
    answer.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    // Encoded first because addQueryItem reads percent sequences: a state holding the literal text
    // "%26" would otherwise reach the app as "&".
    answer.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(valueOf(query, "state"))));
    back.setQuery(answer);
    Response moved = page(QStringLiteral("<p>Back to the app…</p>"), 302);
    moved.headers.append({QStringLiteral("Location"), QString::fromLatin1(back.toEncoded())});
    return moved;
}

ServerModel::Response GooglePart::token(const Call &call)
{
    const QUrlQuery form = formOf(call.request.body);
    // Answered before the lookup, so a wrong grant type does not use up the code.
    if (valueOf(form, "grant_type") != QLatin1String("authorization_code"))
        return tokenError("unsupported_grant_type");
    // A code is good for one try, right or wrong.
    const auto found = m_grants.constFind(valueOf(form, "code"));
    if (found == m_grants.cend())
        return tokenError("invalid_grant");
    // Copied before the erase, which invalidates the iterator.
    const Grant grant = *found;
    m_grants.erase(found);
    // The id is compared with the one the grant was made for, the secret with the one set now.
    if (valueOf(form, "client_id") != grant.clientId || (!m_clientSecret.isEmpty() && valueOf(form, "client_secret") != m_clientSecret))
        return tokenError("invalid_client");
    // Compared as text, so even an added trailing slash is a mismatch.
    if (valueOf(form, "redirect_uri") != grant.redirectUri)
        return tokenError("redirect_uri_mismatch");
    // The challenge is the unpadded base64url form of the 32-byte hash, 43 characters long; one
    // sent with padding would never match.
    const QByteArray verified = QCryptographicHash::hash(valueOf(form, "code_verifier").toLatin1(), QCryptographicHash::Sha256)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (valueOf(form, "code_verifier").isEmpty() || QString::fromLatin1(verified) != grant.challenge)
        return tokenError("invalid_grant");
    return ServerModel::Response::json(QJsonObject{{QStringLiteral("access_token"), randomCode()},
                                                   {QStringLiteral("id_token"), m_accounts.idToken(grant.account)},
                                                   {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                                                   {QStringLiteral("expires_in"), 3599}});
}
