/*
 * Takes the device id from a session token's payload, and falls back to one fixed hash when the
 * payload is absent or its `device_id` is missing, empty or not text.
 */
#include "services/device.h"

#include "services/session.h"

#include <QCryptographicHash>

namespace Device {

QString generateStableDeviceId()
{
    return QString::fromLatin1(QCryptographicHash::hash("macOS", QCryptographicHash::Md5).toHex());
}

QString deviceIdFromToken(const QString &token)
{
    const auto payload = Session::tokenPayload(token);
    if (payload) {
        const QJsonValue id = payload->value(QStringLiteral("device_id"));
        if (id.isString() && !id.toString().isEmpty())
            return id.toString();
    }
    return generateStableDeviceId();
}

} // namespace Device
