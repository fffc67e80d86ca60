/*
 * Turns an issued token into a stored and active session, and copies the user's profile into the
 * preferences. save() lets failures through to its caller, while fetchAndSaveUserInfo() keeps them
 * to itself.
 */
#include "services/sign_in/sign_in_session.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "services/device.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QStringList>

namespace SignInSession {

QCoro::Task<QString> save(QString token)
{
    const QString deviceId = Device::deviceIdFromToken(token);
    co_await SecureStorageService::saveCredentials(deviceId, token);
    // Reached only after the store succeeded; if it throws, the session stays as it was.
    Session::set(token, deviceId);
    co_return deviceId;
}

void storeUserInfo(const QJsonObject &data)
{
    static const QList<QPair<QString, QString>> fields{
        {QStringLiteral("email"), QStringLiteral("user_email")},
        {QStringLiteral("username"), QStringLiteral("username")},
        {QStringLiteral("location"), QStringLiteral("user_location")},
    };
    for (const auto &[member, key] : fields) {
        const QJsonValue value = data.value(member);
        // A missing member counts as not a text. With an email but no username, only "user_email"
        // is written, even if a location follows.
        if (!value.isString())
            return;
        Preferences::instance().setString(key, value.toString());
    }
}

QCoro::Task<> fetchAndSaveUserInfo(QString tag)
{
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/authentication/user-info"));
        storeUserInfo(reply.value(QStringLiteral("data")).toObject());
    } catch (...) {
        // Catching everything lets the splash start this without awaiting it.
        Diag::line(tag + QStringLiteral("user info not saved: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace SignInSession
