#include "models/record_fields.h"

#include "models/json_read.h"
#include "models/storage_exception.h"
#include "utils/iso_time.h"

#include <QJsonDocument>

#include <algorithm>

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
    return JsonRead::decode(stored.toString()).value_or(fallback);
}

// Texts.

void Text::fromJson(QString &out, const QJsonValue &value)
{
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

void RequiredInteger::fromColumn(qint64 &out, const QVariant &stored, const Where &where)
{
    if (!isInteger(stored))
        throw StorageException(qualified(where) + QStringLiteral(" is not an integer"));
    out = stored.toLongLong();
}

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
    out = isNull(stored) ? std::nullopt : std::optional<qint64>(stored.toLongLong());
}

void Flag::fromColumn(bool &out, const QVariant &stored, const Where &)
{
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
    return value && value->isValid() ? QVariant(IsoTime::format(*value)) : QVariant();
}

// JSON kept as text.

void JsonList::fromJson(QJsonValue &out, const QJsonValue &value)
{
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
    out = JsonRead::integer(value);
}

} // namespace RecordFields::Rules
