#pragma once

#include "features/progress/activity_streak.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// Everything the dashboard tab shows, in one record: the learner's stars, streaks and last seven
// days, the achievement records, the local decks, the leaderboard and four analytics summaries.
struct DashboardData {
    // Which of the server's parts the load that made the record brought just now. A part the
    // network did not bring holds its cached value; a record read from the cache brought none.
    struct Fetched {
        bool stars = false;
        bool medals = false;
        bool leaderboard = false;
        bool analyticsOverview = false;
        bool allThemes = false;
        bool allPositions = false;
        bool averages = false;

        // The parts whose arrival counts as the server having answered.
        bool serverData() const { return leaderboard || analyticsOverview || allThemes; }
    };

    int stars = 0;
    int currentStreak = 0;
    int longestStreak = 0;
    QList<ActivityDay> last7Days;
    QList<QJsonObject> medals;
    QList<QJsonObject> boxes;
    std::optional<QJsonObject> leaderboard;
    std::optional<QJsonObject> analyticsOverview;
    std::optional<QJsonObject> allThemes;
    std::optional<QJsonObject> allPositions;
    std::optional<QJsonObject> averages;
    Fetched fetched;

    // The leaderboard or one of the first two analytics summaries is there.
    bool hasServerData() const { return leaderboard || analyticsOverview || allThemes; }

    // The decks, in their order, whose `boxStatus` holds a `mainButtonLevel` text.
    QList<QJsonObject> readyBoxes() const { return readyBoxesOf(boxes); }
    static QList<QJsonObject> readyBoxesOf(const QList<QJsonObject> &boxes);

    // The server's parts and the streaks as the cache holds them: exactly the nine keys.
    QJsonObject toCache() const;
    // The cached parts read strictly: none when any value has the wrong type (a fraction for
    // a whole number, a text for a list). Decks and days stay empty.
    static std::optional<DashboardData> fromCache(const QJsonObject &cache);
};
