#include "models/note_folder.h"

NoteFolder NoteFolder::fromDb(const DbRow &row)
{
    NoteFolder f;
    f.folderUgid = DbRowRead::text(row, QStringLiteral("folder_ugid"));
    f.folderName = DbRowRead::text(row, QStringLiteral("folder_name"));
    f.folderColor = DbRowRead::text(row, QStringLiteral("folder_color"), kDefaultColor);
    f.notesCount = DbRowRead::integer(row, QStringLiteral("notes_count"));
    f.timeCreated = DbRowRead::time(row, QStringLiteral("time_created"));
    return f;
}
