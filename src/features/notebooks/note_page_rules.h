#pragma once

#include "features/notebooks/study_guide.h"
#include "models/note.h"

#include <QColor>
#include <QString>

#include <optional>

// What the note page decides without a window: which view a note gets, what the tutor is
// given about a section, and the guide an edit stores.
namespace NotePageRules {

inline constexpr qsizetype kTutorTextLimit = 6000;

enum class View { loading, processing, error, sections };

// The view for the store's selection; a selection of another note is no selection at all.
View viewFor(const std::optional<Note> &selected, const QString &pageNoteUgid);

// A section's difficulty chip colour: green to 6, amber for 7 and 8, red above; none for a
// difficulty absent, zero or below.
std::optional<QColor> difficultyColor(std::optional<qint64> difficulty);
// Whether a section is shown as a question with its answer on request.
bool asksQuestion(const GuideSection &section);

// The section's title, and its question on a second line when it has one.
QString tutorFront(const GuideSection &section);
// The section's text and display math, without charts, diagrams and maps; cut at whole code
// points to kTutorTextLimit code units at most.
QString tutorBack(const GuideSection &section);
// The note's subject, "general" when it has none.
QString tutorTheme(const Note &note);

// The guide text with section `index` of `currentGuideText` given `content`; none when the
// guide has no such section (a poll replaced it meanwhile).
std::optional<QString> guideWithEdit(const QString &currentGuideText, qsizetype index, const QString &content);

} // namespace NotePageRules
