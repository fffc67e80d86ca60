#include "models/cloud_file.h"

#include "models/json_read.h"

DbRow CloudFile::toDb() const
{
    return {
        {QStringLiteral("file_ugid"), fileUgid},
        {QStringLiteral("original_filename"), originalFilename},
        {QStringLiteral("file_size_bytes"), fileSizeBytes},
        {QStringLiteral("file_type"), fileType},
        {QStringLiteral("mime_type"), mimeType},
        {QStringLiteral("time_uploaded"), DbRowWrite::time(timeUploaded)},
        {QStringLiteral("source"), source},
        {QStringLiteral("folder_ugid"), DbRowWrite::optionalText(folderUgid)},
        {QStringLiteral("pending_op"), DbRowWrite::optionalText(pendingOp)},
    };
}

CloudFile CloudFile::fromDb(const DbRow &row)
{
    CloudFile f;
    f.fileUgid = DbRowRead::text(row, QStringLiteral("file_ugid"));
    f.originalFilename = DbRowRead::text(row, QStringLiteral("original_filename"));
    f.fileSizeBytes = DbRowRead::integer(row, QStringLiteral("file_size_bytes"));
    f.fileType = DbRowRead::text(row, QStringLiteral("file_type"));
    f.mimeType = DbRowRead::text(row, QStringLiteral("mime_type"));
    f.timeUploaded = DbRowRead::time(row, QStringLiteral("time_uploaded"));
    f.source = DbRowRead::text(row, QStringLiteral("source"));
    f.folderUgid = DbRowRead::optionalText(row, QStringLiteral("folder_ugid"));
    f.pendingOp = DbRowRead::optionalText(row, QStringLiteral("pending_op"));
    return f;
}

CloudFile CloudFile::fromJson(const QJsonObject &json)
{
    CloudFile f;
    f.fileUgid = JsonRead::text(json, QStringLiteral("file_ugid"));
    f.originalFilename = JsonRead::text(json, QStringLiteral("original_filename"));
    f.fileSizeBytes = JsonRead::wholeNumber(json, QStringLiteral("file_size_bytes"));
    f.fileType = JsonRead::text(json, QStringLiteral("file_type"));
    f.mimeType = JsonRead::text(json, QStringLiteral("mime_type"));
    f.timeUploaded = JsonRead::time(json, QStringLiteral("time_uploaded"));
    f.source = JsonRead::text(json, QStringLiteral("source"));
    f.folderUgid = JsonRead::optionalText(json, QStringLiteral("folder_ugid"));
    return f;
}
