/*
 * Reads loosely typed JSON values into numbers, flags and texts, and writes optional values back
 * with JSON null for an empty one. The clamped and millisecond readers share one helper that
 * yields a finite, rounded double or none, and they narrow it only after clamping.
 */
#include "features/productivity/focus/focus_json.h"

#include "features/productivity/focus/focus_records.h"
#include "models/json_read.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A number of a value, as the lenient readers take it.
std::optional<double> numberOf(const QJsonValue &value)
{
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        // A text like " 2.5 " passes and becomes 3 below, while an empty one fails.
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return std::round(number);
}

qint64 clampToMs(double rounded)
{
    // Just under the qint64 maximum of about 9.22e18, since casting a double beyond that range is
    // undefined.
    constexpr double kHighest = 9.0e18;
    return static_cast<qint64>(std::clamp(rounded, 0.0, kHighest));
}

} // namespace

namespace FocusJson {

int clampInt(const QJsonValue &value, int min, int max, int fallback)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return fallback;
    // Clamped while still a double, so 1e12 becomes max instead of overflowing the cast.
    return static_cast<int>(std::clamp(*number, double(min), double(max)));
}

std::optional<qint64> optMs(const QJsonValue &value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return std::nullopt;
    return clampToMs(*number);
}

qint64 ms(const QJsonValue &value)
{
    return optMs(value).value_or(0);
}

bool flag(const QJsonValue &value, bool fallback)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        // Neither trimmed nor lower-cased: "True" or " 1" ends at the fallback.
        const QString s = value.toString();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("0"))
            return false;
    }
    return fallback;
}

std::optional<QString> text(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return JsonRead::textOf(value);
}

std::optional<QString> optText(const QJsonValue &value, int units)
{
    const std::optional<QString> raw = text(value);
    if (!raw)
        return std::nullopt;
    // Trimmed before the cut, so leading spaces don't use up the units.
    const QString cut = truncateUnits(raw->trimmed(), units);
    if (cut.isEmpty())
        return std::nullopt;
    return cut;
}

qint64 integer(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return 0;
        // Negatives survive here, unlike in ms: -2.5 becomes -3, where ms gives 0.
        return static_cast<qint64>(std::clamp(std::round(number), -9.0e18, 9.0e18));
    }
    if (value.isUndefined() || value.isNull())
        return 0;
    bool ok = false;
    // Whole numbers only: the text "2.5" gives 0, though the number 2.5 gives 3.
    const qint64 whole = JsonRead::textOrEmpty(value).toLongLong(&ok);
    return ok ? whole : 0;
}

QJsonValue nullable(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue nullable(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace FocusJson
