/*
 * Carries a deck folder between server JSON, its table row and the struct, and its colour between
 * text and QColor. Reading and the row go through kTable, but toJson is written by hand, so a new
 * field must be added in both places to be sent as well. A colour stays text in the struct and is
 * parsed at each call of color(), which falls back to the default on bad text.
 */
#include "models/folder.h"

#include "models/record_fields.h"
#include "utils/iso_time.h"

namespace {

using namespace RecordFields;

const Field<Folder> kFields[] = {
    strict(field<Rules::Text, &Folder::folderUgid>("folderUgid", "folder_ugid", "folder_ugid"), Strict::key),
    field<Rules::Text, &Folder::folderName>("folderName", "folder_name", "folder_name"),
    field<Rules::Text, &Folder::folderColor>("folderColor", "folder_color", "folder_color"),
    field<Rules::Integer, &Folder::boxesCount>("boxesCount", "boxes_count", "boxes_count"),
    field<Rules::Time, &Folder::timeCreated>("timeCreated", "time_created", "time_created"),
};
const Table<Folder> kTable{QLatin1String("folder"), kFields};

} // namespace

Folder Folder::fromJson(const QJsonObject &item)
{
    return RecordFields::fromJson(kTable, item);
}

QList<Folder> Folder::listFromJson(const QJsonArray &list, const QString &tag)
{
    return strictFromJson(kTable, list, tag, QStringLiteral("folder record"));
}

Folder Folder::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}

DbRow Folder::toDb() const
{
    return toRow(kTable, *this);
}

QJsonObject Folder::toJson() const
{
    // A folder without a time still has the time_created key, with a JSON null.
    return QJsonObject{
        {QStringLiteral("folder_ugid"), folderUgid},
        {QStringLiteral("folder_name"), folderName},
        {QStringLiteral("folder_color"), folderColor},
        {QStringLiteral("boxes_count"), boxesCount},
        {QStringLiteral("time_created"), timeCreated ? QJsonValue(IsoTime::format(*timeCreated)) : QJsonValue(QJsonValue::Null)},
    };
}

// The colour comes before the name and both are texts, so swapped arguments still compile.
Folder Folder::copyWith(const QString &color, const QString &name) const
{
    Folder f = *this;
    f.folderColor = color;
    f.folderName = name;
    return f;
}

QColor Folder::color() const
{
    QString hex = folderColor;
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    // Six digits lack an alpha, so an opaque one goes in front: "#6366f1" is read as 0xFF6366F1.
    // Eight digits bring their own alpha first.
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    // Any other length of digits is not a colour the palette can give: the default then.
    if (hex.size() != 8)
        return FolderColors::kDefault;
    bool ok = false;
    const uint argb = hex.toUInt(&ok, 16);
    // fromRgba keeps the alpha, which the QColor constructor taking a QRgb would ignore.
    return ok ? QColor::fromRgba(argb) : FolderColors::kDefault;
}

namespace FolderColors {

const QList<QColor> &palette()
{
    static const QList<QColor> colors{
        QColor(0xFF6366F1), QColor(0xFF8B5CF6), QColor(0xFFEC4899), QColor(0xFFEF4444), QColor(0xFFF97316),
        QColor(0xFFEAB308), QColor(0xFF22C55E), QColor(0xFF14B8A6), QColor(0xFF06B6D4), QColor(0xFF3B82F6),
    };
    return colors;
}

QString colorToHex(const QColor &color)
{
    // The mask drops the alpha, and the zero fill keeps leading zeros: red 0, green 10, blue 255
    // gives "#000aff".
    return QStringLiteral("#%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

} // namespace FolderColors
