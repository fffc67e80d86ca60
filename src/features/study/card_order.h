#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

// The session's order of cards. With `flip`, every card but an options card has its sides
// swapped (CardRecord::swapped); the session-only side keys a list may carry are dropped first. On the first load (no previousOrder) `shuffle` shuffles the
// list uniformly with a fresh random source. A reload keeps the cards it knows in their
// earlier order (the last position of a repeated identifier counts) and puts the others
// after them in the server's order; it never shuffles.
QList<QJsonObject> prepareCards(QList<QJsonObject> cards, bool flip, std::optional<QStringList> previousOrder, bool shuffle);
