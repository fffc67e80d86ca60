#pragma once

#include "server/model/server_model.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

// Archiving a deck: PUT /v1/box/archive takes the deck named by "boxUgid" out of the deck list
// and keeps it, with its cards, among the archived decks; PUT /v1/box/unarchive brings it back.
// DELETE /v1/box deletes the deck named by "boxUgid", with its cards.
class DeckArchivePart : public ServerModel::Part
{
public:
    explicit DeckArchivePart(ServerModel &model);

    // The archived decks' ugids, in the order they were archived.
    QStringList archived() const;

private:
    struct Archived {
        QJsonObject record;
        QList<QJsonObject> cards;
    };

    ServerModel::Response archive(const ServerModel::Call &call);
    ServerModel::Response unarchive(const ServerModel::Call &call);
    ServerModel::Response remove(const ServerModel::Call &call);

    ServerModel &m_model;
    QList<Archived> m_archived;
};
