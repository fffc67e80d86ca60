#pragma once

#include "server/model/server_model.h"

#include <QHash>

// The server's side of the learner's progress: the stars in the top bar and the days the
// learner was active.
class ProgressPart : public ServerModel::Part
{
public:
    explicit ProgressPart(ServerModel &model);

    void setStars(const QString &account, int stars);
    // Stars the account earned, as a test's right answers earn them.
    void addStars(const QString &account, int stars);
    int stars(const QString &account) const;
    // The `days` calendar days before the server's today count as active, whenever asked.
    void setActiveDaysBeforeToday(const QString &account, int days);

private:
    ServerModel &m_model;
    QHash<QString, int> m_stars;
    QHash<QString, int> m_activeDays;
};
