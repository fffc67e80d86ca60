/*
 * Tests the card count before the online flag, so a deck counting zero cards gets addFirstCard
 * even while offline.
 */
#include "features/decks/deck_action_area.h"

#include "services/database/deck_rows.h"

namespace DeckActionAreas {

DeckActionArea of(const QJsonObject &deck, bool online)
{
    if (DeckRows::_safeParseInt(deck.value(QStringLiteral("total_cards_count"))) == 0)
        return DeckActionArea::addFirstCard;
    return online ? DeckActionArea::actions : DeckActionArea::offline;
}

} // namespace DeckActionAreas
