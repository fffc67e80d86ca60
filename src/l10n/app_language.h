#pragma once

#include <QString>

// The interface language as code without a screen reads it: the code in force, which the
// language state publishes, and which languages are written right to left.
namespace AppLanguage {

// The code of the language in force ("en" until the language state publishes one).
QString current();
// Stores `languageCode` with a deprecated code replaced by its current one.
void setCurrent(const QString &languageCode);

// Whether the interface language `languageCode` is written right to left ("ar" and "fa").
bool isRightToLeft(const QString &languageCode);

} // namespace AppLanguage
