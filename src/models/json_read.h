#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The tolerant readers the records use for server JSON.
namespace JsonRead {

// The value's text form (the number 42 gives "42"); none when absent or null.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
QString text(const QJsonObject &object, const QString &key, const QString &fallback = QString());
// The value's text form parsed as a whole decimal number; 0 when absent, null or not whole.
qint64 wholeNumber(const QJsonObject &object, const QString &key);
// An ISO-8601 date-time, none when absent or unreadable.
std::optional<QDateTime> time(const QJsonObject &object, const QString &key);

// The text form of a JSON value, none for null, undefined, objects and lists. Whole numbers
// come without a fraction, other numbers with every digit they need.
std::optional<QString> textForm(const QJsonValue &value);

// A JSON number's value when it is whole and fits in 64 bits.
std::optional<qint64> wholeValue(double number);

} // namespace JsonRead
