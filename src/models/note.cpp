/*
 * Ties the note record to server JSON and to rows of the local table through one field table.
 * Reading, writing and both column lists walk kFields, so a member without an entry there is
 * neither read nor stored. A server list goes through the strict reader, while a single object is
 * read tolerantly and never refused.
 */
#include "models/note.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

// In a server list, a folder_ugid sent as a list or a map drops the whole note; an odd title only
// leaves the default.
const Field<Note> kFields[] = {
    strict(field<Rules::Text, &Note::noteUgid>("noteUgid", "note_ugid", "note_ugid"), Strict::key),
    field<Rules::Text, &Note::title>("title", "title", "title"),
    field<Rules::Text, &Note::status>("status", "status", "status"),
    field<Rules::OptionalText, &Note::noteTheme>("noteTheme", "note_theme", "note_theme"),
    field<Rules::Text, &Note::outputLanguage>("outputLanguage", "output_language", "output_language"),
    field<Rules::Text, &Note::guideLength>("guideLength", "guide_length", "guide_length"),
    strict(field<Rules::OptionalText, &Note::folderUgid>("folderUgid", "folder_ugid", "folder_ugid"), Strict::scalar),
    field<Rules::OptionalText, &Note::iconUrl>("iconUrl", "icon_url", "icon_url"),
    field<Rules::OptionalTextOrJson, &Note::studyGuide>("studyGuide", "study_guide", "study_guide"),
    field<Rules::OptionalText, &Note::errorMessage>("errorMessage", "error_message", "error_message"),
    field<Rules::Time, &Note::timeCreated>("timeCreated", "time_created", "time_created"),
    field<Rules::Time, &Note::timeUpdated>("timeUpdated", "time_updated", "time_updated"),
};
const Table<Note> kTable{QLatin1String("note"), kFields};

} // namespace

Note Note::fromJson(const QJsonObject &json)
{
    return RecordFields::fromJson(kTable, json);
}

QList<Note> Note::listFromJson(const QJsonArray &list, const QString &tag)
{
    return strictFromJson(kTable, list, tag, QStringLiteral("note record"));
}

QStringList Note::columnsSent(const QJsonObject &json)
{
    QStringList out;
    // A key sent as null counts as sent, so {"note_ugid": "a", "icon_url": null} gives note_ugid
    // and icon_url.
    for (const Field<Note> &f : kTable.fields)
        if (json.contains(f.json))
            out << QString(f.column);
    return out;
}

QStringList Note::columns()
{
    return RecordFields::columns(kTable);
}

DbRow Note::toDb() const
{
    return toRow(kTable, *this);
}

Note Note::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}

// An argument of none means keep, so this cannot set a field back to none. The copy keeps the old
// timeUpdated unless the caller passes a new one.
Note Note::copyWith(std::optional<QString> title_, std::optional<QString> folderUgid_, std::optional<QString> studyGuide_,
                    std::optional<QDateTime> timeUpdated_) const
{
    Note out = *this;
    if (title_)
        out.title = *title_;
    if (folderUgid_)
        out.folderUgid = *folderUgid_;
    if (studyGuide_)
        out.studyGuide = *studyGuide_;
    if (timeUpdated_)
        out.timeUpdated = *timeUpdated_;
    return out;
}
