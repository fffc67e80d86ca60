/*
 * Cleans and, where asked, swaps each fetched card, then settles the order: a first load is
 * returned as received or shuffled, a reload is merged against the earlier identifiers.
 */
#include "features/study/card_order.h"

#include "features/study/card_record.h"
#include "features/study/parsed_card.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <random>

QList<QJsonObject> prepareCards(QList<QJsonObject> cards, bool flip, std::optional<QStringList> previousOrder, bool shuffle)
{
    for (QJsonObject &card : cards) {
        // The session's own keys never come from the server; a list that carries them is not
        // trusted to name the sides the server stores.
        card.remove(CardRecord::kServerTop);
        card.remove(CardRecord::kServerBottom);
        // Comes after the two removals, since swapped() writes those same keys.
        if (flip && !ParsedCard::fromCard(card).isOptionsCard())
            card = CardRecord::swapped(card);
    }

    if (!previousOrder) {
        if (shuffle) {
            std::mt19937_64 random(QRandomGenerator::securelySeeded().generate64());
            std::shuffle(cards.begin(), cards.end(), random);
        }
        return cards;
    }

    // A repeated identifier overwrites its earlier index: for A, B, A the hash holds A at 2 and B
    // at 1, so B sorts first.
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < previousOrder->size(); ++i)
        position.insert(previousOrder->at(i), i);
    QList<QJsonObject> known;
    QList<QJsonObject> added;
    for (const QJsonObject &card : std::as_const(cards))
        (position.contains(CardRecord::ugid(card)) ? known : added).append(card);
    // Stable, so two cards with one identifier keep the server's order between them.
    std::stable_sort(known.begin(), known.end(), [&position](const QJsonObject &a, const QJsonObject &b) {
        return position.value(CardRecord::ugid(a)) < position.value(CardRecord::ugid(b));
    });
    return known + added;
}
