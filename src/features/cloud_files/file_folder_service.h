#pragma once

#include "features/pdf_editor/pdf_annotation.h"
#include "models/cloud_file.h"
#include "models/file_folder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The cloud drive's server operations. JSON requests go through the REST client (never
// silent, so a failure also shows its toast); uploads and content replacement are multipart
// requests of their own with the session's headers and a 300-second limit. Failures are
// ApiException: with a status when the server refused, without one when no usable reply came.
class FileFolderService
{
public:
    static constexpr qint64 kUploadTimeoutMs = 300'000;

    using Progress = std::function<void(const QString &)>;

    // Stand in until the cloud drive lands: no folders and no files.
    // The server's folders into the local table; the local table when the server fails.
    static QCoro::Task<QList<FileFolder>> getFolders();
    // Every folder's files into the local table, reporting "Syncing folder i/n".
    static QCoro::Task<> syncAllFiles(Progress onProgress);

    static QCoro::Task<std::optional<FileFolder>> createFolder(QString name, QString color,
                                                               std::optional<QString> parentUgid);
    static QCoro::Task<bool> updateFolder(QString folderUgid, QString name, QString color);
    static QCoro::Task<bool> moveFolder(QString folderUgid, std::optional<QString> parentUgid);
    static QCoro::Task<bool> deleteFolder(QString folderUgid);

    // Answers the uploaded files (also written to the local table). A name that says nothing
    // of the file's kind gains the extension its content shows; each part's type follows it.
    static QCoro::Task<QList<CloudFile>> uploadFiles(QStringList files, std::optional<QStringList> filenames = std::nullopt,
                                                     std::optional<QString> folderUgid = std::nullopt,
                                                     std::function<void(double)> onProgress = {});
    static QCoro::Task<bool> renameFile(QString fileUgid, QString newName, QString source);
    static QCoro::Task<bool> moveFile(QString fileUgid, std::optional<QString> folderUgid, QString source);
    static QCoro::Task<bool> deleteFile(QString fileUgid);
    static QCoro::Task<> updateFileContent(QString fileUgid, QString filePath);
    static QCoro::Task<bool> saveAnnotations(QString fileUgid, QList<PdfAnnotation> annotations);

    // A changing request succeeded: its message contains "success" in any case, or its
    // status is "success".
    static bool _ok(const QJsonObject &reply);
};
