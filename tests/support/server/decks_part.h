#pragma once

#include "support/server/server_model.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <functional>

// The server's decks: their cards and the deck list.
class DecksPart : public ServerModel::Part
{
public:
    explicit DecksPart(ServerModel &model);

    void add(const QString &ugid, const QStringList &cards);
    bool contains(const QString &ugid) const;
    QStringList cards(const QString &ugid) const;

    // Another room's fields on each deck of the list, such as the state of its test.
    using ListFields = std::function<void(const QString &ugid, QJsonObject &entry)>;
    void addListFields(ListFields fields);

private:
    ServerModel::Response list(const ServerModel::Call &call) const;

    ServerModel &m_model;
    QMap<QString, QStringList> m_cards;
    QList<ListFields> m_listFields;
};
