/*
 * Converts the sources of a note between server JSON, rows and structs through one field table,
 * and words a file size for display. The list reader first stamps the owning note's identifier on
 * each object, then hands the list to the strict reader, which drops broken or repeated records.
 */
#include "models/note_file.h"

#include "models/record_fields.h"

#include <cmath>

namespace {

using namespace RecordFields;

const Field<NoteFile> kFields[] = {
    strict(field<Rules::Text, &NoteFile::fileUgid>("fileUgid", "file_ugid", "file_ugid"), Strict::key),
    field<Rules::Text, &NoteFile::noteUgid>("noteUgid", "note_ugid", "note_ugid"),
    field<Rules::Text, &NoteFile::originalFilename>("originalFilename", "original_filename", "original_filename"),
    field<Rules::Text, &NoteFile::fileType>("fileType", "file_type", "file_type"),
    field<Rules::Text, &NoteFile::mimeType>("mimeType", "mime_type", "mime_type"),
    field<Rules::LiteralInteger, &NoteFile::fileSizeBytes>("fileSizeBytes", "file_size_bytes", "file_size_bytes"),
    field<Rules::Time, &NoteFile::timeUploaded>("timeUploaded", "time_uploaded", "time_uploaded"),
};
const Table<NoteFile> kTable{QLatin1String("note_file"), kFields};

} // namespace

NoteFile NoteFile::fromJson(const QJsonObject &json)
{
    return RecordFields::fromJson(kTable, json);
}

QList<NoteFile> NoteFile::listFromJson(const QJsonArray &list, const QString &noteUgid, const QString &tag)
{
    QJsonArray owned;
    for (const QJsonValue &item : list) {
        if (!item.isObject()) {
            // An item that is not an object still goes along, so the strict reader logs it and the
            // positions in its log lines match the server's list.
            owned.append(item);
            continue;
        }
        QJsonObject file = item.toObject();
        // Replaces any note_ugid the server sent, so the files of one list share the caller's
        // note.
        file.insert(QStringLiteral("note_ugid"), noteUgid);
        owned.append(file);
    }
    return strictFromJson(kTable, owned, tag, QStringLiteral("note file record"));
}

DbRow NoteFile::toDb() const
{
    return toRow(kTable, *this);
}

NoteFile NoteFile::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}

QString NoteFile::fileSizeFormatted() const
{
    const qint64 bytes = fileSizeBytes;
    if (bytes == 0)
        return QString();
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // KB are rounded to whole numbers and MB to one decimal: 1536 bytes give 1.5, shown as "2 KB",
    // and 1572864 give "1.5 MB".
    if (bytes < 1048576)
        return QString::number(std::llround(double(bytes) / 1024.0)) + QStringLiteral(" KB");
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}
