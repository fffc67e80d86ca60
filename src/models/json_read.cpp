#include "models/json_read.h"

#include "utils/iso_time.h"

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
        if (const std::optional<qint64> whole = wholeValue(value.toDouble()))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    return textForm(object.value(key));
}

QString text(const QJsonObject &object, const QString &key, const QString &fallback)
{
    return optionalText(object, key).value_or(fallback);
}

qint64 wholeNumber(const QJsonObject &object, const QString &key)
{
    bool ok = false;
    const qint64 n = text(object, key, QStringLiteral("0")).toLongLong(&ok);
    return ok ? n : 0;
}

std::optional<QDateTime> time(const QJsonObject &object, const QString &key)
{
    const std::optional<QString> value = optionalText(object, key);
    if (!value)
        return std::nullopt;
    return IsoTime::parse(*value);
}

} // namespace JsonRead
