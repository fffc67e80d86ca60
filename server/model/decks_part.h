#pragma once

#include "server/model/server_model.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The server's decks: their records, their cards, the deck list and each deck's card list.
class DecksPart : public ServerModel::Part
{
public:
    explicit DecksPart(ServerModel &model);

    // A deck known by its cards' ugids only.
    void add(const QString &ugid, const QStringList &cards);
    // A deck with its record (box_ugid, box_title, …) and its cards' records (card_ugid, …).
    void addDeck(const QJsonObject &box, const QList<QJsonObject> &cards);
    bool contains(const QString &ugid) const;
    // Takes a deck out of the list: its record and its cards; none when it is not there.
    std::optional<std::pair<QJsonObject, QList<QJsonObject>>> take(const QString &ugid);
    QStringList cards(const QString &ugid) const;

    // Another room's fields on each deck of the list, such as the state of its test.
    using ListFields = std::function<void(const QString &ugid, QJsonObject &entry)>;
    void addListFields(ListFields fields);

private:
    struct Deck {
        QJsonObject record;
        QList<QJsonObject> cards;
    };

    ServerModel::Response list(const ServerModel::Call &call) const;
    ServerModel::Response cardList(const ServerModel::Call &call) const;

    ServerModel &m_model;
    QMap<QString, Deck> m_decks;
    QList<ListFields> m_listFields;
};
