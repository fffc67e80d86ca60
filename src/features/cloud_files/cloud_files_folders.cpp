// The drive's folder operations, moving several files and making a text file.
#include "features/cloud_files/cloud_files.h"

QCoro::Task<std::optional<FileFolder>> CloudFilesProvider::createFolder(QString, QString) { co_return std::nullopt; }
QCoro::Task<bool> CloudFilesProvider::updateFolder(QString, QString, QString) { co_return false; }
QCoro::Task<bool> CloudFilesProvider::moveFolder(QString, std::optional<QString>) { co_return false; }
QCoro::Task<bool> CloudFilesProvider::deleteFolder(QString) { co_return false; }
QCoro::Task<int> CloudFilesProvider::moveFiles(QStringList, std::optional<QString>) { co_return 0; }
QCoro::Task<> CloudFilesProvider::createTextFile(QString, QString) { co_return; }
