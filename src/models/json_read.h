#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// How the app reads server JSON values: Qt's JSON cannot tell 12 from 12.0, so a number with
// an integral value counts as an integer, and a number is read in full when text is wanted.
namespace JsonRead {

// The text form of a JSON value, none for null, undefined, objects and lists. Whole numbers
// come without a fraction, other numbers with every digit they need.
std::optional<QString> textForm(const QJsonValue &value);
// Like textForm, but lists and maps give their JSON text.
std::optional<QString> textOf(const QJsonValue &value);
// textOf, or the empty text for nothing.
QString textOrEmpty(const QJsonValue &value);

// A JSON number's value when it is whole and fits in 64 bits.
std::optional<qint64> wholeValue(double number);
// A value read as an integer: a whole number, or a text of one; 0 for anything else.
qint64 integer(const QJsonValue &value);
// A text read as an integer literal: white space around an optional sign and decimal digits,
// or "0x" and hexadecimal digits; none for anything else or a value past 64 bits.
std::optional<qint64> integerLiteral(const QString &text);
// A value's text form read as an integer literal (a whole number as itself).
std::optional<qint64> literalInteger(const QJsonValue &value);

// A value's compact JSON text (scalars included).
QString jsonText(const QJsonValue &value);
// Any JSON text decoded, scalars included; none when it is not JSON.
std::optional<QJsonValue> decode(const QString &text);
// A JSON text that holds an object; none for anything else.
std::optional<QJsonObject> objectOf(const QString &text);

} // namespace JsonRead
