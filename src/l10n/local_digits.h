#pragma once

#include <QString>

// The text with its ASCII digits written in the language's own digits, where the language's
// number format uses another script for them (Arabic, Persian); otherwise unchanged.
QString localDigits(const QString &text, const QString &languageCode);
// The same in the interface language in force (AppLanguage::current()): what a screen shows.
QString localDigits(const QString &text);
// A whole number so written.
QString localNumber(qint64 n);

// `make(placeholder)` is a finished text with one piece of the learner's or the server's own
// text (a title, a name) where the placeholder stands: the text's numbers are written in the
// language's digits while that piece keeps its own.
template<typename Make>
QString localDigitsAround(const QString &kept, Make make)
{
    const QString mark(QChar(0xE000));
    return localDigits(make(mark)).replace(mark, kept);
}
