/*
 * Reads loosely typed JSON values as text or integers, and turns values into JSON text and back.
 * Numbers pass through wholeValue, which decides for the text and integer readers alike whether a
 * double counts as an integer. Failure is told by the result: most readers give none, while
 * integer gives 0 and textOrEmpty an empty text.
 */
#include "models/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace JsonRead {

std::optional<qint64> wholeValue(double number)
{
    if (!std::isfinite(number) || std::floor(number) != number)
        return std::nullopt;
    // 2^63 itself is a double but no qint64.
    if (number < static_cast<double>(std::numeric_limits<qint64>::min()) || number >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QString> textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // 12.0 gives "12"; 0.5, or a whole number too large for 64 bits, takes the general form
        // below.
        if (const std::optional<qint64> whole = wholeValue(value.toDouble()))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

std::optional<QString> textOf(const QJsonValue &value)
{
    // Only lists and objects go to jsonText; a null sent there would become the text "null"
    // instead of none.
    if (value.isArray() || value.isObject())
        return jsonText(value);
    return textForm(value);
}

QString textOrEmpty(const QJsonValue &value)
{
    return textOf(value).value_or(QString());
}

qint64 integer(const QJsonValue &value)
{
    // 0 also stands for failure: 12.5 and "abc" give the same result as a real 0. literalInteger
    // keeps the two apart.
    if (value.isDouble())
        return wholeValue(value.toDouble()).value_or(0);
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

std::optional<qint64> integerLiteral(const QString &text)
{
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    // At least one character must follow the prefix; a bare "0x" stays decimal and fails at the
    // "x".
    if (t.size() > 2 && t.front() == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return std::nullopt;
    // The sign and prefix are already cut off, so a second one, as in "+-5" or "0x0x5", is refused
    // here whatever Qt's parser would accept.
    for (const QChar c : t) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hex))
            return std::nullopt;
    }
    bool ok = false;
    const quint64 magnitude = t.toULongLong(&ok, base);
    // The negative side reaches one further: "-9223372036854775808" is kept, while the same digits
    // without the sign give none.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    if (!ok || magnitude > limit)
        return std::nullopt;
    // Negating while unsigned wraps by definition; 2^63 has no positive qint64 to negate.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

std::optional<qint64> literalInteger(const QJsonValue &value)
{
    if (value.isDouble())
        return wholeValue(value.toDouble());
    if (value.isString())
        return integerLiteral(value.toString());
    return std::nullopt;
}

QString jsonText(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // A document holds only a list or an object, so a scalar is written inside a list and the two
    // brackets are cut off: true becomes "[true]", then "true".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

std::optional<QJsonValue> decode(const QString &text)
{
    // Qt's document parser takes only lists and maps, so the text is read inside a list.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    // The size check refuses what only the added brackets made valid: "1, 2" gives two elements
    // and an empty text gives zero.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

std::optional<QJsonObject> objectOf(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A list parses without error, so the type needs its own check.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace JsonRead
