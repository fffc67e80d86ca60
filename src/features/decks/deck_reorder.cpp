/*
 * Filters the whole order of decks down to a shown list, and carries a drop made in that list back
 * to the whole order. The drop finds decks by identifier, not by position, because the two lists
 * number them differently. It works on a copy, so the caller's lists stay as they were.
 */
#include "features/decks/deck_reorder.h"

#include "features/decks/deck_record.h"

#include <QHash>

#include <algorithm>

namespace DeckReorder {

namespace {

QString ugidOf(const QJsonObject &deck)
{
    return DeckRecord::text(deck, "box_ugid");
}

int indexOf(const QList<QJsonObject> &boxes, const QString &ugid)
{
    for (int i = 0; i < boxes.size(); ++i)
        if (ugidOf(boxes.at(i)) == ugid)
            return i;
    return -1;
}

} // namespace

QList<QJsonObject> shown(const QList<QJsonObject> &boxes, const QString &category, const QString &folderUgid)
{
    QList<QJsonObject> out;
    for (const QJsonObject &deck : boxes) {
        if (category != kAll && DeckRecord::text(deck, "box_theme") != category)
            continue;
        if (!folderUgid.isEmpty() && DeckRecord::text(deck, "folder_ugid") != folderUgid)
            continue;
        out << deck;
    }
    return out;
}

std::optional<QList<QJsonObject>> drop(const QList<QJsonObject> &boxes, const QList<QJsonObject> &shown, int from, int to)
{
    if (from < 0 || from >= shown.size())
        return std::nullopt;
    // The dragged deck leaves its slot first, so the slots below it move up by one.
    if (to > from)
        --to;
    const QString moved = ugidOf(shown.at(from));
    QList<QJsonObject> order = boxes;
    const int at = indexOf(order, moved);
    if (at < 0)
        return std::nullopt;
    const QJsonObject deck = order.takeAt(at);

    QHash<QString, int> place;
    place.reserve(order.size());
    for (int i = 0; i < order.size(); ++i)
        place.insert(ugidOf(order.at(i)), i);
    // Where the other shown decks that are still in the order stand, in its order.
    QList<int> rest;
    // A shown deck that has since left the order has no place and is skipped.
    for (const QJsonObject &d : shown) {
        const auto found = place.constFind(ugidOf(d));
        if (found != place.cend() && ugidOf(d) != moved)
            rest << *found;
    }
    // Sorted, because the order may have changed since the list was shown.
    std::sort(rest.begin(), rest.end());

    int insert = at; // alone in its list: it stays where it was
    // Order A B C D E, shown A C E, A dropped at 2: `to` becomes 1, the order without A is B C D
    // E, and `rest` is 1 and 3. A goes in at 1 + 1 = 2, giving B C A D E.
    if (!rest.isEmpty())
        insert = to > 0 ? rest.at(std::clamp(to - 1, 0, int(rest.size()) - 1)) + 1 : rest.first();
    order.insert(std::clamp(insert, 0, int(order.size())), deck);
    return order;
}

QStringList orderOf(const QList<QJsonObject> &boxes)
{
    QStringList out;
    out.reserve(boxes.size());
    for (const QJsonObject &deck : boxes)
        out << ugidOf(deck);
    return out;
}

} // namespace DeckReorder
