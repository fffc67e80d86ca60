#pragma once

#include <QCoroTask>
#include <QJsonObject>

#include <functional>

class QWidget;

// What the deck list's New Deck and New Folder buttons and its deck menu (Edit, Archive) do.
// The deck editor, the folder sheet and the archive sheet put their handlers here; until one
// does, the action only logs. A handler completes with whether the decks changed, and the list
// then fetches them again.
namespace DeckActions {

enum class Action { newDeck, newFolder, edit, archive };

// `deck` is the deck acted on (empty for New Deck and New Folder).
using Handler = std::function<QCoro::Task<bool>(QWidget *context, QJsonObject deck)>;

void set(Action action, Handler handler);
bool has(Action action);
QCoro::Task<bool> run(Action action, QWidget *context, QJsonObject deck = {});
void reset();

} // namespace DeckActions
