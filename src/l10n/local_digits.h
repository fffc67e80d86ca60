#pragma once

#include <QString>

// The text with its ASCII digits written in the language's own digits, where the language's
// number format uses another script for them (Arabic, Persian); otherwise unchanged.
QString localDigits(const QString &text, const QString &languageCode);
