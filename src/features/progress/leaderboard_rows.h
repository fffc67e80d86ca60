#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the dashboard's small leaderboard shows, from the leaderboard record and the learner's
// star count: the call to earn stars, nothing, or the top learners' rows with the learner's own
// row below them when the learner is not among them.
struct LeaderboardRows {
    enum class Mode { earnStars, hidden, rows };
    enum class Badge { gold, silver, bronze, plain };

    struct Row {
        int rank = 0;
        QString name;
        qint64 stars = 0;
        bool own = false;
        // The bar's fill: stars over the leader's, between 0 and 1; 0 when the leader has none.
        double share = 0;
    };

    Mode mode = Mode::hidden;
    QList<Row> rows;
    // The "···" separator and the own row after the top learners.
    bool ownRowBelow = false;

    static LeaderboardRows of(const std::optional<QJsonObject> &leaderboard, int stars);

    static Badge badgeOf(int rank);
    // The bar's colour: gold, silver, bronze for the first three, amber on the own row, else
    // a faint brown (papercraft) or white.
    static QColor accentOf(const Row &row, bool papercraft);
    // The avatar's colour, by the sum of the name's UTF-16 units; its letter ("?" for no name).
    static QColor avatarColor(const QString &name);
    static QString initialOf(const QString &name);
};
