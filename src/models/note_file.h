#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A source of a note (an uploaded file, a copied cloud file or a video link), mirrored in
// the table `note_file`.
struct NoteFile {
    QString fileUgid;
    QString noteUgid;
    QString originalFilename;
    QString fileType;
    QString mimeType;
    qint64 fileSizeBytes = 0;
    std::optional<QDateTime> timeUploaded;

    // A server file object; callers set `note_ugid` first, since the server's need not hold it.
    static NoteFile fromJson(const QJsonObject &json);
    // The files of a server list, each given `noteUgid`, that read strictly: one without its
    // identifier, or repeating one, is left out with a line under `tag`.
    static QList<NoteFile> listFromJson(const QJsonArray &list, const QString &noteUgid, const QString &tag);
    DbRow toDb() const;
    static NoteFile fromDb(const DbRow &row);

    // "512 B", "2 KB", "1.5 MB"; the empty text for 0.
    QString fileSizeFormatted() const;

    bool operator==(const NoteFile &other) const = default;
};
