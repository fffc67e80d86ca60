/*
 * Reorders a copy of the deck list and reads out the identifiers in the new order.
 */
#include "features/decks/tablet_deck_order.h"

#include "features/decks/deck_record.h"

namespace TabletDeckOrder {

QList<QJsonObject> move(QList<QJsonObject> decks, int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= decks.size())
        return decks;
    // Taking the deck out shifts later slots up by one: in A, B, C, D, moving 0 to 2 gives B, A,
    // C, D.
    if (newIndex > oldIndex)
        --newIndex;
    newIndex = qBound(0, newIndex, static_cast<int>(decks.size()) - 1);
    const QJsonObject deck = decks.takeAt(oldIndex);
    decks.insert(newIndex, deck);
    return decks;
}

QStringList idsOf(const QList<QJsonObject> &decks)
{
    QStringList out;
    out.reserve(decks.size());
    for (const QJsonObject &deck : decks)
        out << DeckRecord::text(deck, "box_ugid");
    return out;
}

} // namespace TabletDeckOrder
