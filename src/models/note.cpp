#include "models/note.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

const Field<Note> kFields[] = {
    field<Rules::Text, &Note::noteUgid>("noteUgid", nullptr, "note_ugid"),
    field<Rules::Text, &Note::title>("title", nullptr, "title"),
    field<Rules::Text, &Note::status>("status", nullptr, "status"),
    field<Rules::OptionalText, &Note::noteTheme>("noteTheme", nullptr, "note_theme"),
    field<Rules::Text, &Note::outputLanguage>("outputLanguage", nullptr, "output_language"),
    field<Rules::Text, &Note::guideLength>("guideLength", nullptr, "guide_length"),
    field<Rules::OptionalText, &Note::folderUgid>("folderUgid", nullptr, "folder_ugid"),
    field<Rules::OptionalText, &Note::iconUrl>("iconUrl", nullptr, "icon_url"),
    field<Rules::OptionalText, &Note::studyGuide>("studyGuide", nullptr, "study_guide"),
    field<Rules::OptionalText, &Note::errorMessage>("errorMessage", nullptr, "error_message"),
    field<Rules::Time, &Note::timeCreated>("timeCreated", nullptr, "time_created"),
    field<Rules::Time, &Note::timeUpdated>("timeUpdated", nullptr, "time_updated"),
};
const Table<Note> kTable{QLatin1String("note"), kFields};

} // namespace

DbRow Note::toDb() const
{
    return toRow(kTable, *this);
}

Note Note::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}
