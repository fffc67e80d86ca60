#include "features/cloud_files/private_temp_folder.h"

#include "platform/directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace PrivateTempFolder {

QString make(const QString &prefix)
{
    const QString base = Directories::temporary();
    if (!Directories::ensure(base))
        return {};
    // mkdtemp underneath: a fresh name, created by us alone, readable by us alone.
    QTemporaryDir dir(base + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        return {};
    dir.setAutoRemove(false);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

void remove(const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    // Only a real folder directly under the private base is ours to remove.
    if (info.isSymLink() || !info.isDir() || QFileInfo(info.absolutePath()).canonicalFilePath() != QFileInfo(Directories::temporary()).canonicalFilePath())
        return;
    QDir(folder).removeRecursively();
}

} // namespace PrivateTempFolder
