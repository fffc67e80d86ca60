#pragma once

#include "models/db_row.h"

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One deck folder as the server keeps it, mirrored in the table `folder`.
struct Folder {
    static inline const QString kDefaultColor = QStringLiteral("#6366f1");

    QString folderUgid;
    QString folderName;
    QString folderColor = kDefaultColor;
    qint64 boxesCount = 0;
    std::optional<QDateTime> timeCreated;

    static Folder fromJson(const QJsonObject &item);
    // The folders of a server list that read strictly (RecordFields::strictRecords): one
    // without its identifier, or repeating one, is left out with a line under `tag`.
    static QList<Folder> listFromJson(const QJsonArray &list, const QString &tag);
    // A stored row: like an item, except that its count is the stored integer.
    static Folder fromDb(const DbRow &row);
    DbRow toDb() const;
    QJsonObject toJson() const;
    Folder copyWith(const QString &color, const QString &name) const;

    // The colour its text names; #6366F1 when the text is not a colour.
    QColor color() const;

    bool operator==(const Folder &other) const = default;
};

// The folder colours: the palette the folder sheet offers, and the text a colour is sent as.
namespace FolderColors {

inline const QColor kDefault{0xFF6366F1};

// The ten colours offered, in their order; the first is a new folder's.
const QList<QColor> &palette();

// "#" and the six lower-case hexadecimal digits of the colour's red, green and blue.
QString colorToHex(const QColor &color);

} // namespace FolderColors
