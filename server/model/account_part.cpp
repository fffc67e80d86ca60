/*
 * Issues and verifies the signed tokens of the server's learners and answers the sign-in and
 * profile routes. The constructor hands the model a token check and the route handlers. An id
 * token from idToken() is traded in googleExchange() for a session token, which check() later
 * turns back into an account. Both kinds share one format and one secret, and payloadOf() is their
 * common reader. Tokens are not stored, so whether one still counts depends on the current secret
 * and on the learner, deleted-account and inactive-device records.
 */
#include "server/model/account_part.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

// First part of every token made here. It is signed together with the payload, so a token with
// another header fails the signature comparison.
const QByteArray kHeader = QByteArrayLiteral("eyJhbGciOiJIUzI1NiJ9");
// The two use labels go into the signature but not into the token. A session token therefore fails
// as an id token, and the reverse, although both are signed with the same secret.
const QByteArray kSessionUse = QByteArrayLiteral("session");
const QByteArray kIdUse = QByteArrayLiteral("google-id");
const QString kIssuer = QStringLiteral("tavora-reference-server");

// This alphabet has no dot and the padding is left out, so dots can only separate the parts of a
// token.
QByteArray base64Url(const QByteArray &raw)
{
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// "deviceid=<id>" among the Cache-Control directives.
QString deviceOf(const ServerModel::Request &request)
{
    // The first matching directive wins, and the match is case-sensitive. With "no-cache,
    // deviceid=abc" the second piece is trimmed and its first 9 characters, the length of
    // "deviceid=", are cut, which leaves "abc".
    for (const QString &directive : request.header(QStringLiteral("Cache-Control")).split(u','))
        if (directive.trimmed().startsWith(QLatin1String("deviceid=")))
            return directive.trimmed().mid(9);
    return QString();
}

} // namespace

AccountPart::AccountPart(ServerModel &model)
    : m_model(model)
{
    QByteArray secret(32, Qt::Uninitialized);
    // fillRange counts 32-bit words, not bytes: 32 / 4 = 8 words fill the whole array. The array
    // starts uninitialized, so its size must stay a multiple of 4 or the last bytes would keep
    // undefined values.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()), secret.size() / 4);
    m_secret = secret;
    // This callback and several handlers below capture this, so the part must stay alive for as
    // long as the model can call them.
    model.setTokenCheck([this](const QString &token) { return check(token); });

    // Kept: a sign-in makes its device active again, also for a restarted server.
    model.openRoute(QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/google"),
                    [this](const Call &c) { return googleExchange(c); }, true);
    model.openRoute(QStringLiteral("POST"), QStringLiteral("/v1/authentication/oauth2/mobile/apple/generate-link"),
                    [](const Call &) { return ServerModel::refused(503, QStringLiteral("Apple sign-in is not available on this server")); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"), [](const Call &) {
        return ServerModel::ok(QJsonObject{{QStringLiteral("tokenIsValid"), true}, {QStringLiteral("active"), true}});
    });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/authentication/user-info"), [this](const Call &c) { return userInfo(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/gamification/profile-theme"),
                [this](const Call &c) { return profileTheme(c, false); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/gamification/profile-theme"),
                [this](const Call &c) { return profileTheme(c, true); });
}

// Tokens signed with the previous secret stop verifying at once. A server that should accept
// tokens from an earlier run has to set the same secret again, because the constructor draws a
// random one.
void AccountPart::setSecret(const QByteArray &secret)
{
    auto lock = m_model.lock();
    m_secret = secret;
}

// A learner with the same ugid is replaced. A deletion mark on that account stays.
void AccountPart::addLearner(const Learner &learner)
{
    auto lock = m_model.lock();
    m_learners.insert(learner.ugid, learner);
}

// While this is empty, googleExchange() refuses every id token. Changing it also invalidates id
// tokens made for the earlier value.
void AccountPart::setGoogleClientId(const QString &clientId)
{
    auto lock = m_model.lock();
    m_clientId = clientId;
}

void AccountPart::setAppOrigin(const QString &origin)
{
    auto lock = m_model.lock();
    m_appOrigin = origin;
}

// The mark belongs to the device alone, so it affects every account with a session on it. It lasts
// until the next successful sign-in from that device.
void AccountPart::deactivateDevice(const QString &device)
{
    auto lock = m_model.lock();
    m_inactive.insert(device);
}

// Only marks the account: the learner's record stays, so learner() still finds it and a later
// sign-in can bring it back.
void AccountPart::deleteAccount(const QString &account)
{
    auto lock = m_model.lock();
    m_deleted.insert(account);
}

bool AccountPart::setUsername(const QString &account, const QString &username)
{
    auto lock = m_model.lock();
    const auto found = m_learners.find(account);
    if (found == m_learners.end())
        return false;
    found->username = username;
    return true;
}

std::optional<AccountPart::Learner> AccountPart::learner(const QString &account) const
{
    auto lock = m_model.lock();
    const auto found = m_learners.constFind(account);
    return found == m_learners.cend() ? std::nullopt : std::optional<Learner>(*found);
}

// The dot keeps the use label apart from the signed text. The result is encoded like the other
// parts, so payloadOf() can compare it without decoding.
QByteArray AccountPart::sign(const QByteArray &use, const QByteArray &signedPart) const
{
    return base64Url(QMessageAuthenticationCode::hash(use + '.' + signedPart, m_secret, QCryptographicHash::Sha256));
}

QString AccountPart::sessionToken(const QString &account, const QString &device) const
{
    auto lock = m_model.lock();
    const QByteArray payload = QJsonDocument(QJsonObject{{QStringLiteral("ugid"), account}, {QStringLiteral("device_id"), device}})
                                   .toJson(QJsonDocument::Compact);
    const QByteArray signedPart = kHeader + '.' + base64Url(payload);
    return QString::fromLatin1(signedPart + '.' + sign(kSessionUse, signedPart));
}

QString AccountPart::idToken(const QString &account) const
{
    auto lock = m_model.lock();
    const QByteArray payload = QJsonDocument(QJsonObject{{QStringLiteral("iss"), kIssuer},
                                                         {QStringLiteral("aud"), m_clientId},
                                                         {QStringLiteral("sub"), account}})
                                   .toJson(QJsonDocument::Compact);
    const QByteArray signedPart = kHeader + '.' + base64Url(payload);
    return QString::fromLatin1(signedPart + '.' + sign(kIdUse, signedPart));
}

// Returns the payload only when the signature fits the given use. For "h.p.s" the last dot is at
// 3, so "h.p" is signed again and the result compared with "s". Anything without exactly two dots
// is turned away first.
std::optional<QJsonObject> AccountPart::payloadOf(const QByteArray &use, const QString &token) const
{
    const QByteArray raw = token.toLatin1();
    const qsizetype dot = raw.lastIndexOf('.');
    if (dot <= 0 || raw.count('.') != 2)
        return std::nullopt;
    const QByteArray signedPart = raw.left(dot);
    const QByteArray expected = sign(use, signedPart);
    const QByteArray given = raw.mid(dot + 1);
    // Compared in full whatever the first difference, so the time taken tells nothing.
    if (given.size() != expected.size())
        return std::nullopt;
    char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= given.at(i) ^ expected.at(i);
    if (difference != 0)
        return std::nullopt;
    // Decoded only after the signature has matched. A payload that is not a JSON object still
    // gives nullopt.
    const QByteArray payload = QByteArray::fromBase64(signedPart.mid(signedPart.indexOf('.') + 1), QByteArray::Base64UrlEncoding);
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    return doc.isObject() ? std::optional<QJsonObject>(doc.object()) : std::nullopt;
}

// The account is judged before the device, so a deleted account on an inactive device reports
// wrongToken, not inactiveDevice. An account that was never added is treated like a deleted one.
ServerModel::Verdict AccountPart::check(const QString &token) const
{
    const std::optional<QJsonObject> payload = payloadOf(kSessionUse, token);
    if (!payload)
        return {ServerModel::Verdict::wrongToken, QString()};
    const QString account = payload->value(QStringLiteral("ugid")).toString();
    if (!m_learners.contains(account) || m_deleted.contains(account))
        return {ServerModel::Verdict::wrongToken, QString()};
    if (m_inactive.contains(payload->value(QStringLiteral("device_id")).toString()))
        return {ServerModel::Verdict::inactiveDevice, QString()};
    return {ServerModel::Verdict::accepted, account};
}

ServerModel::Response AccountPart::googleExchange(const Call &call)
{
    // Only the app's own origin may trade an id token for a session.
    if (call.request.header(QStringLiteral("Origin")) != m_appOrigin)
        return ServerModel::refused(403, QStringLiteral("Origin not allowed"));
    const QString device = deviceOf(call.request);
    if (device.isEmpty())
        return ServerModel::refused(400, QStringLiteral("No device id provided!"));
    const std::optional<QJsonObject> claims = payloadOf(kIdUse, call.json().value(QStringLiteral("token")).toString());
    // The empty client id needs its own test: a missing or empty aud reads as an empty string and
    // would otherwise equal it.
    if (!claims || claims->value(QStringLiteral("iss")).toString() != kIssuer
        || claims->value(QStringLiteral("aud")).toString() != m_clientId || m_clientId.isEmpty())
        return ServerModel::refused(401, QStringLiteral("Invalid Google token"));
    const QString account = claims->value(QStringLiteral("sub")).toString();
    if (!m_learners.contains(account))
        return ServerModel::refused(401, QStringLiteral("Invalid Google token"));
    // Reached only after every refusal above, so a failed sign-in changes neither mark. Both must
    // be cleared, or check() would reject the session token returned below.
    m_inactive.remove(device);
    m_deleted.remove(account);
    return ServerModel::Response::json(
        QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), sessionToken(account, device)}});
}

ServerModel::Response AccountPart::userInfo(const Call &call) const
{
    // An account without a record gives a default Learner here, not an error.
    const Learner learner = m_learners.value(call.account);
    return ServerModel::ok(QJsonObject{{QStringLiteral("email"), learner.email},
                                       {QStringLiteral("username"), learner.username},
                                       {QStringLiteral("location"), learner.location}});
}

// Both routes share this handler. With create set, an existing theme is simply overwritten;
// without it, the account must already have one.
ServerModel::Response AccountPart::profileTheme(const Call &call, bool create)
{
    const QString theme = call.json().value(QStringLiteral("themeName")).toString();
    if (theme.isEmpty())
        return ServerModel::refused(400, QStringLiteral("themeName is required"));
    // As the server does: a profile without a theme yet takes no update, only a creation.
    if (!create && !m_themes.contains(call.account))
        return ServerModel::refused(400, QStringLiteral("Profile theme not found"));
    m_themes.insert(call.account, theme);
    return ServerModel::ok();
}
