// Exports of cached files and folder trees for dragging out of the app.
#include "features/cloud_files/cloud_file_cache_service.h"

QCoro::Task<bool> CloudFileCacheService::isFolderFullyCached(QString) { co_return false; }
QCoro::Task<std::optional<QString>> CloudFileCacheService::exportFolderTree(FileFolder) { co_return std::nullopt; }
QCoro::Task<std::optional<QString>> CloudFileCacheService::writeFolderTree(FileFolder, QList<CloudFile>, QList<FileFolder>, QString)
{
    co_return std::nullopt;
}
QCoro::Task<std::optional<QString>> CloudFileCacheService::exportFile(CloudFile, std::optional<QString>) { co_return std::nullopt; }
QCoro::Task<> CloudFileCacheService::pruneDragExports() { co_return; }
