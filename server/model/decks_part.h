#pragma once

#include "server/model/server_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The server's decks: their records, their cards, the deck list, the archived decks, each
// deck's card list and each deck on its own.
class DecksPart : public ServerModel::Part
{
public:
    // A card's level is its "card_position": 1 (new) to 6 (long-term memory); 0 keeps it in the
    // deck's reserve, counted in the deck but in no level and in no test.
    static constexpr int kTopPosition = 6;
    // The position of a card record; 1 when it names none, as the app reads it.
    static int positionOf(const QJsonObject &card);
    // When a deck's next test may start: the end of its last test plus its interval (hours,
    // 24 below 1); none when it never had a test.
    static std::optional<QDateTime> nextTestOf(const QJsonObject &record);

    explicit DecksPart(ServerModel &model);

    // A deck known by its cards' ugids only.
    void add(const QString &ugid, const QStringList &cards);
    // A deck with its record (box_ugid, box_title, …) and its cards' records (card_ugid, …).
    // A deck added again replaces the earlier one.
    void addDeck(const QJsonObject &box, const QList<QJsonObject> &cards);
    // An archived deck with its cards; it is in the archived list, not in the deck list.
    void addArchivedDeck(const QJsonObject &box, const QList<QJsonObject> &cards);
    // The deck goes, as when it is deleted on another device.
    void removeDeck(const QString &ugid);
    bool contains(const QString &ugid) const;
    // Changes a deck's record in place; false when there is no such deck.
    bool editDeck(const QString &ugid, const std::function<void(QJsonObject &record)> &edit);
    // Takes a deck out of the list: its record and its cards; none when it is not there.
    std::optional<std::pair<QJsonObject, QList<QJsonObject>>> take(const QString &ugid);
    // Takes a deck out of the archived list; none when it is not there.
    std::optional<std::pair<QJsonObject, QList<QJsonObject>>> takeArchived(const QString &ugid);
    QStringList cards(const QString &ugid) const;
    // The deck's card records, in order.
    QList<QJsonObject> cardRecords(const QString &ugid) const;
    // Changes one card of a deck in place; false when there is no such deck or card.
    bool editCard(const QString &deck, const QString &card, const std::function<void(QJsonObject &record)> &edit);
    // The deck in the list that holds the card; none when no deck does.
    std::optional<QString> deckOfCard(const QString &cardUgid) const;
    QJsonObject record(const QString &ugid) const;
    // Sets the deck's counts from its cards: "sections" (cards per level), the cards at level 1
    // and all of its cards, the reserve included.
    void recount(const QString &ugid);

    // Another room's fields on each deck of the list, such as the state of its test.
    using ListFields = std::function<void(const QString &ugid, QJsonObject &entry)>;
    void addListFields(ListFields fields);

private:
    struct Deck {
        QJsonObject record;
        QList<QJsonObject> cards;
    };

    ServerModel::Response list(const ServerModel::Call &call) const;
    ServerModel::Response archivedList(const ServerModel::Call &call) const;
    ServerModel::Response cardList(const ServerModel::Call &call) const;
    ServerModel::Response oneDeck(const ServerModel::Call &call) const;
    const Deck *find(const QString &ugid) const;

    ServerModel &m_model;
    QMap<QString, Deck> m_decks;
    QMap<QString, Deck> m_archived;
    QList<ListFields> m_listFields;
};
