#pragma once

#include <QString>
#include <QStringList>

// The tutor's own texts in 17 languages (a code without an entry gives English) and the rule
// for which languages the tutor lays out right to left.
namespace AiTutorConstants {

QString getTitle(const QString &code);
QString getWelcomeMessage(const QString &code);
QString getPlaceholder(const QString &code);
// The three ready-made questions, in their order.
QStringList getSuggestions(const QString &code);
// Exactly "fa", "ar", "he" and "ur", case-sensitive.
bool isRtl(const QString &code);
// The codes that have texts of their own, in table order.
QStringList codes();

} // namespace AiTutorConstants
