#pragma once

#include "features/progress/leaderboard_rows.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class QVBoxLayout;

// The dashboard's small leaderboard: the top learners by stars with a rank badge, an initial
// avatar, the name, the stars and a bar against the leader, and the learner's own row under a
// "···" when the learner is not among them. A learner without stars sees the call to earn
// some instead; without a leaderboard the section takes no room.
class MiniLeaderboardSection : public QWidget
{
    Q_OBJECT
public:
    explicit MiniLeaderboardSection(QWidget *parent = nullptr);

    void setInputs(std::optional<QJsonObject> leaderboard, int stars);
    const LeaderboardRows &view() const { return m_view; }
    // The rows as shown, top to bottom (the own row below the separator last).
    QList<QWidget *> rowWidgets() const { return m_rows; }
    QWidget *separator() const { return m_separator; }

private:
    void rebuild();

    std::optional<QJsonObject> m_leaderboard;
    int m_stars = 0;
    LeaderboardRows m_view;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_rows;
    QWidget *m_separator = nullptr;
};
