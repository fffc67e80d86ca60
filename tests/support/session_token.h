#pragma once

#include <QByteArray>
#include <QString>

// Session tokens shaped like the server's: a fixed header, the JSON payload in base64url
// without padding, and a signature part. The app reads only the payload.
namespace TestToken {

inline QString withPayload(const QByteArray &json, const QByteArray &signature = "sig")
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
        + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QLatin1Char('.') + QString::fromLatin1(signature);
}

// The token of the account `ugid`.
inline QString forAccount(const QString &ugid)
{
    return withPayload(R"({"ugid":")" + ugid.toUtf8() + R"("})");
}

} // namespace TestToken
