#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Where a drop in the deck list puts the dragged deck in the whole order of decks.
namespace DeckReorder {

inline const QString kAll = QStringLiteral("All");
inline const QString kArchive = QStringLiteral("Archive");

// The decks of `boxes` shown for a category ("All" or a subject key) and a folder filter
// (empty for all decks), in the order of `boxes`.
QList<QJsonObject> shown(const QList<QJsonObject> &boxes, const QString &category, const QString &folderUgid);

// `boxes` with the shown deck at `from` dropped at `to`, both positions in `shown` as a list
// reports them (`to` counts the dragged deck still in place, so a move down names the slot
// after its target). Under "All" with no folder filter the shown list is the whole order.
// Otherwise the deck goes right after the shown deck above its drop, or right before the first
// other shown deck when dropped at the top; decks not shown keep their places. None when the
// dragged deck is no longer among `boxes` or `from` is out of range: nothing is to be saved.
std::optional<QList<QJsonObject>> drop(const QList<QJsonObject> &boxes, const QList<QJsonObject> &shown, int from, int to);

// The `box_ugid` of every deck, as text, in order: what the saved order holds.
QStringList orderOf(const QList<QJsonObject> &boxes);

} // namespace DeckReorder
