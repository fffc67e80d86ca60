#pragma once

#include "models/file_folder.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// Stands in for the cloud drive's server facade until the cloud drive arrives: no folders and
// no files.
class FileFolderService
{
public:
    using Progress = std::function<void(const QString &)>;

    // The server's folders into the local table; the local table when the server fails.
    static QCoro::Task<QList<FileFolder>> getFolders();
    // Every folder's files into the local table, reporting "Syncing folder i/n".
    static QCoro::Task<> syncAllFiles(Progress onProgress);
};
