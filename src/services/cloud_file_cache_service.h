#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// Stands in for the cloud-file cache until the cloud drive arrives: nothing to mirror.
class CloudFileCacheService
{
public:
    using Progress = std::function<void(const QString &)>;

    // Mirrors every server file into the cache, reporting "Downloading file i/n".
    static QCoro::Task<> syncAll(Progress onProgress = {});
};
