#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// How the deck's cards spread over the level sections: the counts the drawer and the chips
// show, and the share bar's segments.
namespace CardStatistics {

// All six section keys, in level order, each with its number of cards (0 included).
QList<QPair<QString, int>> sectionCounts(const QList<QJsonObject> &cards);

struct Share {
    QString key;
    int count = 0;
    int weight = 0;  // count ÷ total × 1000, rounded; 0 draws nothing
    QString percent; // "33.3%"
};
// The sections with cards, in level order; none when the deck is empty.
QList<Share> shares(const QList<QPair<QString, int>> &counts, int total);

} // namespace CardStatistics
