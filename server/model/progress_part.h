#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>

// The server's side of the learner's progress: the stars, the days the learner was active
// (kept as pushed, merged so that a day once active stays active), the first-time
// achievements, the leaderboard among all learners and the four analytics summaries.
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
    // The days the server keeps for the account, as pushed.
    QMap<QString, bool> storedDays(const QString &account) const;

    // The account's achievement list, in the order the server sends it.
    void setAchievements(const QString &account, QList<QPair<QString, bool>> achievements);

    // The leaderboard: the other learners with their stars, and the name the account shows
    // under. The account itself ranks by its own stars.
    struct Learner {
        QString username;
        int stars = 0;
    };
    void setOtherLearners(QList<Learner> learners);
    void setUsername(const QString &account, const QString &username);

    // The analytics records the account's summaries answer with; an account without them
    // answers empty records.
    struct Analytics {
        QJsonObject overview;
        QJsonObject allThemes;
        QJsonObject allPositions;
        QJsonObject averages;
    };
    void setAnalytics(const QString &account, Analytics analytics);

    // Everything of a sample file: {"stars", "activeDaysBeforeToday", "username",
    // "achievements": [{medalName, achieved}], "otherLearners": [{username, stars}],
    // "analytics": {overview, allThemes, allPositions, averages}}.
    void loadSample(const QString &account, const QJsonObject &sample);

private:
    ServerModel &m_model;
    QHash<QString, int> m_stars;
    QHash<QString, int> m_activeDays;
    QHash<QString, QMap<QString, bool>> m_days;
    QHash<QString, QList<QPair<QString, bool>>> m_achievements;
    QList<Learner> m_others;
    QHash<QString, QString> m_usernames;
    QHash<QString, Analytics> m_analytics;
};
