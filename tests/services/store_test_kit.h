#pragma once

#include "platform/directories.h"
#include "services/database.h"
#include "services/database/database_sql.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

// What the store tests share: a fresh store per test and plain SQL against the file.
namespace StoreKit {

inline DatabaseService &db()
{
    return DatabaseService::instance();
}

inline void resetStore()
{
    runTask(db().closeAndReset());
    TestEnv::resetAppFolders();
}

inline QString dbPath()
{
    return DatabaseService::databasePath();
}

// Runs SQL through the store's own handle.
inline QList<DbRow> query(const QString &sql)
{
    return runTask(db().run([sql](SQLite::Database &d) {
        SQLite::Statement s(d, DbSql::utf8(sql));
        return DbSql::rows(s);
    }));
}

inline void exec(const QString &sql)
{
    runTask(db().run([sql](SQLite::Database &d) { d.exec(DbSql::utf8(sql)); }));
}

inline qint64 count(const QString &table)
{
    return query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table).first().value(QStringLiteral("n")).toLongLong();
}

// Plain SQL on the file with a connection of the test's own (the store must be closed).
inline QList<DbRow> rawQuery(const QString &path, const QString &sql)
{
    SQLite::Database d(DbSql::utf8(path), SQLite::OPEN_READONLY);
    SQLite::Statement s(d, DbSql::utf8(sql));
    return DbSql::rows(s);
}

// The entries of the store's folder whose names begin with the store's file name.
inline QStringList storeFiles()
{
    return QDir(DatabaseService::_getDbPath())
        .entryList({QStringLiteral("tavora.db*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

inline QStringList setAsideCopies(const QString &tag)
{
    QStringList out;
    for (const QString &name : storeFiles())
        if (name.startsWith(QStringLiteral("tavora.db.") + tag + QLatin1Char('-')))
            out << name;
    return out;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace StoreKit
