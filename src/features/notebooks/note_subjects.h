#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The subjects a note can be filed under, grouped for the wizard's subject picker, with their
// icons, and the kind of an attached file by its extension.
namespace NoteSubjects {

// Category key to its subjects, in picker order; medicine and fitness stand under two.
const QList<QPair<QString, QStringList>> &subjectCategories();
// The distinct subjects of every category in code-unit order.
const QStringList &allSubjects();
// The subjects the picker shows for a category: all of them for "all" or an unknown key.
QStringList subjectsOf(const QString &category);
// The language code of a language subject, or the empty text.
QString subjectLanguageCode(const QString &subject);

QString subjectIconAsset(const QString &subject);
QString languageIconAsset(const QString &code);

// "pdf", "audio", "video", "image" or "docs", by the lower-cased extension.
QString getFileTypeCategory(const QString &extension);

} // namespace NoteSubjects
