#include "services/sign_in/apple_signin.h"

#include "platform/app_config.h"
#include "platform/network_backend.h"
#include "platform/preferences.h"
#include "services/secure_storage.h"
#include "services/sign_in/sign_in_request.h"
#include "services/sign_in/sign_in_session.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>

const QString AppleSignInService::kCallbackPath = QStringLiteral("/api/auth/apple/callback");

namespace {

const QString kTag = QStringLiteral("[AppleWebView] ");

struct Decoded {
    std::optional<QJsonValue> value;
    QString error;
};

// Any JSON value, bare texts and numbers included.
Decoded decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, error.errorString()};
    if (doc.array().size() != 1)
        return {std::nullopt, QStringLiteral("not a single value")};
    return {doc.array().at(0), QString()};
}

// A JSON text inside a JSON text is opened twice.
Decoded decodeUnwrapping(const QString &text)
{
    Decoded first = decode(text);
    if (first.value && first.value->isString())
        return decode(first.value->toString());
    return first;
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("Null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return QStringLiteral("double");
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("List");
    case QJsonValue::Object: return QStringLiteral("Map");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("Null");
}

bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        return d == static_cast<qint64>(d) ? QString::number(static_cast<qint64>(d)) : QString::number(d);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

bool isLoopbackHost(const QString &host)
{
    if (host == QLatin1String("localhost"))
        return true;
    return NetworkBackend::backend().isLoopbackAddress(host);
}

// https, or plain http to this machine only, where no one sits on the wire.
bool isSecureOrLocal(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isServerOrigin(const QUrl &url)
{
    const QUrl server(AppConfig::instance().baseUrl());
    return server.isValid() && !server.host().isEmpty() && isSecureOrLocal(server) && isSecureOrLocal(url)
        && url.scheme() == server.scheme() && url.host() == server.host() && effectivePort(url) == effectivePort(server);
}

bool isAppleHost(const QUrl &url)
{
    if (!isSecureOrLocal(url))
        return false;
    const QString host = url.host();
    for (const QString &domain : AppConfig::instance().appleSignInHosts())
        if (host == domain || host.endsWith(u'.' + domain))
            return true;
    return false;
}

// Built outside the coroutines: GCC cannot initialise a list of literal pairs inside one.
SignInRequest::Headers jsonHeaders()
{
    return {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
}

SignInRequest::Headers authenticateHeaders()
{
    SignInRequest::Headers headers = jsonHeaders();
    headers.append({QByteArrayLiteral("Origin"), AppConfig::instance().appleWebOrigin().toUtf8()});
    headers.append({QByteArrayLiteral("User-Agent"), SignInRequest::userAgent(QStringLiteral("TavoraWebView/1.0 (iOS; macOS-"))});
    headers.append({QByteArrayLiteral("Cache-Control"), "deviceid=" + SecureStorageService::generateStableDeviceId().toUtf8()});
    return headers;
}

QCoro::Task<SignInReply> postToServer(const QString &path, SignInRequest::Headers headers, QByteArray body)
{
    return SignInRequest::post(SignInRequest::serverUrl(path), std::move(headers), std::move(body));
}

} // namespace

QCoro::Task<bool> AppleSignInService::isAvailable()
{
    co_return true;
}

QCoro::Task<QUrl> AppleSignInService::generateLink()
{
    const SignInReply reply = co_await postToServer(
        QStringLiteral("/v1/authentication/oauth2/mobile/apple/generate-link"), jsonHeaders(), QByteArray());
    if (reply.status != 200) {
        Diag::line(kTag + QStringLiteral("generate-link failed: %1").arg(reply.status));
        throw SignInException(QStringLiteral("Failed to generate Apple Sign In URL (%1)").arg(reply.status));
    }
    const QJsonValue url = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data")).toObject().value(
        QStringLiteral("url"));
    if (!url.isString())
        throw SignInException(QStringLiteral("Failed to generate Apple Sign In URL (no address)"));
    const QUrl page(url.toString());
    if (!page.isValid() || navigationFor(page, true, false) != Navigation::allow) {
        Diag::line(kTag + QStringLiteral("generate-link named a page outside the sign-in hosts"));
        throw SignInException(QStringLiteral("Failed to generate Apple Sign In URL (address outside the sign-in hosts)"));
    }
    co_return page;
}

AppleAuthData AppleSignInService::parseCallbackData(const QString &raw)
{
    QString cleaned = raw.trimmed();
    cleaned.remove(u'\n').remove(u'\r').remove(u'\t');
    Decoded decoded = decodeUnwrapping(cleaned);
    if (!decoded.value) {
        const QString firstError = decoded.error;
        decoded = decodeUnwrapping(raw);
        if (!decoded.value)
            throw SignInException(QStringLiteral("Failed to parse JSON: ") + firstError);
    }
    if (!decoded.value->isObject())
        throw SignInException(QStringLiteral("Parsed data is not a Map, it is: ") + typeName(*decoded.value));

    const QJsonObject data = decoded.value->toObject();
    const QJsonValue code = data.value(QStringLiteral("code"));
    QJsonValue idToken = data.value(QStringLiteral("id_token"));
    if (idToken.isUndefined())
        idToken = data.value(QStringLiteral("idToken"));
    const QJsonValue state = data.value(QStringLiteral("state"));
    if (!isPresent(code) || !isPresent(idToken))
        throw SignInException(QStringLiteral("Missing authentication data"));
    return AppleAuthData{textOf(code), textOf(idToken),
                         isPresent(state) ? std::optional<QString>(textOf(state)) : std::nullopt};
}

QCoro::Task<QJsonObject> AppleSignInService::authenticateWithBackend(QString code, QString idToken,
                                                                    std::optional<QString> state)
{
    const QJsonObject body{
        {QStringLiteral("code"), code},
        {QStringLiteral("id_token"), idToken},
        {QStringLiteral("state"), state ? QJsonValue(*state) : QJsonValue(QJsonValue::Null)},
    };
    const SignInReply reply = co_await postToServer(QStringLiteral("/v1/authentication/oauth2/apple/authenticate-link"),
                                                    authenticateHeaders(), QJsonDocument(body).toJson(QJsonDocument::Compact));
    const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
    if (reply.status != 200) {
        Diag::line(kTag + QStringLiteral("authenticate-link failed: %1").arg(reply.status));
        const QJsonValue message = answer.value(QStringLiteral("message"));
        throw SignInException(message.isString() ? message.toString()
                                                 : QStringLiteral("Authentication failed (%1)").arg(reply.status));
    }
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    const QJsonValue token = data.value(QStringLiteral("token"));
    if (!token.isString() || token.toString().isEmpty())
        throw SignInException(QStringLiteral("No token received from server"));
    co_return co_await signedIn(token.toString(), data.value(QStringLiteral("user")));
}

QCoro::Task<QJsonObject> AppleSignInService::handleSuccessData(QString raw)
{
    const Decoded decoded = decode(raw);
    if (!decoded.value)
        throw SignInException(QStringLiteral("Failed to parse JSON: ") + decoded.error);
    const QJsonObject data = decoded.value->toObject();
    const QJsonValue token = data.value(QStringLiteral("token"));
    if (data.value(QStringLiteral("success")) != QJsonValue(true) || !token.isString() || token.toString().isEmpty())
        throw SignInException(QStringLiteral("No token in response"));
    co_return co_await signedIn(token.toString(), data.value(QStringLiteral("user")));
}

void AppleSignInService::storeUser(const QJsonValue &user)
{
    const QJsonObject record = user.toObject();
    const QJsonValue email = record.value(QStringLiteral("email"));
    if (email.isString())
        Preferences::instance().setString(QStringLiteral("user_email"), email.toString());
    const QJsonValue username = record.value(QStringLiteral("username"));
    if (username.isString())
        Preferences::instance().setString(QStringLiteral("username"), username.toString());
}

QCoro::Task<QJsonObject> AppleSignInService::signedIn(QString token, QJsonValue user)
{
    storeUser(user);
    co_await SignInSession::save(token);
    QJsonObject value{{QStringLiteral("success"), true}, {QStringLiteral("token"), token}};
    if (isPresent(user))
        value.insert(QStringLiteral("user"), user);
    co_return value;
}

bool AppleSignInService::isTrustedCallbackPage(const QUrl &page)
{
    return isServerOrigin(page)
        && page.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded).startsWith(kCallbackPath);
}

AppleSignInService::Navigation AppleSignInService::navigationFor(const QUrl &target, bool isMainFrame, bool userClicked)
{
    if (!isMainFrame && target.scheme() == QLatin1String("about"))
        return Navigation::allow;
    const QString path = target.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
    if (path.contains(QLatin1String("/home")) || path.contains(QLatin1String("/panel")))
        return Navigation::refuse;
    if (isAppleHost(target) || isServerOrigin(target))
        return Navigation::allow;
    // Scripts can pose as a click, so only an https page ever reaches the user's browser.
    const bool https = target.scheme() == QLatin1String("https");
    return https && isMainFrame && userClicked ? Navigation::openInBrowser : Navigation::refuse;
}

QString AppleSignInService::elementScript(const QString &elementId)
{
    QString id = elementId;
    id.remove(u'"').remove(u'\\');
    return QStringLiteral("(function(){var e=document.getElementById(\"%1\");"
                          "return JSON.stringify({href:String(location.href),text:e?e.innerText:null});})()")
        .arg(id);
}
