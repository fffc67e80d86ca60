#include "features/card_editing/card_side.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

CardSide CardSide::decode(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return CardSide{stored, std::nullopt};
    const QJsonObject side = doc.object();
    CardSide out;
    const QJsonValue text = side.value(QStringLiteral("text"));
    out.text = text.isString() ? text.toString() : text.isDouble() ? text.toVariant().toString() : QString();
    const QJsonValue image = side.value(QStringLiteral("image"));
    if (image.isString())
        out.image = image.toString();
    else if (!image.isNull() && !image.isUndefined())
        out.image = image.toVariant().toString();
    return out;
}

QString CardSide::encode(const QString &text, const std::optional<QString> &image)
{
    // Written by hand so "text" comes before "image", as the server's other clients write it.
    auto value = [](const QJsonValue &v) {
        const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    };
    return QStringLiteral("{\"text\":") + value(text) + QStringLiteral(",\"image\":")
        + (image ? value(*image) : QStringLiteral("null")) + QLatin1Char('}');
}

QString CardSide::preview(const QString &text)
{
    return text.size() > 50 ? text.left(50) + QStringLiteral("...") : text;
}
