#pragma once

#include "platform/app_config.h"
#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "services/store_test_kit.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// What the queue tests share: a signed-in account that owns the local data, a fresh store,
// and plain SQL on the store's own handle.
namespace QueueKit {

inline const QString kAccount = QStringLiteral("acct-1");

// Signs `ugid` in; `owner` is recorded as the owner of the local data.
inline void signIn(const QString &ugid = kAccount, const QString &owner = kAccount)
{
    Session::set(TestToken::forAccount(ugid), QStringLiteral("device-1"));
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, owner);
}

inline void freshStore(const QString &baseUrl)
{
    StoreKit::resetStore();
    AppConfig::overrideValue(QStringLiteral("base_url"), baseUrl);
}

// Closes the kept-alive connections, so a fake server stops at once instead of waiting for
// them to time out.
inline void closeConnections()
{
    ApiService::network().clearConnectionCache();
    TestEnv::pump();
}

// Undoes signIn and freshStore's base URL, and closes the connections.
inline void signOut()
{
    Session::clear();
    AppConfig::resetOverrides();
    closeConnections();
}

using StoreKit::exec;
using StoreKit::query;
using StoreKit::writeFile;

inline QJsonObject json(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

inline QString inSupport(const QString &relative)
{
    return QDir(Directories::appSupport()).filePath(relative);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace QueueKit
