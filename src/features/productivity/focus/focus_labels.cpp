/*
 * Picks colours for new labels and finds, filters and shortens label lists. The functions work on
 * the lists passed in and hand back copies, leaving the caller's list as it was; the fixed palette
 * is the only thing kept between calls.
 */
#include "features/productivity/focus/focus_labels.h"

#include <algorithm>

const QStringList &focusLabelColors()
{
    static const QStringList colors{QStringLiteral("#F4674F"), QStringLiteral("#F59E0B"), QStringLiteral("#10B981"),
                                    QStringLiteral("#14B8A6"), QStringLiteral("#0EA5E9"), QStringLiteral("#6366F1"),
                                    QStringLiteral("#A855F7"), QStringLiteral("#EC4899")};
    return colors;
}

QString nextFocusLabelColor(const QList<FocusLabel> &labels)
{
    const QStringList &colors = focusLabelColors();
    QList<int> counts(colors.size(), 0);
    for (const FocusLabel &l : labels) {
        if (!l.color)
            continue;
        // The palette is written in upper case, so a stored "#f59e0b" still matches; a colour
        // outside it isn't counted.
        const qsizetype at = colors.indexOf(l.color->toUpper());
        if (at >= 0)
            ++counts[at];
    }
    qsizetype best = 0;
    // The strict comparison keeps the earlier index on a tie, so with no labels the first colour
    // wins.
    for (qsizetype i = 1; i < colors.size(); ++i)
        if (counts.at(i) < counts.at(best))
            best = i;
    return colors.at(best);
}

std::optional<FocusLabel> findFocusLabelByName(const QList<FocusLabel> &labels, const QString &name)
{
    const QString query = name.trimmed().toLower();
    // A blank name matches nothing, not even a label whose own name is blank.
    if (query.isEmpty())
        return std::nullopt;
    for (const FocusLabel &l : labels)
        if (l.name.trimmed().toLower() == query)
            return l;
    return std::nullopt;
}

QList<FocusLabel> matchFocusLabels(const QList<FocusLabel> &labels, const QString &query)
{
    // Sorting first lets both groups below keep the display order.
    const QList<FocusLabel> sorted = sortFocusLabels(labels);
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return sorted;
    QList<FocusLabel> starts;
    QList<FocusLabel> contains;
    for (const FocusLabel &l : sorted) {
        const QString name = l.name.toLower();
        if (name.startsWith(q))
            starts.append(l);
        else if (name.contains(q))
            contains.append(l);
    }
    return starts + contains;
}

QList<FocusLabel> focusBarLabels(const QList<FocusLabel> &displayOrder, const std::optional<QString> &currentId)
{
    constexpr qsizetype kChips = 6;
    QList<FocusLabel> chips = displayOrder.mid(0, kChips);
    if (!currentId)
        return chips;
    const auto isCurrent = [&currentId](const FocusLabel &l) { return l.labelUgid == *currentId; };
    if (std::any_of(chips.cbegin(), chips.cend(), isCurrent))
        return chips;
    const auto current = std::find_if(displayOrder.cbegin(), displayOrder.cend(), isCurrent);
    if (current == displayOrder.cend())
        return chips;
    // A current label found outside the chips means displayOrder holds more than six, so the chips
    // are full and one must go: with the seventh label current, the bar shows 7, 1, 2, 3, 4, 5.
    chips.removeLast();
    chips.prepend(*current);
    return chips;
}
