/*
 * Converts a reading position from and to JSON. Reading tolerates several number forms but
 * range-checks them before narrowing to int; writing offers a JSON object or compact text, both
 * leaving out an unknown page count.
 */
#include "features/pdf_editor/pdf_reading_position.h"

#include <cmath>
#include <limits>

namespace {

// Integers also arrive as whole reals or as digits in a text.
std::optional<qint64> lenientInt(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The limit lies below 2^53, where doubles still hold each integer exactly, and keeps the
        // cast in range. NaN fails the first test and infinity the second.
        if (std::trunc(d) != d || std::abs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    if (v.isString()) {
        bool ok = false;
        // " 12 " gives 12, while "12.0" is refused.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<ReadingPosition> ReadingPosition::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const std::optional<qint64> page = lenientInt(o.value(QStringLiteral("page")));
    const std::optional<qint64> at = lenientInt(o.value(QStringLiteral("client_updated_at_ms")));
    // Page and timestamp are both required, so one bad value rejects the whole position.
    if (!page || *page < 1 || *page > std::numeric_limits<int>::max() || !at || *at < 0)
        return std::nullopt;
    ReadingPosition p;
    p.page = int(*page);
    p.clientUpdatedAtMs = *at;
    const std::optional<qint64> count = lenientInt(o.value(QStringLiteral("page_count")));
    // The count is optional: a bad one is dropped and the position kept.
    if (count && *count >= 1 && *count <= std::numeric_limits<int>::max())
        p.pageCount = int(*count);
    return p;
}

QJsonObject ReadingPosition::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("page"), page);
    if (pageCount)
        o.insert(QStringLiteral("page_count"), *pageCount);
    o.insert(QStringLiteral("client_updated_at_ms"), clientUpdatedAtMs);
    return o;
}

QByteArray ReadingPosition::toJsonText() const
{
    // Built by hand to put the page first, since QJsonObject orders its keys alphabetically. The
    // values are all integers, so nothing needs escaping.
    QByteArray out = "{\"page\":" + QByteArray::number(page);
    if (pageCount)
        out += ",\"page_count\":" + QByteArray::number(*pageCount);
    return out + ",\"client_updated_at_ms\":" + QByteArray::number(clientUpdatedAtMs) + "}";
}
