/*
 * Counts cards per section, then turns the counts into the share bar's segments, with CardSections
 * supplying both the keys and their order.
 */
#include "features/card_editing/card_statistics.h"

#include "features/card_editing/card_sections.h"

#include <algorithm>
#include <cmath>

namespace CardStatistics {

QList<QPair<QString, int>> sectionCounts(const QList<QJsonObject> &cards)
{
    QList<QPair<QString, int>> counts;
    for (const QString &key : CardSections::keys())
        counts.append({key, 0});
    for (const QJsonObject &card : cards) {
        // keyOf() returns only keys from keys(), so the index is never -1.
        const int i = int(CardSections::keys().indexOf(CardSections::keyOf(card)));
        ++counts[i].second;
    }
    return counts;
}

QList<Share> shares(const QList<QPair<QString, int>> &counts, int total)
{
    QList<Share> out;
    if (total <= 0)
        return out;
    // 1 card of 3 gives weight 333 and "33.3%"; 1 of 3000 gives weight 0 but keeps its entry.
    for (const auto &[key, count] : counts)
        if (count > 0)
            out.append({key, count, int(std::lround(double(count) / total * 1000)),
                        QString::number(double(count) / total * 100, 'f', 1) + QLatin1Char('%')});
    std::stable_sort(out.begin(), out.end(),
                     [](const Share &a, const Share &b) { return CardSections::order(a.key) < CardSections::order(b.key); });
    return out;
}

} // namespace CardStatistics
