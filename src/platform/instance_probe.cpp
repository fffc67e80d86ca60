#include "platform/instance_probe.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace InstanceProbe {

QString lockPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("tavora/instance.lock"));
}

bool anotherInstanceRuns()
{
    QLockFile lock(lockPath());
    if (!QFileInfo::exists(QFileInfo(lockPath()).absolutePath()))
        return false;
    // Taken and given back at once: only a live holder makes it fail (a dead one's is stale).
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace InstanceProbe
