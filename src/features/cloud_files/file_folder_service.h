#pragma once

#include "features/cloud_files/storage_info.h"
#include "features/pdf_editor/pdf_annotation.h"
#include "models/cloud_file.h"
#include "models/file_folder.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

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

    static constexpr qint64 kStallMs = 60'000;
    static constexpr qint64 kTempHeadTimeoutMs = 120'000;
    // The most of a download body held in memory at once.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // The server's folders with the changes still queued made on them (QueuedOverlay), also
    // written to the local table: the rows it no longer lists go, except those a queued
    // operation is about. When the server cannot be read, the table.
    static QCoro::Task<QList<FileFolder>> getFolders();
    // One folder's files (the top level without one), reconciled the same way: what the folder
    // holds once the queued changes are made.
    static QCoro::Task<QList<CloudFile>> getFiles(std::optional<QString> folderUgid = std::nullopt);
    // Every folder's files into the local table, reporting "Syncing folder i/n".
    static QCoro::Task<> syncAllFiles(Progress onProgress);
    // None when the server gives none or fails.
    static QCoro::Task<std::optional<StorageInfo>> getStorageInfo();

    static QUrl getFileProxyUrl(const QString &fileUgid);
    // GETs `uri` with the session's headers into `filePath` as the body arrives, holding at
    // most kReadBufferBytes of it. The head must come within `headTimeoutMs` and the body may
    // not stall for kStallMs. Answers the status; a status outside 2xx leaves the file alone.
    // A failed transfer deletes what it wrote. The file is made anew, never through a link.
    static QCoro::Task<int> streamToFile(QUrl uri, QString filePath, qint64 headTimeoutMs);
    // The file in "tavo_dl" of the app's private temporary folder, or none.
    static QCoro::Task<std::optional<QString>> downloadToTemp(QString fileUgid, QString name, bool previewPdf = false);
    static QString tempDownloadDir();

    // Raises the not-sent failure for an identifier that names nothing: empty, "." or "..",
    // or holding a control character.
    static QString checkedId(const QString &identifier);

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
    // The server's annotations of the file; failures pass on.
    static QCoro::Task<QList<PdfAnnotation>> getAnnotations(QString fileUgid);
    // The file's content as text, none on a refusal, a failure or after 15 seconds.
    static QCoro::Task<std::optional<QString>> getFileContent(QString fileUgid);
    static constexpr qint64 kContentTimeoutMs = 15'000;
    // A body as text: in the charset the content type names when known, else UTF-8, and
    // Latin-1 only when the body is not valid UTF-8.
    static QString _decodeText(const QByteArray &body, const QByteArray &contentType);

    // A changing request succeeded: its message holds the word "success" (or one beginning
    // with it, in any case), or its status is "success".
    static bool _ok(const QJsonObject &reply);
};
