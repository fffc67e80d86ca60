/*
 * Sorts cards into review categories by two integers read from each card, its level and its
 * failure count. The constructor reduces the cards to a parallel list of those integers, and
 * counting and picking both run takes over that list, so a category's count and its picked cards
 * agree. Results are kept in mutable caches behind const methods, which stay valid because no
 * method changes the cards or bounds after construction.
 */
#include "features/study/review_categories.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

// A missing, non-numeric or fractional value reads as 0: 3.0 gives 3, while 2.5 and the text "3"
// give 0. A card without a usable level therefore falls into fromlibrary, which takes levels below
// 1.
qint64 integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    return std::floor(d) == d ? qint64(d) : 0;
}

} // namespace

const QList<ReviewCategories::Category> &ReviewCategories::all()
{
    static const QList<Category> list{
        {QStringLiteral("fromlibrary"), 0, 0, 0},
        {QStringLiteral("newOrChallenging"), 1, 0, 0},
        {QStringLiteral("learningProgress"), 2, 0, 0},
        {QStringLiteral("gettingConfident"), 3, 0, 0},
        {QStringLiteral("nearMastery"), 4, 0, 0},
        {QStringLiteral("mastered"), 5, 0, 0},
        {QStringLiteral("longTermMemory"), 6, 0, 0},
        {QStringLiteral("failedThreeTimes"), 0, 1, 0xFFFBC02D},
        {QStringLiteral("failedSixTimes"), 0, 2, 0xFFFF9800},
        {QStringLiteral("failedTenTimes"), 0, 3, 0xFFF44336},
    };
    return list;
}

const QList<int> &ReviewCategories::defaultBounds()
{
    static const QList<int> b{1, 2, 3, 4, 5};
    return b;
}

ReviewCategories::ReviewCategories(QList<QJsonObject> cards, QList<int> bounds)
    : m_cards(std::move(cards))
    , m_bounds(std::move(bounds))
{
    // Entry i belongs to card i of m_cards; picked relies on this when it turns stored indexes
    // back into cards. The loop reads the member because the parameter has been moved from.
    m_levels.reserve(m_cards.size());
    for (const QJsonObject &card : m_cards)
        m_levels.append({integerOf(card.value(QStringLiteral("card_position"))),
                         integerOf(card.value(QStringLiteral("test_failed_counter")))});
}

std::optional<QList<int>> ReviewCategories::readBounds(const QJsonValue &stored)
{
    QJsonValue value = stored;
    if (value.isString()) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        if (!doc.isArray())
            return std::nullopt;
        value = doc.array();
    }
    if (!value.isArray())
        return std::nullopt;
    QList<int> out;
    for (const QJsonValue &entry : value.toArray()) {
        // One entry that is not a whole number rejects the whole list, since skipping it would
        // shift the later bounds to other categories. An empty list is still accepted.
        if (!entry.isDouble() || std::floor(entry.toDouble()) != entry.toDouble())
            return std::nullopt;
        out << int(entry.toDouble());
    }
    return out;
}

// Lower bounds are exclusive and upper ones inclusive, so with the default bounds level 2 is
// learningProgress and level 6 is longTermMemory. Failure categories overlap: 7 failures match
// both failedThreeTimes and failedSixTimes. An unknown key takes nothing.
bool ReviewCategories::takes(const QString &key, qint64 p, qint64 f) const
{
    const QList<int> &b = m_bounds;
    // Level n (3 to 7) needs the bounds on both its sides; the last one needs the fifth.
    auto between = [&](int lowIndex) {
        if (b.size() <= lowIndex + 1)
            return false;
        return b[lowIndex] < p && p <= b[lowIndex + 1];
    };
    if (key == QLatin1String("fromlibrary"))
        return p < 1;
    if (key == QLatin1String("newOrChallenging"))
        return p == 1;
    if (key == QLatin1String("learningProgress"))
        return between(0);
    if (key == QLatin1String("gettingConfident"))
        return between(1);
    if (key == QLatin1String("nearMastery"))
        return between(2);
    if (key == QLatin1String("mastered"))
        return between(3);
    if (key == QLatin1String("longTermMemory"))
        return b.size() >= 5 && p > b[4];
    if (key == QLatin1String("failedThreeTimes"))
        return f > 3;
    if (key == QLatin1String("failedSixTimes"))
        return f > 6;
    if (key == QLatin1String("failedTenTimes"))
        return f > 10;
    return false;
}

int ReviewCategories::count(const QString &key) const
{
    const auto it = m_counts.constFind(key);
    if (it != m_counts.constEnd())
        return *it;
    const int n = int(std::count_if(m_levels.cbegin(), m_levels.cend(), [&](const Levels &l) { return takes(key, l.p, l.f); }));
    m_counts.insert(key, n);
    return n;
}

QList<QJsonObject> ReviewCategories::picked(const QSet<QString> &selected) const
{
    QList<QJsonObject> out;
    // This call also refreshes m_picked for the selection, so it must come before the indexes are
    // read.
    if (!anyPicked(selected))
        return out;
    out.reserve(m_picked.size());
    for (int i : m_picked)
        out.append(m_cards.at(i));
    return out;
}

bool ReviewCategories::anyPicked(const QSet<QString> &selected) const
{
    if (selected.isEmpty())
        return false;
    if (!m_pickedFor || *m_pickedFor != selected) {
        m_picked.clear();
        const QStringList keys(selected.cbegin(), selected.cend());
        for (int i = 0; i < m_levels.size(); ++i) {
            const Levels &l = m_levels.at(i);
            // A card that several selected categories take is still added once.
            if (std::any_of(keys.cbegin(), keys.cend(), [&](const QString &k) { return takes(k, l.p, l.f); }))
                m_picked.append(i);
        }
        m_pickedFor = selected;
    }
    return !m_picked.isEmpty();
}
