#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in session as this run holds it: the token and the device identifier that every
// server request reads when it is built. Set after sign-in and from the stored pair at start,
// cleared on logout.
namespace Session {

std::optional<QString> token();
std::optional<QString> deviceId();

void set(const QString &token, const QString &deviceId);
void clear();

// The JSON payload of a session token: three "."-separated parts, the second base64url
// (padding optional). Absent when any step fails.
std::optional<QJsonObject> tokenPayload(const QString &token);

} // namespace Session
