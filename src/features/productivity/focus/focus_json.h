#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// How the focus timer reads stored and received values: leniently, never failing.
namespace FocusJson {

// A number, or a text of a number (whole or decimal), rounded half away from zero and clamped;
// the fallback for anything else (a NaN or an infinite number too).
int clampInt(const QJsonValue &value, int min, int max, int fallback);
// The same reading as milliseconds: none when unreadable, 0 for a negative value.
std::optional<qint64> optMs(const QJsonValue &value);
// optMs, 0 when unreadable.
qint64 ms(const QJsonValue &value);
// A bool, a number (true unless 0), or exactly "true", "1", "false", "0"; else the default.
bool flag(const QJsonValue &value, bool fallback);
// The value's text trimmed and cut to `units`; none for null or when nothing is left.
std::optional<QString> optText(const QJsonValue &value, int units);
// The value's text, none for null or undefined.
std::optional<QString> text(const QJsonValue &value);
// A number rounded; otherwise its text read as a whole number; 0 for anything else.
qint64 integer(const QJsonValue &value);

QJsonValue nullable(const std::optional<QString> &value);
QJsonValue nullable(const std::optional<qint64> &value);

} // namespace FocusJson
