#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>

class DeckHomeState;
class QWidget;

// Deleting, archiving and unarchiving a deck from the deck tab. Delete and archive ask on the
// shared confirmation card first; unarchive acts at once. The action itself is DeckRemoval's
// (through the deck home's state when one is given, so its list follows at once); once the
// server has taken it the tab's refresh runs, and a refusal ends in the action's error toast
// and changes nothing.
namespace BoxOperations {

struct Hooks {
    // Closes the deck options sheet when the action came from there and it is still open.
    std::function<void()> closeOptions;
    // The tab's refresh after a success.
    std::function<void()> refresh;
    // The deck home whose list the deck leaves; none acts through DeckRemoval alone.
    QPointer<DeckHomeState> state;
};

// `tab` is the deck tab: the card opens over its screen, and the refresh and the toast come
// only while it is still there.
QCoro::Task<> handleDelete(QWidget *tab, QJsonObject deck, Hooks hooks);
QCoro::Task<> handleArchive(QWidget *tab, QJsonObject deck, Hooks hooks);
QCoro::Task<> handleUnarchive(QWidget *tab, QString boxUgid, Hooks hooks);

} // namespace BoxOperations
