#pragma once

#include "platform/app_config.h"
#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/database.h"
#include "services/api.h"
#include "services/database_sql.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <SQLiteCpp/Statement.h>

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
    runTask(DatabaseService::instance().closeAndReset());
    TestEnv::resetAppFolders();
    AppConfig::overrideValue(QStringLiteral("base_url"), baseUrl);
}

// Closes the kept-alive connections, so a fake server stops at once instead of waiting for
// them to time out.
inline void closeConnections()
{
    ApiService::network().clearConnectionCache();
    TestEnv::pump();
}

inline QList<DbRow> query(const QString &sql)
{
    return runTask(DatabaseService::instance().run([sql](SQLite::Database &d) {
        SQLite::Statement s(d, DbSql::utf8(sql));
        return DbSql::rows(s);
    }));
}

inline void exec(const QString &sql)
{
    runTask(DatabaseService::instance().run([sql](SQLite::Database &d) { d.exec(DbSql::utf8(sql)); }));
}

inline QJsonObject json(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

inline QString inSupport(const QString &relative)
{
    return QDir(Directories::appSupport()).filePath(relative);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace QueueKit
