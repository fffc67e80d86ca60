#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The rules every screen applies to a deck record (the server's string-keyed map, kept as it
// arrives, unknown keys included).
namespace DeckRecord {

// A value read as an integer: an integer or a text of one; 0 for anything else. A JSON
// number with an integral value counts as an integer (18.0 is 18).
qint64 integer(const QJsonValue &value);

// A text key read as text; missing or null is the empty text.
QString text(const QJsonObject &deck, const char *key);

// Shown and stored only when its title, its picture and its identifier are all set.
bool isComplete(const QJsonObject &deck);

// Each card counts (position - 1) fifths of the deck: 0 for a new deck, 100 when every card
// reached position 6. Not clamped or rounded; 0 for a deck without cards.
double progress(const QJsonObject &sections, qint64 totalCards);
double progress(const QJsonObject &deck);

// A record as the app keeps it from the server: `test_positions` sent as its JSON text
// becomes its list (an unreadable text the empty list); everything else stays as sent.
QJsonObject fromServer(QJsonObject deck);

// The colour of the dot a deck's main-button level shows on its tile; invalid for none of
// the four levels.
QColor levelColour(const QJsonObject &deck);

} // namespace DeckRecord
