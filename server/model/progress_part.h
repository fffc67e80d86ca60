#pragma once

#include "server/model/server_model.h"

#include <QHash>

// The server's side of the learner's progress: the stars in the top bar.
class ProgressPart : public ServerModel::Part
{
public:
    explicit ProgressPart(ServerModel &model);

    void setStars(const QString &account, int stars);

private:
    ServerModel &m_model;
    QHash<QString, int> m_stars;
};
