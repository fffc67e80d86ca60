#include "models/cloud_file.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

const Field<CloudFile> kFields[] = {
    strict(field<Rules::Text, &CloudFile::fileUgid>("fileUgid", "file_ugid", "file_ugid"), Strict::key),
    field<Rules::Text, &CloudFile::originalFilename>("originalFilename", "original_filename", "original_filename"),
    field<Rules::Integer, &CloudFile::fileSizeBytes>("fileSizeBytes", "file_size_bytes", "file_size_bytes"),
    field<Rules::Text, &CloudFile::fileType>("fileType", "file_type", "file_type"),
    field<Rules::Text, &CloudFile::mimeType>("mimeType", "mime_type", "mime_type"),
    field<Rules::Time, &CloudFile::timeUploaded>("timeUploaded", "time_uploaded", "time_uploaded"),
    field<Rules::Text, &CloudFile::source>("source", "source", "source"),
    strict(field<Rules::OptionalText, &CloudFile::folderUgid>("folderUgid", "folder_ugid", "folder_ugid"), Strict::scalar),
    field<Rules::OptionalText, &CloudFile::pendingOp>("pendingOp", nullptr, "pending_op"),
};
const Table<CloudFile> kTable{QLatin1String("cloud_file"), kFields};

} // namespace

DbRow CloudFile::toDb() const
{
    return toRow(kTable, *this);
}

CloudFile CloudFile::fromJson(const QJsonObject &json)
{
    return RecordFields::fromJson(kTable, json);
}

QList<CloudFile> CloudFile::listFromJson(const QJsonArray &list, const QString &tag)
{
    return strictFromJson(kTable, list, tag, QStringLiteral("cloud file record"));
}

CloudFile CloudFile::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}
