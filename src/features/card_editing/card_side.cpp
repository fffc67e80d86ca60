/*
 * Reads a card side from its stored text and writes it back. decode() accepts JSON and plain text
 * alike. encode() and rewrite() both build their JSON in written(), and rewrite() first compares
 * against decode() so that an untouched side keeps its stored form.
 */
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
    // A numeric "text" is shown as its digits; another type, or a missing key, gives an empty
    // text.
    out.text = text.isString() ? text.toString() : text.isDouble() ? text.toVariant().toString() : QString();
    const QJsonValue image = side.value(QStringLiteral("image"));
    if (image.isString())
        out.image = image.toString();
    else if (!image.isNull() && !image.isUndefined())
        out.image = image.toVariant().toString();
    return out;
}

namespace {

QString jsonValue(const QJsonValue &v)
{
    // A JSON document holds an array or an object at its root, not a bare value. The value is
    // therefore wrapped and the brackets cut off: ["a"] becomes "a", quotes and escapes included.
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Written by hand so "text" comes before "image", as the server's other clients write it;
// the side's other keys follow.
QString written(const QString &text, const std::optional<QString> &image, const QJsonObject &others)
{
    QString out = QStringLiteral("{\"text\":") + jsonValue(text) + QStringLiteral(",\"image\":")
        + (image ? jsonValue(*image) : QStringLiteral("null"));
    for (auto it = others.begin(); it != others.end(); ++it) {
        if (it.key() == QLatin1String("text") || it.key() == QLatin1String("image"))
            continue;
        out += QLatin1Char(',') + jsonValue(it.key()) + QLatin1Char(':') + jsonValue(it.value());
    }
    return out + QLatin1Char('}');
}

} // namespace

QString CardSide::encode(const QString &text, const std::optional<QString> &image)
{
    return written(text, image, {});
}

QString CardSide::rewrite(const QString &stored, const QString &text, const std::optional<QString> &image)
{
    // Comparing decoded values keeps plain text plain: stored hello with text hello and no image
    // comes back as it is, not as JSON.
    if (decode(stored) == CardSide{text, image})
        return stored;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
    // Plain text has no other keys to carry over, so an edited one becomes a JSON object with just
    // the two.
    return written(text, image, doc.isObject() ? doc.object() : QJsonObject());
}

QString CardSide::preview(const QString &text)
{
    return text.size() > 50 ? text.left(50) + QStringLiteral("...") : text;
}
