#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <functional>

// Regular expressions written the way JavaScript reads them, run by QRegularExpression.
//
// PCRE2 differs from ECMAScript in small ways that change results on real text: `\s` misses
// the Unicode spaces, `$` also matches before a final line feed, `.` matches a carriage return,
// `[]abc]` and `[^]` mean other things, `\v` is a class, `\uXXXX` does not exist. `compile`
// rewrites the pattern so that the compiled expression answers as ECMAScript would (non-Unicode
// mode), and the replace helpers follow `String.prototype.replace`.
//
//   static const auto re = EcmaRegex::compile(u"^\\s*(\\d+)\\.$", u"m");
//   QString out = EcmaRegex::replaceAll(text, re, u"[$1]");
//
// What stays PCRE's: characters outside the Basic Multilingual Plane count as one character,
// not two code units, and case-insensitive matching folds case by Unicode's rules.
namespace EcmaRegex {

// `flags` takes the ECMAScript letters: "i" ignore case, "m" multi-line, "s" dot-all; "g" is
// accepted and changes nothing (choose replaceAll or replaceFirst instead). A pattern that does
// not compile gives an invalid expression (matching nothing) and a "[Regex] " line.
QRegularExpression compile(QStringView pattern, QStringView flags = {});

// The PCRE2 source `compile` builds; for diagnostics.
QString toPcre(QStringView pattern, QStringView flags = {});

using Replacer = std::function<QString(const QRegularExpressionMatch &)>;

// `replacement` reads like JavaScript's: $1..$99, $<name>, $& (the match), $` and $' (the text
// before and after it), $$ (a dollar). An unmatched group gives an empty text.
QString replaceAll(const QString &subject, const QRegularExpression &re, QStringView replacement);
QString replaceAll(const QString &subject, const QRegularExpression &re, const Replacer &replacer);
QString replaceFirst(const QString &subject, const QRegularExpression &re, QStringView replacement);
QString replaceFirst(const QString &subject, const QRegularExpression &re, const Replacer &replacer);

// Every match from left to right, as a global ECMAScript search finds them (an empty match
// moves the search on by one character).
QList<QRegularExpressionMatch> matchAll(const QString &subject, const QRegularExpression &re);

} // namespace EcmaRegex
