/*
 * Implements the field rules and the checks of the strict reader. Values from JSON or a column
 * pass through a rule into the record's member, and on a write the rule turns the member into a
 * column value. Most mismatches end in a default, but some rules raise StorageException and so
 * stop the read of the row. The checks at the end judge raw JSON before the rules see it, so they
 * can refuse values a rule would quietly turn into a default.
 */
#include "models/record_fields.h"

#include "models/json_read.h"
#include "models/storage_exception.h"
#include "utils/diag.h"
#include "utils/iso_time.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace RecordFields::Rules {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

bool isInteger(const QVariant &stored)
{
    return stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int;
}

bool isText(const QVariant &stored)
{
    return stored.typeId() == QMetaType::QString;
}

QString qualified(const Where &where)
{
    return QString(where.table) + QLatin1Char('.') + QString(where.column);
}

// The whole text must be a decimal number within 64 bits: "12" gives 12, while "12a", "1.5" and
// the empty text give none.
std::optional<qint64> integerText(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

bool isNull(const QVariant &stored)
{
    return !stored.isValid() || stored.isNull();
}

QJsonValue storedJson(const QVariant &stored, const QJsonValue &fallback)
{
    if (isNull(stored))
        return fallback;
    if (!isText(stored))
        return QJsonValue::fromVariant(stored);
    // Text that does not decode counts as missing rather than as an error.
    return JsonRead::decode(stored.toString()).value_or(fallback);
}

// Texts.

void Text::fromJson(QString &out, const QJsonValue &value)
{
    // Assigns only when there is a text form, so the default already in `out` survives a missing
    // value.
    if (const std::optional<QString> text = JsonRead::textForm(value))
        out = *text;
}

void Text::fromColumn(QString &out, const QVariant &stored, const Where &)
{
    if (!isNull(stored))
        out = stored.toString();
}

void TextOrJson::fromJson(QString &out, const QJsonValue &value)
{
    if (const std::optional<QString> text = JsonRead::textOf(value))
        out = *text;
}

void RequiredText::fromColumn(QString &out, const QVariant &stored, const Where &where)
{
    if (!isText(stored))
        throw StorageException(qualified(where) + QStringLiteral(" is not a text"));
    out = stored.toString();
}

void OptionalText::fromJson(Value &out, const QJsonValue &value)
{
    // Unlike Text, this always assigns: a missing value clears whatever `out` held.
    out = JsonRead::textForm(value);
}

void OptionalText::fromColumn(Value &out, const QVariant &stored, const Where &)
{
    out = isNull(stored) ? std::nullopt : std::optional<QString>(stored.toString());
}

QVariant OptionalText::toColumn(const Value &value)
{
    return value ? QVariant(*value) : QVariant();
}

QJsonValue OptionalText::toJson(const Value &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

void OptionalTextOrJson::fromJson(Value &out, const QJsonValue &value)
{
    out = JsonRead::textOf(value);
}

void StrictOptionalText::fromColumn(Value &out, const QVariant &stored, const Where &where)
{
    if (stored.isNull()) {
        out = std::nullopt;
        return;
    }
    if (!isText(stored))
        throw StorageException(qualified(where) + QStringLiteral(" is neither NULL nor a text"));
    out = stored.toString();
}

// Integers.

void Integer::fromJson(qint64 &out, const QJsonValue &value)
{
    out = JsonRead::integer(value);
}

// NULL gives 0 whatever default the record had. A REAL or a text raises an exception instead of
// being converted; LenientInteger is the rule that converts.
void Integer::fromColumn(qint64 &out, const QVariant &stored, const Where &where)
{
    if (isNull(stored)) {
        out = 0;
        return;
    }
    if (!isInteger(stored))
        throw StorageException(QStringLiteral("Column ") + QString(where.column) + QStringLiteral(" does not hold an integer"));
    out = stored.toLongLong();
}

// The kind stays Kind::integer, so the strict reader still applies its range check to JSON
// numbers.
void LiteralInteger::fromJson(qint64 &out, const QJsonValue &value)
{
    out = JsonRead::literalInteger(value).value_or(0);
}

void RequiredInteger::fromColumn(qint64 &out, const QVariant &stored, const Where &where)
{
    if (!isInteger(stored))
        throw StorageException(qualified(where) + QStringLiteral(" is not an integer"));
    out = stored.toLongLong();
}

// Never raises: a REAL of 2.0 gives 2, the text "12" gives 12, and 2.5, "12a" or a blob give 0.
void LenientInteger::fromColumn(qint64 &out, const QVariant &stored, const Where &)
{
    out = 0;
    if (isNull(stored))
        return;
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        out = stored.toLongLong();
        break;
    case QMetaType::Double:
        out = JsonRead::wholeValue(stored.toDouble()).value_or(0);
        break;
    case QMetaType::QString:
        out = integerText(stored.toString()).value_or(0);
        break;
    default:
        break;
    }
}

void OptionalInteger::fromColumn(Value &out, const QVariant &stored, const Where &)
{
    // Only NULL gives none; a text that is no number converts to 0.
    out = isNull(stored) ? std::nullopt : std::optional<qint64>(stored.toLongLong());
}

void Flag::fromColumn(bool &out, const QVariant &stored, const Where &)
{
    // The text test is needed because toLongLong would turn "1" into 1. Other numbers, such as 2,
    // read as not set.
    out = !isNull(stored) && !isText(stored) && stored.toLongLong() == 1;
}

// Times.

void Time::fromJson(Value &out, const QJsonValue &value)
{
    const std::optional<QString> text = JsonRead::textForm(value);
    out = text ? IsoTime::parse(*text) : std::nullopt;
}

void Time::fromColumn(Value &out, const QVariant &stored, const Where &)
{
    out = isNull(stored) || !isText(stored) ? std::nullopt : IsoTime::parse(stored.toString());
}

QVariant Time::toColumn(const Value &value)
{
    // A QDateTime that is present but invalid is written as NULL, like none.
    return value && value->isValid() ? QVariant(IsoTime::format(*value)) : QVariant();
}

// JSON kept as text.

void JsonList::fromJson(QJsonValue &out, const QJsonValue &value)
{
    // Only absence is replaced; a value of another JSON type is kept as it came.
    out = isAbsent(value) ? empty() : value;
}

void JsonList::fromColumn(QJsonValue &out, const QVariant &stored, const Where &)
{
    out = storedJson(stored, empty());
}

QVariant JsonList::toColumn(const QJsonValue &value)
{
    return JsonRead::jsonText(value);
}

// Repeats the body of JsonList because empty() is static: the inherited function would call
// JsonList::empty() and give a list instead of an object.
void JsonMap::fromJson(QJsonValue &out, const QJsonValue &value)
{
    out = isAbsent(value) ? empty() : value;
}

void JsonMap::fromColumn(QJsonValue &out, const QVariant &stored, const Where &)
{
    out = storedJson(stored, empty());
}

void JsonObject::fromColumn(QJsonObject &out, const QVariant &stored, const Where &where)
{
    // NULL, a value that is not text and the empty text leave `out` as it was; only a non-empty
    // text that is no object raises. toColumn writes an empty object as NULL, which comes back
    // through this path as the default.
    if (!isText(stored) || stored.toString().isEmpty())
        return;
    const std::optional<QJsonObject> object = JsonRead::objectOf(stored.toString());
    if (!object)
        throw StorageException(qualified(where) + QStringLiteral(" is not a JSON object"));
    out = *object;
}

QVariant JsonObject::toColumn(const QJsonObject &value)
{
    if (value.isEmpty())
        return QVariant();
    return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
}

void RequiredJsonObject::fromColumn(QJsonObject &out, const QVariant &stored, const Where &where)
{
    // Stricter than JsonObject: NULL and the empty text raise as well.
    const std::optional<QJsonObject> object = isText(stored) ? JsonRead::objectOf(stored.toString()) : std::nullopt;
    if (!object)
        throw StorageException(qualified(where) + QStringLiteral(" is not a JSON object"));
    out = *object;
}

void TextList::fromJson(QJsonArray &out, const QJsonValue &value)
{
    out = value.isArray() ? value.toArray() : QJsonArray();
}

void TextList::fromColumn(QJsonArray &out, const QVariant &stored, const Where &)
{
    out = QJsonArray();
    if (!isText(stored))
        return;
    const std::optional<QJsonValue> decoded = JsonRead::decode(stored.toString());
    if (!decoded || !decoded->isArray())
        return;
    const QJsonArray list = decoded->toArray();
    // All or nothing: ["a", 1] reads as an empty list, not as ["a"].
    if (std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isString(); }))
        out = list;
}

QVariant TextList::toColumn(const QJsonArray &value)
{
    if (value.isEmpty())
        return QVariant();
    return JsonRead::jsonText(value);
}

void AsStored::fromJson(QVariant &out, const QJsonValue &value)
{
    // Without a value the store numbers the row: a 0 for each would make every such record
    // replace the one before it.
    out = isAbsent(value) ? QVariant() : QVariant(JsonRead::integer(value));
}

} // namespace RecordFields::Rules

namespace RecordFields::Detail {

namespace {

// The stored and optional integer kinds are left out; their rules have no JSON side.
bool isIntegerKind(Kind kind)
{
    return kind == Kind::integer || kind == Kind::lenientInteger || kind == Kind::asStored
        || kind == Kind::requiredInteger;
}

// An integer read by the integer rule; none for anything that rule reads as 0 for want of one.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (value.isDouble())
        return JsonRead::wholeValue(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

bool isWholeNumber(const QJsonValue &value)
{
    // The finite test matters because floor leaves infinity equal to itself.
    return value.isDouble() && std::isfinite(value.toDouble()) && std::floor(value.toDouble()) == value.toDouble();
}

} // namespace

bool isKey(Strict strict)
{
    return strict == Strict::key || strict == Strict::presentKey;
}

// Gives the end of a log sentence, which the caller puts after the JSON key. Absence is settled
// first, so later checks see a real value. Integer kinds are then judged by number and range
// alone, the others by what `strict` asks.
std::optional<QString> refusalOf(Kind kind, Strict strict, qint64 min, qint64 max, const QJsonValue &value)
{
    const bool absent = value.isNull() || value.isUndefined();
    if (absent)
        return strict == Strict::key ? std::optional<QString>(QStringLiteral("is missing")) : std::nullopt;
    if (isIntegerKind(kind)) {
        const std::optional<qint64> n = integerOf(value);
        // Must come before the tolerant checks: 2.5 is refused as a key, but in an ordinary
        // integer field it passes and the rule reads it.
        if (isKey(strict) && !n)
            return QStringLiteral("is not a whole number in range");
        // A whole number the integer rule cannot hold; a fraction keeps its tolerant 0.
        if (!n && isWholeNumber(value))
            return QStringLiteral("is out of range");
        // Both bounds are inclusive: with a range of 0 to 5, 5 passes and 6 is refused.
        if (n && (*n < min || *n > max))
            return QStringLiteral("is out of range");
        return std::nullopt;
    }
    switch (strict) {
    case Strict::tolerant:
        return std::nullopt;
    case Strict::key:
    case Strict::presentKey:
        // A number is refused here, not turned into text, so 7 cannot stand in for the key "7".
        if (!value.isString())
            return QStringLiteral("is not a text");
        if (value.toString().isEmpty())
            return QStringLiteral("is empty");
        return std::nullopt;
    case Strict::text:
        return value.isString() ? std::nullopt : std::optional<QString>(QStringLiteral("is not a text"));
    case Strict::scalar:
        return value.isArray() || value.isObject() ? std::optional<QString>(QStringLiteral("is a list or a map"))
                                                   : std::nullopt;
    }
    return std::nullopt;
}

// Integer keys are compared by value: 7 and "7" both give "7" and so count as a repeat. Call it
// only after refusalOf has accepted the value; otherwise an unreadable integer would pass as key
// 0.
QString keyText(Kind kind, const QJsonValue &value)
{
    if (isIntegerKind(kind))
        return QString::number(integerOf(value).value_or(0));
    return value.toString();
}

void logSkipped(const QString &tag, const QString &what, qsizetype index, const QString &why)
{
    // The position is counted from 1, and `tag` must bring its own separator: "notes: " with index
    // 0 gives "notes: skipped note record #1: note_ugid is empty". Only the literal goes through
    // arg, so a percent sign in the other texts stays as it is.
    Diag::line(tag + QStringLiteral("skipped ") + what + QStringLiteral(" #%1: ").arg(index + 1) + why);
}

} // namespace RecordFields::Detail
