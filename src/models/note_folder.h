#pragma once

#include "models/db_row.h"

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A notebook folder, mirrored in the table `note_folder`.
struct NoteFolder {
    static inline const QString kDefaultColor = QStringLiteral("#6366f1");
    static inline const QColor kFallbackColor{0xFF6366F1};

    QString folderUgid;
    QString folderName;
    QString folderColor = kDefaultColor;
    qint64 notesCount = 0;
    std::optional<QDateTime> timeCreated;

    static NoteFolder fromJson(const QJsonObject &json);
    // The folders of a server list that read strictly: one without its identifier, or
    // repeating one, is left out with a line under `tag`.
    static QList<NoteFolder> listFromJson(const QJsonArray &list, const QString &tag);
    DbRow toDb() const;
    static NoteFolder fromDb(const DbRow &row);

    NoteFolder copyWith(const QString &folderName, const QString &folderColor) const;

    // The colour `folderColor` names: "#" dropped, six digits given an opaque alpha, the rest
    // read as one hexadecimal ARGB number; indigo when that fails.
    QColor color() const;

    bool operator==(const NoteFolder &other) const = default;
};
