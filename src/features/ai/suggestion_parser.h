#pragma once

#include <QString>
#include <QStringList>

// Splits the block of suggested follow-up questions off the end of a tutor's answer:
//
//   An answer.
//   ---SUGGESTIONS---
//   1. A question?
//   2. Another?
//   ---END---
//
// The closing line may be missing; the block then runs to the end of the answer.
namespace SuggestionParser {

struct Parsed {
    QString text;            // the answer without the block
    QStringList suggestions; // without their numbers, in order; empty when there is no block
};

Parsed parse(const QString &content);

} // namespace SuggestionParser
