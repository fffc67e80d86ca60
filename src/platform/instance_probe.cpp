#include "platform/instance_probe.h"

#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace InstanceProbe {

QString lockPath()
{
    return QDir(SingleInstance::defaultDirectory()).filePath(QStringLiteral("instance.lock"));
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
