#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A folder of the learner's cloud drive, mirrored in the table `file_folder`.
struct FileFolder {
    static inline const QString kDefaultColor = QStringLiteral("#6366f1");

    QString folderUgid;
    QString folderName;
    QString folderColor = kDefaultColor;
    std::optional<QString> parentFolderUgid; // none at the top level
    qint64 filesCount = 0;
    qint64 childFolderCount = 0;
    std::optional<QDateTime> timeCreated;
    std::optional<QString> pendingOp;

    DbRow toDb() const;
    // One object of a server reply; `pendingOp` is none.
    static FileFolder fromJson(const QJsonObject &json);
    // The records of a server list that read strictly (RecordFields::strictRecords); the
    // others are left out with a line under `tag`.
    static QList<FileFolder> listFromJson(const QJsonArray &list, const QString &tag);
    static FileFolder fromDb(const DbRow &row);
};
