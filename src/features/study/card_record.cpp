/*
 * Reads and rewrites card records without failing on odd data: a side or tag of the wrong type
 * reads as empty or is left out. swapped() writes the session-only keys that serverTop() and
 * serverBottom() look for first.
 */
#include "features/study/card_record.h"

#include "models/json_read.h"

#include <QJsonArray>

namespace CardRecord {

namespace {

QString textAt(const QJsonObject &card, const QString &key)
{
    const QJsonValue v = card.value(key);
    return v.isString() ? v.toString() : QString();
}

} // namespace

QString ugid(const QJsonObject &card)
{
    return JsonRead::textForm(card.value(kUgid)).value_or(QString());
}

QString top(const QJsonObject &card)
{
    return textAt(card, kTop);
}

QString bottom(const QJsonObject &card)
{
    return textAt(card, kBottom);
}

QString serverTop(const QJsonObject &card)
{
    // The key's presence decides, not its content: a swapped card whose stored top is empty gives
    // the empty text, not the side now shown on top.
    return card.contains(kServerTop) ? textAt(card, kServerTop) : top(card);
}

QString serverBottom(const QJsonObject &card)
{
    return card.contains(kServerBottom) ? textAt(card, kServerBottom) : bottom(card);
}

qint64 failedCounter(const QJsonObject &card)
{
    return JsonRead::integer(card.value(kFailedCounter));
}

QStringList colors(const QJsonObject &card)
{
    QStringList out;
    const QJsonValue v = card.value(kColor);
    if (!v.isArray())
        return out;
    for (const QJsonValue &tag : v.toArray())
        if (tag.isString())
            out << tag.toString();
    return out;
}

QJsonObject withColors(QJsonObject card, const QStringList &colors)
{
    card.insert(kColor, QJsonArray::fromStringList(colors));
    return card;
}

// Expects a card not yet swapped: a second call would record the exchanged sides as the server's.
QJsonObject swapped(QJsonObject card)
{
    // Both sides are read before the inserts below overwrite them.
    const QJsonValue front = card.value(kTop);
    const QJsonValue back = card.value(kBottom);
    card.insert(kServerTop, front);
    card.insert(kServerBottom, back);
    card.insert(kTop, back);
    card.insert(kBottom, front);
    return card;
}

} // namespace CardRecord
