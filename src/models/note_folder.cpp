/*
 * Carries notebook folders between server JSON, rows and structs through one field table, and
 * turns the stored colour text into a QColor. The text is stored as it came and is checked only
 * when color() is called, so an unreadable colour never costs the folder its record.
 */
#include "models/note_folder.h"

#include "models/record_fields.h"

#include <algorithm>

namespace {

using namespace RecordFields;

const Field<NoteFolder> kFields[] = {
    strict(field<Rules::Text, &NoteFolder::folderUgid>("folderUgid", "folder_ugid", "folder_ugid"), Strict::key),
    field<Rules::Text, &NoteFolder::folderName>("folderName", "folder_name", "folder_name"),
    field<Rules::Text, &NoteFolder::folderColor>("folderColor", "folder_color", "folder_color"),
    field<Rules::LiteralInteger, &NoteFolder::notesCount>("notesCount", "notes_count", "notes_count"),
    field<Rules::Time, &NoteFolder::timeCreated>("timeCreated", "time_created", "time_created"),
};
const Table<NoteFolder> kTable{QLatin1String("note_folder"), kFields};

} // namespace

NoteFolder NoteFolder::fromJson(const QJsonObject &json)
{
    return RecordFields::fromJson(kTable, json);
}

QList<NoteFolder> NoteFolder::listFromJson(const QJsonArray &list, const QString &tag)
{
    return strictFromJson(kTable, list, tag, QStringLiteral("note folder record"));
}

DbRow NoteFolder::toDb() const
{
    return toRow(kTable, *this);
}

NoteFolder NoteFolder::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}

// The identifier, the count and the creation time carry over; both texts are replaced, even by
// empty ones.
NoteFolder NoteFolder::copyWith(const QString &name, const QString &color) const
{
    NoteFolder out = *this;
    out.folderName = name;
    out.folderColor = color;
    return out;
}

QColor NoteFolder::color() const
{
    QString hex = folderColor;
    if (const qsizetype hash = hex.indexOf(QLatin1Char('#')); hash >= 0)
        hex.remove(hash, 1);
    // "#6366f1" becomes "FF6366f1" and is read as 0xFF6366F1; eight digits already carry their
    // alpha in the first two.
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    // Only digits: toUInt would take a sign or "0x" as well.
    const bool digits = !hex.isEmpty() && hex.size() <= 8 && std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    // Stays false when the digit test fails, which selects the fallback colour.
    bool ok = false;
    const uint argb = digits ? hex.toUInt(&ok, 16) : 0;
    return ok ? QColor::fromRgba(argb) : kFallbackColor;
}
