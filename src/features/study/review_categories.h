#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The ten card categories of the review setup, seven by level and three by failures, and the
// one rule that both counts a category's cards and picks them: a level category whose bounds
// the deck lacks counts none and picks none.
class ReviewCategories
{
public:
    struct Category {
        QString key;
        int stars = 0;    // level marks
        int warnings = 0; // failure marks
        quint32 warningColor = 0;
    };
    static const QList<Category> &all();

    ReviewCategories() = default;
    ReviewCategories(QList<QJsonObject> cards, QList<int> bounds);

    // The deck's `test_positions` as stored (a JSON list text or a list); none when unreadable,
    // so the bounds stay as they were.
    static std::optional<QList<int>> readBounds(const QJsonValue &stored);
    static const QList<int> &defaultBounds();

    // Whether the rule of `key` takes a card of level `p` and failure count `f`.
    bool takes(const QString &key, qint64 p, qint64 f) const;
    // Computed once per key after the cards were set.
    int count(const QString &key) const;
    // The cards of any selected category, each once, in the cards' order. Memoised by the
    // selection, so a redraw that changes nothing else costs nothing.
    QList<QJsonObject> picked(const QSet<QString> &selected) const;
    bool anyPicked(const QSet<QString> &selected) const;

    const QList<QJsonObject> &cards() const { return m_cards; }
    const QList<int> &bounds() const { return m_bounds; }

private:
    struct Levels {
        qint64 p;
        qint64 f;
    };
    QList<QJsonObject> m_cards;
    QList<Levels> m_levels;
    QList<int> m_bounds = defaultBounds();
    mutable QHash<QString, int> m_counts;
    mutable std::optional<QSet<QString>> m_pickedFor;
    mutable QList<int> m_picked;
};
