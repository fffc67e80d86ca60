#include "features/cloud_files/file_folder_service.h"

#include "services/api.h"
#include "services/database.h"
#include "services/rest_deadlines.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "utils/reply_wait.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[FileFolderService] ");

QString filePath(const QString &fileUgid, const char *suffix = "")
{
    return QStringLiteral("/v1/file-folder/files/") + ApiService::pathSegment(fileUgid) + QLatin1String(suffix);
}

QString folderPath(const QString &folderUgid)
{
    return QStringLiteral("/v1/file-folder/") + ApiService::pathSegment(folderUgid);
}

// Runs a JSON request; a failure is logged with `what` and raised again.
QCoro::Task<QJsonObject> logged(const char *what, QString path, std::optional<QJsonValue> body, QString method)
{
    try {
        co_return co_await ApiService::get(path, body, method);
    } catch (...) {
        Diag::line(kTag + QLatin1String(what) + Detached::describe(std::current_exception()));
        throw;
    }
}

QJsonValue optionalId(const std::optional<QString> &id)
{
    return id ? QJsonValue(*id) : QJsonValue(QJsonValue::Null);
}

struct DirectReply {
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
};

QHttpPart filePart(QFile *file, const char *name, const QString &uploadName, const QString &contentType)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + QByteArray(name) + "\"; filename=\""
                                                 + ApiService::dispositionName(uploadName) + "\"");
    part.setRawHeader("Content-Type", contentType.toUtf8());
    part.setBodyDevice(file);
    return part;
}

// Sends a multipart request of our own with the session's headers. The limit covers sending
// the body and receiving the head; a failure without a reply is the REST client's exception.
QCoro::Task<DirectReply> sendDirect(QByteArray verb, QString path, QHttpMultiPart *multi,
                                    std::function<void(double)> onProgress)
{
    OwnedReply reply(ApiService::network().sendCustomRequest(ApiService::sessionRequest(path, false), verb, multi));
    multi->setParent(reply.get());
    if (onProgress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [onProgress](qint64 sent, qint64 total) {
            if (total > 0)
                onProgress(std::clamp(static_cast<double>(sent) / static_cast<double>(total), 0.0, 1.0));
        });
    ReplyWait::Collected got = co_await ReplyWait::collect(reply.get(), FileFolderService::kUploadTimeoutMs,
                                                           RestDeadlines::maxBytesFor(path), true);
    if (got.tooLarge)
        ApiService::throwFailure(ApiFailure::invalidFormat);
    if (const std::optional<ApiFailure> failure = ApiService::failureOf(reply->error(), got.deadlineHit))
        ApiService::throwFailure(*failure);
    DirectReply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = std::move(got.body);
    out.retryAfter = reply->rawHeader("Retry-After");
    co_return out;
}

[[noreturn]] void refuse(const DirectReply &reply, const char *fallback)
{
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    const QJsonValue message = doc.isObject() ? doc.object().value(QStringLiteral("message")) : QJsonValue();
    const QString text = !message.isUndefined() && !message.isNull()
        ? message.toVariant().toString()
        : QLatin1String(fallback) + QString::number(reply.status) + QStringLiteral(")");
    ApiException refused(text, reply.status);
    refused.retryAfterMs = ApiService::retryAfterMs(reply.retryAfter);
    throw refused;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

QCoro::Task<QList<FileFolder>> FileFolderService::getFolders()
{
    co_return QList<FileFolder>();
}

QCoro::Task<> FileFolderService::syncAllFiles(Progress)
{
    co_return;
}

bool FileFolderService::_ok(const QJsonObject &reply)
{
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (message.isString() && message.toString().toLower().contains(QLatin1String("success")))
        return true;
    return reply.value(QStringLiteral("status")).toString() == QLatin1String("success");
}

QCoro::Task<std::optional<FileFolder>> FileFolderService::createFolder(QString name, QString color,
                                                                       std::optional<QString> parentUgid)
{
    QJsonObject body{{QStringLiteral("folderName"), name}, {QStringLiteral("folderColor"), color}};
    if (parentUgid)
        body.insert(QStringLiteral("parentFolderUgid"), *parentUgid);
    const QJsonObject reply = co_await logged("Error creating folder: ", QStringLiteral("/v1/file-folder"), body,
                                              QStringLiteral("POST"));
    const QJsonValue id = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("folder_ugid"));
    if (id.isUndefined() || id.isNull())
        co_return std::nullopt;
    FileFolder folder;
    folder.folderUgid = id.isString() ? id.toString() : id.toVariant().toString();
    folder.folderName = name;
    folder.folderColor = color;
    folder.parentFolderUgid = parentUgid;
    folder.timeCreated = Clock::instance().now();
    co_return folder;
}

QCoro::Task<bool> FileFolderService::updateFolder(QString folderUgid, QString name, QString color)
{
    const QJsonObject body{{QStringLiteral("folderName"), name}, {QStringLiteral("folderColor"), color}};
    co_return _ok(co_await logged("Error updating folder: ", folderPath(folderUgid), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::moveFolder(QString folderUgid, std::optional<QString> parentUgid)
{
    const QJsonObject body{{QStringLiteral("parentFolderUgid"), optionalId(parentUgid)}};
    co_return _ok(co_await logged("Error moving folder: ", folderPath(folderUgid), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::deleteFolder(QString folderUgid)
{
    const bool ok =
        _ok(co_await logged("Error deleting folder: ", folderPath(folderUgid), std::nullopt, QStringLiteral("DELETE")));
    if (ok)
        co_await DatabaseService::instance().deleteFileFolder(folderUgid);
    co_return ok;
}

QCoro::Task<QList<CloudFile>> FileFolderService::uploadFiles(QStringList files, std::optional<QStringList> filenames,
                                                             std::optional<QString> folderUgid,
                                                             std::function<void(double)> onProgress)
{
    try {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        std::unique_ptr<QHttpMultiPart> owned(multi);
        if (folderUgid) {
            QHttpPart field;
            field.setRawHeader("Content-Disposition", "form-data; name=\"folderUgid\"");
            field.setBody(folderUgid->toUtf8());
            multi->append(field);
        }
        for (qsizetype i = 0; i < files.size(); ++i) {
            const std::optional<QString> given =
                filenames && i < filenames->size() ? std::optional<QString>(filenames->at(i)) : std::nullopt;
            const QString name = co_await FileTypeUtil::resolveUploadName(files.at(i), given);
            auto *file = new QFile(files.at(i), multi);
            if (!file->open(QIODevice::ReadOnly))
                throw std::runtime_error(("file not readable: " + name).toStdString());
            multi->append(filePart(file, "files", name, FileTypeUtil::mimeForExt(FileTypeUtil::extOf(name).value_or(QString()))));
        }
        owned.release();
        const DirectReply reply = co_await sendDirect("POST", QStringLiteral("/v1/file-folder/files"), multi, onProgress);
        if (!isSuccess(reply.status))
            refuse(reply, "Upload failed (");
        const QJsonValue list = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data")).toObject().value(
            QStringLiteral("files"));
        const QList<CloudFile> out = CloudFile::listFromJson(list.toArray(), kTag);
        if (!out.isEmpty())
            co_await DatabaseService::instance().insertCloudFiles(out);
        co_return out;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error uploading files: ") + Detached::describe(std::current_exception()));
        throw;
    }
}

QCoro::Task<bool> FileFolderService::renameFile(QString fileUgid, QString newName, QString source)
{
    const QJsonObject body{{QStringLiteral("newFilename"), newName}, {QStringLiteral("source"), source}};
    co_return _ok(co_await logged("Error renaming file: ", filePath(fileUgid, "/rename"), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::moveFile(QString fileUgid, std::optional<QString> folderUgid, QString source)
{
    const QJsonObject body{{QStringLiteral("folderUgid"), optionalId(folderUgid)}, {QStringLiteral("source"), source}};
    co_return _ok(co_await logged("Error moving file: ", filePath(fileUgid, "/move"), body, QStringLiteral("PUT")));
}

QCoro::Task<bool> FileFolderService::deleteFile(QString fileUgid)
{
    const bool ok =
        _ok(co_await logged("Error deleting file: ", filePath(fileUgid), std::nullopt, QStringLiteral("DELETE")));
    if (ok)
        co_await DatabaseService::instance().deleteCloudFile(fileUgid);
    co_return ok;
}

QCoro::Task<> FileFolderService::updateFileContent(QString fileUgid, QString localPath)
{
    // The path first: a refused identifier fails before the body is made, so nothing is left over.
    const QString path = filePath(fileUgid, "/content");
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    std::unique_ptr<QHttpMultiPart> owned(multi);
    auto *file = new QFile(localPath, multi);
    if (!file->open(QIODevice::ReadOnly))
        throw std::runtime_error(("file not readable: " + QFileInfo(localPath).fileName()).toStdString());
    multi->append(filePart(file, "file", QFileInfo(localPath).fileName(), QStringLiteral("application/pdf")));
    owned.release();
    const DirectReply reply = co_await sendDirect("PUT", path, multi, nullptr);
    if (!isSuccess(reply.status))
        refuse(reply, "Content update failed (");
}

QCoro::Task<bool> FileFolderService::saveAnnotations(QString fileUgid, QList<PdfAnnotation> annotations)
{
    QJsonArray list;
    for (const PdfAnnotation &a : annotations)
        list.append(a.toJson());
    const QJsonObject body{{QStringLiteral("annotations"), list}};
    co_return _ok(co_await ApiService::get(filePath(fileUgid, "/annotations"), QJsonValue(body), QStringLiteral("PUT")));
}
