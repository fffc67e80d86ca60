#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A source file of a note, mirrored in the table `note_file`.
struct NoteFile {
    QString fileUgid;
    QString noteUgid;
    QString originalFilename;
    QString fileType;
    QString mimeType;
    qint64 fileSizeBytes = 0;
    std::optional<QDateTime> timeUploaded;

    DbRow toDb() const;
    static NoteFile fromDb(const DbRow &row);
};
