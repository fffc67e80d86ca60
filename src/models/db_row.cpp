/*
 * Reads typed values out of a row's variants and turns optional values into variants to store. A
 * missing column reads like a stored NULL, because QVariantMap::value gives an invalid QVariant
 * for an unknown key. A value of another type is treated differently by each reader: the text
 * readers convert it, time gives none and integer throws.
 */
#include "models/db_row.h"

#include "models/storage_exception.h"
#include "utils/iso_time.h"

namespace {

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

namespace DbRowRead {

QString text(const DbRow &row, const QString &column, const QString &fallback)
{
    const QVariant value = row.value(column);
    return isNull(value) ? fallback : value.toString();
}

std::optional<QString> optionalText(const DbRow &row, const QString &column)
{
    const QVariant value = row.value(column);
    if (isNull(value))
        return std::nullopt;
    return value.toString();
}

qint64 integer(const DbRow &row, const QString &column, qint64 fallback)
{
    const QVariant value = row.value(column);
    if (isNull(value))
        return fallback;
    // No conversion is tried: a text "12" or a double 12.0 raises the exception below.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    throw StorageException(QStringLiteral("Column ") + column + QStringLiteral(" does not hold an integer"));
}

std::optional<QDateTime> time(const DbRow &row, const QString &column)
{
    const QVariant value = row.value(column);
    if (isNull(value) || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return IsoTime::parse(value.toString());
}

} // namespace DbRowRead

namespace DbRowWrite {

QVariant optionalText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant time(const std::optional<QDateTime> &value)
{
    // An invalid time is written as NULL, so it reads back as none.
    return value && value->isValid() ? QVariant(IsoTime::format(*value)) : QVariant();
}

} // namespace DbRowWrite
