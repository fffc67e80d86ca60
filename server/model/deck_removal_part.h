#pragma once

#include "server/model/server_model.h"

#include <QStringList>

// Deleting and restoring decks: DELETE /v1/box deletes the deck named by "boxUgid" with its
// cards; PUT /v1/box/unarchive moves an archived deck back into the deck list.
class DeckRemovalPart : public ServerModel::Part
{
public:
    explicit DeckRemovalPart(ServerModel &model);

    // The deleted decks' ugids, in the order they went.
    QStringList deleted() const;

private:
    ServerModel::Response remove(const ServerModel::Call &call);
    ServerModel::Response unarchive(const ServerModel::Call &call);

    ServerModel &m_model;
    QStringList m_deleted;
};
