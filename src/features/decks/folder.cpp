/*
 * Converts a folder between the server's JSON, the local row and the record in memory, and its
 * colour between hex text and QColor. Both readers share readCommon and differ only in how they
 * take the deck count. The colour stays the text it came as and is parsed only when color() is
 * asked.
 */
#include "features/decks/folder.h"

#include "models/json_read.h"
#include "utils/iso_time.h"

#include <QJsonValue>

namespace {

QString textOr(const QJsonValue &value, const QString &fallback)
{
    // The fallback covers only a missing or null value; an empty text that was sent stays empty.
    if (value.isUndefined() || value.isNull())
        return fallback;
    return JsonRead::textOrEmpty(value);
}

Folder readCommon(const QJsonObject &item)
{
    Folder f;
    f.folderUgid = textOr(item.value(QStringLiteral("folder_ugid")), QString());
    f.folderName = textOr(item.value(QStringLiteral("folder_name")), QString());
    f.folderColor = textOr(item.value(QStringLiteral("folder_color")), QStringLiteral("#6366f1"));
    const QJsonValue created = item.value(QStringLiteral("time_created"));
    // Without a text the time stays unset, which toJson writes as null, so an unset time survives
    // the round trip.
    if (created.isString())
        f.timeCreated = IsoTime::parse(created.toString());
    return f;
}

} // namespace

Folder Folder::fromJson(const QJsonObject &item)
{
    Folder f = readCommon(item);
    // The server's count as a whole number, whether it came as a number or a text.
    const QString count = textOr(item.value(QStringLiteral("boxes_count")), QStringLiteral("0"));
    bool ok = false;
    const qint64 parsed = count.toLongLong(&ok);
    // A text that is not a whole number, such as "3.5", counts as 0.
    f.boxesCount = ok ? parsed : 0;
    return f;
}

Folder Folder::fromRow(const QJsonObject &row)
{
    Folder f = readCommon(row);
    f.boxesCount = JsonRead::integer(row.value(QStringLiteral("boxes_count")));
    return f;
}

QJsonObject Folder::toJson() const
{
    return QJsonObject{
        {QStringLiteral("folder_ugid"), folderUgid},
        {QStringLiteral("folder_name"), folderName},
        {QStringLiteral("folder_color"), folderColor},
        {QStringLiteral("boxes_count"), boxesCount},
        {QStringLiteral("time_created"), timeCreated ? QJsonValue(IsoTime::format(*timeCreated)) : QJsonValue(QJsonValue::Null)},
    };
}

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
    // Six digits get an opaque alpha in front: "#6366f1" becomes "FF6366f1". Eight digits are read
    // as alpha, red, green, blue.
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    // Any other length of digits is not a colour the palette can give: the default then.
    if (hex.size() != 8)
        return FolderColors::kDefault;
    bool ok = false;
    const uint argb = hex.toUInt(&ok, 16);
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
    // The mask drops the alpha, and the padding keeps leading zeros: 0xFF06B6D4 gives "#06b6d4".
    // Without it five digits would be left, which Folder::color() answers with the default colour.
    return QStringLiteral("#%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

} // namespace FolderColors
