#include "models/note_folder.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

const Field<NoteFolder> kFields[] = {
    field<Rules::Text, &NoteFolder::folderUgid>("folderUgid", nullptr, "folder_ugid"),
    field<Rules::Text, &NoteFolder::folderName>("folderName", nullptr, "folder_name"),
    field<Rules::Text, &NoteFolder::folderColor>("folderColor", nullptr, "folder_color"),
    field<Rules::Integer, &NoteFolder::notesCount>("notesCount", nullptr, "notes_count"),
    field<Rules::Time, &NoteFolder::timeCreated>("timeCreated", nullptr, "time_created"),
};
const Table<NoteFolder> kTable{QLatin1String("note_folder"), kFields};

} // namespace

DbRow NoteFolder::toDb() const
{
    return toRow(kTable, *this);
}

NoteFolder NoteFolder::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}
