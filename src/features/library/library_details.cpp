/*
 * Turns the JSON of a shared deck into plain values a screen can show. DeckDetails::parse joins
 * the list's record with the details reply, fills the gaps, and passes both sides of each sample
 * card to SampleSide::parse, which unpacks the JSON text nested inside. No error is reported: a
 * missing or mistyped field ends up empty or at its default.
 */
#include "features/library/library_details.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// Takes a count sent either as text or as a number: "12" and 12 both give "12". A fraction is cut
// off, and other kinds, null included, give an empty string.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return QString();
}

} // namespace

SampleSide SampleSide::parse(const QString &raw)
{
    SampleSide side;
    side.raw = raw;
    // Text that is not a JSON object parses to an empty one, so text and image stay empty while
    // raw still holds the input.
    const QJsonDocument doc = QJsonDocument::fromJson((raw.isEmpty() ? QStringLiteral("{}") : raw).toUtf8());
    const QJsonObject o = doc.object();
    side.text = o.value(QStringLiteral("text")).toString();
    const QString image = o.value(QStringLiteral("image")).toString();
    // The word "null" sent as a text also means no picture; without this check hasImage() would be
    // true for it.
    if (!image.isEmpty() && image != QLatin1String("null"))
        side.image = image;
    return side;
}

DeckDetails DeckDetails::parse(const QJsonObject &item, const QJsonObject &data)
{
    DeckDetails d;
    d.item = item;
    // On a missing or empty list, at(0) yields an undefined value and toObject() an empty object,
    // so the fallbacks below apply.
    d.deck = data.value(QStringLiteral("libraryBoxItemInfo")).toArray().at(0).toObject();
    const QString theme = d.deck.value(QStringLiteral("box_theme")).toString();
    d.subjectKey = theme.isEmpty() ? QStringLiteral("english") : theme;
    d.title = d.deck.value(QStringLiteral("box_title")).toString();
    if (d.title.isEmpty())
        d.title = item.value(QStringLiteral("box_title")).toString();
    d.note = d.deck.value(QStringLiteral("library_note_from_admin")).toString().trimmed();
    bool ok = false;
    const qint64 copies = textOf(d.deck.value(QStringLiteral("download_number_in_library"))).toLongLong(&ok);
    d.copies = ok ? copies : 0;
    const QJsonObject cards = data.value(QStringLiteral("cardsNumberandSampleCArds")).toObject();
    const QString total = textOf(cards.value(QStringLiteral("totalCards")));
    d.cards = total.isEmpty() ? QStringLiteral("0") : total;
    const QJsonArray samples = cards.value(QStringLiteral("lastTenCards")).toArray();
    for (int i = 0; i < samples.size(); ++i) {
        const QJsonObject card = samples.at(i).toObject();
        d.samples.append({SampleSide::parse(card.value(QStringLiteral("card_top")).toString()),
                          SampleSide::parse(card.value(QStringLiteral("card_bottom")).toString()),
                          QStringLiteral("card_%1_top").arg(i)});
    }
    return d;
}

QString DeckDetails::copyUgid() const
{
    const QString fromItem = item.value(QStringLiteral("box_ugid")).toString();
    return fromItem.isEmpty() ? deck.value(QStringLiteral("box_ugid")).toString() : fromItem;
}
