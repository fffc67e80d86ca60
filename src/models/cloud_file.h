#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A file of the learner's cloud drive, mirrored in the table `cloud_file`.
struct CloudFile {
    QString fileUgid;
    QString originalFilename;
    qint64 fileSizeBytes = 0;
    QString fileType;
    QString mimeType;
    std::optional<QDateTime> timeUploaded;
    QString source;
    std::optional<QString> folderUgid; // none at the top level
    std::optional<QString> pendingOp;  // a queued operation not yet confirmed
    // The server's conversion of a video or a document's PDF: "processing", "ready" or
    // "failed". Not stored: none when read from the table.
    std::optional<QString> transcodeStatus;

    // "pdf", "audio", "video", "image", "text", "doc", "slides", "sheet", "archive", else the
    // lower-cased type itself.
    QString fileCategory() const { return categoryOf(fileType); }
    // Shown through the PDF the server makes of it.
    bool usesDocPreview() const;
    static QString categoryOf(const QString &fileType);

    DbRow toDb() const;
    // One object of a server reply; `pendingOp` is none.
    static CloudFile fromJson(const QJsonObject &json);
    // The records of a server list that read strictly (RecordFields::strictRecords); the
    // others are left out with a line under `tag`.
    static QList<CloudFile> listFromJson(const QJsonArray &list, const QString &tag);
    // Raises StorageException when the stored size is not an integer.
    static CloudFile fromDb(const DbRow &row);
};
