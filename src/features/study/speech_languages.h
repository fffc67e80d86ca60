#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The deck subjects that can be read aloud and the voice each is read in; every other subject
// is not spoken.
namespace SpeechLanguages {

const QList<QPair<QString, QString>> &table();
const QStringList &supported();
// Matched in lower case.
bool isSupported(const QString &subject);
// The subject's voice, "en-US" for a subject the table lacks.
QString localeFor(const QString &subject);
// A side's "text" without its tags; empty for a side that is not a JSON object (the empty
// side text counts as an empty side). `ok` tells a side that does not decode.
QString spokenText(const QString &side, bool *ok = nullptr);

} // namespace SpeechLanguages
