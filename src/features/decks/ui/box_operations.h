#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>

class QWidget;

// Deleting, archiving and unarchiving a deck from the deck tab. Delete and archive ask on the
// shared confirmation card first; unarchive acts at once. Once the server has taken an action,
// DeckListSync is told, so no run that began before it brings the deck back, and the tab's
// refresh runs; a failure ends in the action's error toast and changes nothing.
namespace BoxOperations {

struct Hooks {
    // Closes the deck options sheet when the action came from there and it is still open.
    std::function<void()> closeOptions;
    // The tab's refresh after a success.
    std::function<void()> refresh;
    // The local delete of a deck with its cards (the store's, unless a test puts its own).
    std::function<QCoro::Task<>(QString boxUgid)> deleteLocal;
};

// `tab` is the deck tab: the card opens over its screen, and the refresh and the toast come
// only while it is still there.
QCoro::Task<> handleDelete(QWidget *tab, QJsonObject deck, Hooks hooks);
QCoro::Task<> handleArchive(QWidget *tab, QJsonObject deck, Hooks hooks);
QCoro::Task<> handleUnarchive(QWidget *tab, QString boxUgid, Hooks hooks);

} // namespace BoxOperations
