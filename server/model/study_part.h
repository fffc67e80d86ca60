#pragma once

#include "server/model/server_model.h"

class DecksPart;

// The server's side of a study session: a deck's study list (all of its cards). Colour tags
// reach the card through CardEditingPart's PUT /v1/card, which this part brings in.
class StudyPart : public ServerModel::Part
{
public:
    explicit StudyPart(ServerModel &model);

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    Response studyList(const Call &call) const;

    DecksPart &m_decks;
};
