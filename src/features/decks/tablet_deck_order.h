#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

// The tablet list's reorder: a deck dragged from `oldIndex` to the slot `newIndex`, where the
// slot counts the deck's own old place (so a move down lands one before the slot).
namespace TabletDeckOrder {

QList<QJsonObject> move(QList<QJsonObject> decks, int oldIndex, int newIndex);
// The order to save: every deck's `box_ugid` as text, in list order.
QStringList idsOf(const QList<QJsonObject> &decks);

} // namespace TabletDeckOrder
