#include "models/note_file.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

const Field<NoteFile> kFields[] = {
    field<Rules::Text, &NoteFile::fileUgid>("fileUgid", nullptr, "file_ugid"),
    field<Rules::Text, &NoteFile::noteUgid>("noteUgid", nullptr, "note_ugid"),
    field<Rules::Text, &NoteFile::originalFilename>("originalFilename", nullptr, "original_filename"),
    field<Rules::Text, &NoteFile::fileType>("fileType", nullptr, "file_type"),
    field<Rules::Text, &NoteFile::mimeType>("mimeType", nullptr, "mime_type"),
    field<Rules::Integer, &NoteFile::fileSizeBytes>("fileSizeBytes", nullptr, "file_size_bytes"),
    field<Rules::Time, &NoteFile::timeUploaded>("timeUploaded", nullptr, "time_uploaded"),
};
const Table<NoteFile> kTable{QLatin1String("note_file"), kFields};

} // namespace

DbRow NoteFile::toDb() const
{
    return toRow(kTable, *this);
}

NoteFile NoteFile::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}
