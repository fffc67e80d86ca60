#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A notebook folder, mirrored in the table `note_folder`.
struct NoteFolder {
    static inline const QString kDefaultColor = QStringLiteral("#6366f1");

    QString folderUgid;
    QString folderName;
    QString folderColor = kDefaultColor;
    qint64 notesCount = 0;
    std::optional<QDateTime> timeCreated;

    DbRow toDb() const;
    static NoteFolder fromDb(const DbRow &row);
};
