#pragma once

#include "server/model/server_model.h"

class DecksPart;

// The server's side of a study session and of a card's colour tags: a deck's study list (all
// of its cards) and PUT /v1/card, which keeps the sides and tags it is sent on the deck's card.
class StudyPart : public ServerModel::Part
{
public:
    explicit StudyPart(ServerModel &model);

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    Response studyList(const Call &call) const;
    Response updateCard(const Call &call);

    DecksPart &m_decks;
};
