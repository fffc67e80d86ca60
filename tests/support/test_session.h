#pragma once

#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "support/session_token.h"

#include <QString>

// The signed-in learner of the tests and of the programs they start: a session token shaped
// like the server's, a device, and the account recorded as the owner of the local data.
namespace TestSession {

inline const QString kAccount = QStringLiteral("acct-1");
inline const QString kDeviceId = QStringLiteral("device-1");

inline QString token(const QString &account = kAccount)
{
    return TestToken::forAccount(account);
}

// Signs `account` in on kDeviceId; `owner` is recorded as the owner of the local data.
inline void signIn(const QString &account = kAccount, const QString &owner = kAccount)
{
    Session::set(token(account), kDeviceId);
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, owner);
}

// Points the app at the server at `baseUrl` and signs kAccount in.
inline void signInAt(const QString &baseUrl)
{
    AppConfig::overrideValue(QStringLiteral("base_url"), baseUrl);
    signIn();
}

} // namespace TestSession
