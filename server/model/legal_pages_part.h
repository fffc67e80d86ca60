#pragma once

#include "server/model/server_model.h"

// The legal pages the sign-in screen keeps for reading offline, in place of the legal site's:
// short pages of our own that say what they stand in for.
class LegalPagesPart : public ServerModel::Part
{
public:
    explicit LegalPagesPart(ServerModel &model);
};
