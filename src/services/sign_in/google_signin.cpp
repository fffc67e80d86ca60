#include "services/sign_in/google_signin.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_config.h"
#include "platform/url_opener.h"
#include "services/secure_storage.h"
#include "services/sign_in/loopback_receiver.h"
#include "services/sign_in/sign_in_request.h"
#include "services/sign_in/sign_in_session.h"
#include "utils/clock.h"
#include "utils/diag.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>

#include <memory>

namespace {

const QString kTag = QStringLiteral("[GoogleSignIn] ");

// Unreserved characters only, as PKCE and `state` want them.
QString randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString challengeOf(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The page the browser tab shows once it has handed its answer to the app.
QByteArray browserPage(bool signedIn)
{
    const AppLocalizations &l10n = CurrentTexts::of();
    const QString text = signedIn ? l10n.loginBrowserDone() : l10n.loginBrowserFailed();
    const QString direction = AppLanguage::isRightToLeft(l10n.canonicalLocale) ? QStringLiteral("rtl") : QStringLiteral("ltr");
    const QString html = QStringLiteral(
        "<!doctype html><html dir=\"%1\"><head><meta charset=\"utf-8\"><title>Tavora</title>"
        "<style>html,body{height:100%;margin:0}body{display:flex;align-items:center;justify-content:center;"
        "background:linear-gradient(#00123E,#011A53);color:#fff;font:18px system-ui,sans-serif}"
        "main{max-width:420px;padding:32px;text-align:center;line-height:1.5}"
        "h1{font-size:28px;margin:0 0 12px;color:#61E4DC}</style></head>"
        "<body><main><h1>Tavora</h1><p>%2</p></main></body></html>")
                             .arg(direction, text.toHtmlEscaped());
    return html.toUtf8();
}

// Built outside the coroutines: GCC cannot initialise a list of literal pairs inside one.
SignInRequest::Headers tokenEndpointHeaders()
{
    return {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")},
            {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
}

SignInRequest::Headers exchangeHeaders()
{
    return {
        {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
        {QByteArrayLiteral("Origin"), AppConfig::instance().appOrigin().toUtf8()},
        {QByteArrayLiteral("User-Agent"), SignInRequest::userAgent(QStringLiteral("TavoApp/1.0 (iOS; macOS-"))},
        {QByteArrayLiteral("Cache-Control"), "deviceid=" + SecureStorageService::generateStableDeviceId().toUtf8()},
    };
}

} // namespace

GoogleSignInConfig GoogleSignInConfig::fromAppConfig()
{
    const AppConfig &config = AppConfig::instance();
    return GoogleSignInConfig{config.googleClientId(), config.googleClientSecret(), QUrl(config.googleAuthUrl()),
                              QUrl(config.googleTokenUrl())};
}

GoogleSignIn::GoogleSignIn(GoogleSignInConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
{
}

GoogleSignIn::~GoogleSignIn()
{
    // A sign-in still waiting ends as cancelled instead of waiting for an object that is gone.
    cancel();
}

void GoogleSignIn::cancel()
{
    if (m_waiting)
        endWait(WaitEnd::cancelled);
}

void GoogleSignIn::endWait(WaitEnd end)
{
    if (m_end != WaitEnd::none)
        return;
    m_end = end;
    Q_EMIT waitEnded();
}

QCoro::Task<std::optional<GoogleAccount>> GoogleSignIn::signIn()
{
    if (m_config.clientId.isEmpty() || !m_config.authUrl.isValid() || !m_config.tokenUrl.isValid())
        throw SignInException(QStringLiteral("Google sign-in is not configured"));

    const QString verifier = randomToken(48);
    const QString state = randomToken(24);
    m_end = WaitEnd::none;
    m_answer.clear();

    // Deleted later: the answer may arrive, and this sign-in end, inside the receiver's own call.
    std::unique_ptr<LoopbackReceiver, void (*)(LoopbackReceiver *)> receiver(new LoopbackReceiver,
                                                                            [](LoopbackReceiver *r) { r->deleteLater(); });
    receiver->setPage([state](const QUrlQuery &answer) {
        return browserPage(answer.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == state
                           && answer.hasQueryItem(QStringLiteral("code")));
    });
    if (!receiver->listen())
        throw SignInException(QStringLiteral("could not listen for the browser on 127.0.0.1"));
    const QUrl redirectUri = receiver->redirectUri();
    connect(receiver.get(), &LoopbackReceiver::received, this, [this](const QUrlQuery &answer) {
        m_answer = answer;
        endWait(WaitEnd::answered);
    });
    ClockTimer *giveUp = Clock::instance().createTimer(receiver.get());
    giveUp->setSingleShot(true);
    connect(giveUp, &ClockTimer::timeout, this, [this] { endWait(WaitEnd::gaveUp); });

    QUrl url = m_config.authUrl;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("client_id"), m_config.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri.toString());
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    query.addQueryItem(QStringLiteral("code_challenge"), challengeOf(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    url.setQuery(query);

    m_waiting = true;
    giveUp->start(kGiveUpMs);
    Diag::line(kTag + QStringLiteral("waiting for the browser"));
    if (!UrlOpener::open(url)) {
        m_waiting = false;
        throw SignInException(QStringLiteral("the browser could not be opened"));
    }
    Q_EMIT waitingForBrowser();
    if (m_end == WaitEnd::none)
        co_await qCoro(this, &GoogleSignIn::waitEnded);
    m_waiting = false;
    receiver->close();
    Q_EMIT browserDone();

    switch (m_end) {
    case WaitEnd::cancelled:
        Diag::line(kTag + QStringLiteral("cancelled while the browser was open"));
        co_return std::nullopt;
    case WaitEnd::gaveUp:
        Diag::line(kTag + QStringLiteral("gave up waiting for the browser"));
        co_return std::nullopt;
    case WaitEnd::none:
    case WaitEnd::answered:
        break;
    }
    co_return co_await redeem(m_answer, state, verifier, redirectUri);
}

QCoro::Task<std::optional<GoogleAccount>> GoogleSignIn::redeem(QUrlQuery answer, QString state, QString verifier,
                                                              QUrl redirectUri)
{
    if (answer.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state) {
        Diag::line(kTag + QStringLiteral("refused a browser answer that belongs to no sign-in of ours"));
        throw SignInException(QStringLiteral("state_mismatch: the browser's answer was not for this sign-in"));
    }
    if (answer.hasQueryItem(QStringLiteral("error"))) {
        const QString error = answer.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        if (error == QLatin1String("access_denied")) {
            Diag::line(kTag + QStringLiteral("the user declined on Google's page"));
            co_return std::nullopt;
        }
        // Google's error codes are short words; anything else is not repeated.
        const bool plain = !error.isEmpty() && error.size() <= 64
            && std::all_of(error.begin(), error.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
        throw SignInException(QStringLiteral("authorization_failed: ") + (plain ? error : QStringLiteral("unknown")));
    }
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw SignInException(QStringLiteral("authorization_failed: no code"));

    QList<QPair<QString, QString>> fields{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), redirectUri.toString()},
        {QStringLiteral("client_id"), m_config.clientId},
    };
    if (!m_config.clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), m_config.clientSecret});
    fields.append({QStringLiteral("code_verifier"), verifier});
    // Form encoding: every reserved character, "+" included, is percent-encoded.
    QByteArray form;
    for (const auto &[name, value] : fields) {
        if (!form.isEmpty())
            form += '&';
        form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }

    SignInReply reply;
    try {
        reply = co_await SignInRequest::post(m_config.tokenUrl, tokenEndpointHeaders(), form);
    } catch (const SignInException &e) {
        throw SignInException(QStringLiteral("network_error: ") + e.message());
    }
    if (reply.status != 200)
        throw SignInException(QStringLiteral("token_exchange_failed: Google answered %1").arg(reply.status));
    const QJsonValue idToken = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("id_token"));
    Diag::line(kTag + QStringLiteral("signed in at Google"));
    co_return GoogleAccount{idToken.isString() && !idToken.toString().isEmpty()
                                ? std::optional<QString>(idToken.toString())
                                : std::nullopt};
}

QCoro::Task<> GoogleSignIn::verifyWithServer(QString idToken)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), idToken}}).toJson(QJsonDocument::Compact);
    const SignInReply reply = co_await SignInRequest::post(
        SignInRequest::serverUrl(QStringLiteral("/v1/authentication/oauth2/mobile/google")), exchangeHeaders(), body);
    if (reply.status != 200)
        throw SignInException(QStringLiteral("Server returned %1").arg(reply.status));

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw SignInException(QStringLiteral("Response is not a JSON object"));
    const QJsonObject object = doc.object();
    if (!object.contains(QStringLiteral("data")))
        throw SignInException(QStringLiteral("Response missing token data"));
    const QJsonValue token = object.value(QStringLiteral("data"));
    if (!token.isString())
        throw SignInException(QStringLiteral("Response token data is not a text"));

    co_await SignInSession::save(token.toString());
    co_await SignInSession::fetchAndSaveUserInfo(QStringLiteral("[Login] "));
}
