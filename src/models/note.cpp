#include "models/note.h"

DbRow Note::toDb() const
{
    return {
        {QStringLiteral("note_ugid"), noteUgid},
        {QStringLiteral("title"), title},
        {QStringLiteral("status"), status},
        {QStringLiteral("note_theme"), DbRowWrite::optionalText(noteTheme)},
        {QStringLiteral("output_language"), outputLanguage},
        {QStringLiteral("guide_length"), guideLength},
        {QStringLiteral("folder_ugid"), DbRowWrite::optionalText(folderUgid)},
        {QStringLiteral("icon_url"), DbRowWrite::optionalText(iconUrl)},
        {QStringLiteral("study_guide"), DbRowWrite::optionalText(studyGuide)},
        {QStringLiteral("error_message"), DbRowWrite::optionalText(errorMessage)},
        {QStringLiteral("time_created"), DbRowWrite::time(timeCreated)},
        {QStringLiteral("time_updated"), DbRowWrite::time(timeUpdated)},
    };
}

Note Note::fromDb(const DbRow &row)
{
    Note n;
    n.noteUgid = DbRowRead::text(row, QStringLiteral("note_ugid"));
    n.title = DbRowRead::text(row, QStringLiteral("title"));
    n.status = DbRowRead::text(row, QStringLiteral("status"), QStringLiteral("pending"));
    n.noteTheme = DbRowRead::optionalText(row, QStringLiteral("note_theme"));
    n.outputLanguage = DbRowRead::text(row, QStringLiteral("output_language"), QStringLiteral("en"));
    n.guideLength = DbRowRead::text(row, QStringLiteral("guide_length"), QStringLiteral("full_review"));
    n.folderUgid = DbRowRead::optionalText(row, QStringLiteral("folder_ugid"));
    n.iconUrl = DbRowRead::optionalText(row, QStringLiteral("icon_url"));
    n.studyGuide = DbRowRead::optionalText(row, QStringLiteral("study_guide"));
    n.errorMessage = DbRowRead::optionalText(row, QStringLiteral("error_message"));
    n.timeCreated = DbRowRead::time(row, QStringLiteral("time_created"));
    n.timeUpdated = DbRowRead::time(row, QStringLiteral("time_updated"));
    return n;
}
