/*
 * Both calls finish at once, with no folders and no progress reports.
 */
#include "services/file_folder_service.h"

QCoro::Task<QList<FileFolder>> FileFolderService::getFolders()
{
    co_return QList<FileFolder>();
}

QCoro::Task<> FileFolderService::syncAllFiles(Progress)
{
    co_return;
}
