/*
 * Turns a note and its guide into what the page shows and what the tutor receives, as functions
 * without state. Text leaves here in two forms: a plain front and back for the tutor, and the
 * whole guide as JSON again after an edit.
 */
#include "features/notebooks/note_page_rules.h"

#include "features/notebooks/note_content.h"

#include <QStringList>

namespace NotePageRules {

// The order of the tests matters: the status decides before the guide is looked at, so a note
// still processing shows that view even if it already holds a guide. A note in neither state
// without a guide counts as loading.
View viewFor(const std::optional<Note> &selected, const QString &pageNoteUgid)
{
    if (!selected || selected->noteUgid != pageNoteUgid)
        return View::loading;
    if (selected->isProcessing())
        return View::processing;
    if (selected->isError())
        return View::error;
    if (!selected->studyGuide || selected->studyGuide->isEmpty())
        return View::loading;
    return View::sections;
}

std::optional<QColor> difficultyColor(std::optional<qint64> difficulty)
{
    if (!difficulty || *difficulty <= 0)
        return std::nullopt;
    if (*difficulty <= 6)
        return QColor(0xFF34D399);
    if (*difficulty <= 8)
        return QColor(0xFFFBBF24);
    return QColor(0xFFEF4444);
}

bool asksQuestion(const GuideSection &section)
{
    return section.question && !section.question->isEmpty();
}

QString tutorFront(const GuideSection &section)
{
    if (section.question && !section.question->isEmpty())
        return section.title + QLatin1Char('\n') + *section.question;
    return section.title;
}

QString tutorBack(const GuideSection &section)
{
    // Text blocks go in as they are and math is wrapped again, so a block "x^2" becomes "$$x^2$$"
    // on its own line.
    QStringList parts;
    for (const ContentBlock &block : NoteContent::parseContentBlocks(section.content)) {
        if (block.type == QLatin1String("text"))
            parts.append(block.content);
        else if (block.type == QLatin1String("math"))
            parts.append(QStringLiteral("$$") + block.content + QStringLiteral("$$"));
    }
    QString text = parts.join(QLatin1Char('\n')).trimmed();
    if (text.size() > kTutorTextLimit) {
        // If the unit at 5999 is a high surrogate, its partner at 6000 would be cut off, so the
        // text ends at 5999 units instead of 6000.
        qsizetype cut = kTutorTextLimit;
        // Never leave half of a surrogate pair at the end.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text;
}

QString tutorTheme(const Note &note)
{
    if (!note.noteTheme || note.noteTheme->isEmpty())
        return QStringLiteral("general");
    return *note.noteTheme;
}

std::optional<QString> guideWithEdit(const QString &currentGuideText, qsizetype index, const QString &content)
{
    // The index is checked against the guide as parsed now; with three sections, 0 to 2 are
    // accepted and 3 gives none.
    StudyGuide guide = StudyGuide::fromJsonString(currentGuideText);
    if (index < 0 || index >= guide.sections.size())
        return std::nullopt;
    guide.sections[index] = guide.sections[index].copyWith(content);
    return guide.toJsonString();
}

} // namespace NotePageRules
