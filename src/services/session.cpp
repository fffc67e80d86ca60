/*
 * Holds the token and device identifier in one set of values for the whole process, emptied by
 * clear() or by the reset registry. Reading a token's payload is separate: it works on the string
 * it is given and neither reads nor changes the held session.
 */
#include "services/session.h"

#include "utils/reset_registry.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QStringList>

namespace {

struct Values {
    std::optional<QString> token;
    std::optional<QString> deviceId;
};

Values &values()
{
    static Values v;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::session, QStringLiteral("Session"), [] { v = {}; });
    return v;
}

} // namespace

namespace Session {

std::optional<QString> token()
{
    return values().token;
}

std::optional<QString> deviceId()
{
    return values().deviceId;
}

void set(const QString &token, const QString &deviceId)
{
    values().token = token;
    values().deviceId = deviceId;
}

void clear()
{
    values().token.reset();
    values().deviceId.reset();
}

std::optional<QJsonObject> tokenPayload(const QString &token)
{
    // Empty parts are kept by the split, so "a..c" passes this count and fails later, when its
    // empty payload is parsed as JSON.
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    QByteArray encoded = parts.at(1).toLatin1();
    // Restores the optional padding up to a multiple of four: 6 characters get two "=", 8 get
    // none.
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    // With the abort flag a character outside the alphabet fails the decoding; without it Qt would
    // skip the character and decode the rest.
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    // Malformed bytes would otherwise pass as replacement characters inside the JSON strings.
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace Session
