/*
 * Resolves the app's folders and creates each one when it is asked for, so callers need no setup
 * step. The path is returned even when the folder could not be made; only ensure() reports that.
 */
#include "platform/directories.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Directories {

bool ensure(const QString &dir)
{
    return QDir().mkpath(dir);
}

QString appSupport()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ensure(dir);
    return dir;
}

QString documents()
{
    const QString dir = QDir(appSupport()).filePath(QStringLiteral("documents"));
    ensure(dir);
    return dir;
}

QString temporary()
{
    const QString dir = QDir(appSupport()).filePath(QStringLiteral("tmp"));
    ensure(dir);
    // Set on each call, so a folder that already exists with wider permissions is narrowed too.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

QString config()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ensure(dir);
    return dir;
}

QString cache()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tavora");
    ensure(dir);
    return dir;
}

} // namespace Directories
