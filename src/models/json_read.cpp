#include "models/json_read.h"

#include "utils/iso_time.h"

namespace JsonRead {

std::optional<QString> textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d);
    }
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
