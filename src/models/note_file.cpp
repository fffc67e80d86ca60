#include "models/note_file.h"

DbRow NoteFile::toDb() const
{
    return {
        {QStringLiteral("file_ugid"), fileUgid},
        {QStringLiteral("note_ugid"), noteUgid},
        {QStringLiteral("original_filename"), originalFilename},
        {QStringLiteral("file_type"), fileType},
        {QStringLiteral("mime_type"), mimeType},
        {QStringLiteral("file_size_bytes"), fileSizeBytes},
        {QStringLiteral("time_uploaded"), DbRowWrite::time(timeUploaded)},
    };
}

NoteFile NoteFile::fromDb(const DbRow &row)
{
    NoteFile f;
    f.fileUgid = DbRowRead::text(row, QStringLiteral("file_ugid"));
    f.noteUgid = DbRowRead::text(row, QStringLiteral("note_ugid"));
    f.originalFilename = DbRowRead::text(row, QStringLiteral("original_filename"));
    f.fileType = DbRowRead::text(row, QStringLiteral("file_type"));
    f.mimeType = DbRowRead::text(row, QStringLiteral("mime_type"));
    f.fileSizeBytes = DbRowRead::integer(row, QStringLiteral("file_size_bytes"));
    f.timeUploaded = DbRowRead::time(row, QStringLiteral("time_uploaded"));
    return f;
}
