#pragma once

#include <QJsonObject>

// What the action area of a deck's screen offers.
enum class DeckActionArea {
    addFirstCard, // a deck without cards, online or not
    offline,      // a deck with cards while the app is offline: its review only
    actions,      // the deck's actions and its study button
};

namespace DeckActionAreas {

// Decided by the deck's `total_cards_count` (read leniently) and the app's online flag.
DeckActionArea of(const QJsonObject &deck, bool online);

} // namespace DeckActionAreas
