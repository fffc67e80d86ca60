/*
 * Covers what is read out of a session token. Session::tokenPayload must decode the middle of
 * three dot-separated parts as base64url and yield a JSON object, or nothing at all.
 * Device::deviceIdFromToken takes the device id from such a token and falls back to a fixed
 * default when there is no usable one.
 */
#include "services/session.h"

#include "services/device.h"
#include "support/session_token.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

TEST(SessionTokenTest, PayloadIsReadWhateverItsPadding)
{
    struct Case {
        QString token;
        std::optional<QString> ugid;
    };
    // The first three payloads are 13, 14 and 15 bytes long, which encode to 18, 19 and 20
    // characters without padding. A length that is no multiple of four must therefore still
    // decode.
    const Case cases[] = {
        {TestToken::withPayload(R"({"ugid":"u1"})"), QStringLiteral("u1")},     // two "=" missing
        {TestToken::withPayload(R"({"ugid":"u12"})"), QStringLiteral("u12")},   // one missing
        {TestToken::withPayload(R"({"ugid":"u123"})"), QStringLiteral("u123")}, // none missing
        {TestToken::withPayload(R"({"ugid":"ü~?>"})"), QStringLiteral("ü~?>")}, // "-" in the encoding
        {QStringLiteral("h.") + QString::fromLatin1(QByteArray(R"({"ugid":"u1"})").toBase64(QByteArray::Base64UrlEncoding)) + QStringLiteral(".s"),
         QStringLiteral("u1")}, // padding already there
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        const auto payload = Session::tokenPayload(c.token);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->value(QStringLiteral("ugid")).toString(), c.ugid.value_or(QString()));
    }
}

TEST(SessionTokenTest, UnreadableTokensHaveNoPayload)
{
    const QString good = TestToken::withPayload(R"({"ugid":"u1"})");
    // Each entry breaks a different step: the count of parts, the base64url decoding, or the JSON.
    // "[1,2]" is valid JSON but an array, and the bytes ff fe are not valid UTF-8.
    const QString cases[] = {
        QString(),
        QStringLiteral("not-a-token"),
        good.section(u'.', 0, 1),                          // two parts
        good + QStringLiteral(".extra"),                   // four parts
        QStringLiteral("h.!!!!.s"),                        // not base64url
        QStringLiteral("h.") + QString::fromLatin1(QByteArray("[1,2]").toBase64(QByteArray::Base64UrlEncoding)) + QStringLiteral(".s"),
        QStringLiteral("h.") + QString::fromLatin1(QByteArray("\xff\xfe{}").toBase64(QByteArray::Base64UrlEncoding)) + QStringLiteral(".s"),
        QStringLiteral("h.a.s"),                           // one character cannot be base64
    };
    for (const QString &token : cases) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_FALSE(Session::tokenPayload(token));
    }
}

TEST(DeviceIdTest, SignInTokenAssignsTheDeviceOrKeepsTheStableDefault)
{
    // The default is the MD5 of the word "macOS", 16 bytes written as 32 hex digits, so it is the
    // same on every run.
    const QString stable = QString::fromLatin1(QCryptographicHash::hash("macOS", QCryptographicHash::Md5).toHex());
    EXPECT_EQ(Device::generateStableDeviceId(), stable);
    EXPECT_EQ(stable.size(), 32);

    struct Case {
        QString token;
        QString expected;
    };
    // Only a non-empty text replaces the default: an empty device_id, the number 42 and an
    // unreadable token all keep it.
    const Case cases[] = {
        {TestToken::withPayload(R"({"ugid":"u1","device_id":"dev-42"})"), QStringLiteral("dev-42")},
        {TestToken::withPayload(R"({"ugid":"u1"})"), stable},
        {TestToken::withPayload(R"({"ugid":"u1","device_id":""})"), stable},
        {TestToken::withPayload(R"({"ugid":"u1","device_id":42})"), stable},
        {QStringLiteral("garbage"), stable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        EXPECT_EQ(Device::deviceIdFromToken(c.token), c.expected);
    }
}
