#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// One row of a local table: column name to value. NULL is a null QVariant, INTEGER a qint64,
// REAL a double, TEXT a QString.
using DbRow = QVariantMap;

// The readers the record types share for their tolerant row mappings.
namespace DbRowRead {

QString text(const DbRow &row, const QString &column, const QString &fallback = QString());
std::optional<QString> optionalText(const DbRow &row, const QString &column);
// An INTEGER column, `fallback` when NULL; any other stored kind raises StorageException.
qint64 integer(const DbRow &row, const QString &column, qint64 fallback = 0);
// None when NULL or not an ISO-8601 time.
std::optional<QDateTime> time(const DbRow &row, const QString &column);

} // namespace DbRowRead

namespace DbRowWrite {

QVariant optionalText(const std::optional<QString> &value);
QVariant time(const std::optional<QDateTime> &value);

} // namespace DbRowWrite
