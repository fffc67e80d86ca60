#pragma once

#include "features/progress/activity_streak.h"

#include <QList>
#include <QObject>

// The streak calendar card's figures: the last 7 days, or the last 30 once expanded, with the
// current and the best streak. A toggle shows the spinner at once and loads the other window; a
// load that ends for a window the card no longer shows is dropped. A read that fails leaves the
// card as it was.
class ActivityStreakCardState : public QObject
{
    Q_OBJECT
public:
    explicit ActivityStreakCardState(QObject *parent = nullptr);

    void load();
    void toggleExpanded();

    bool isExpanded() const { return m_expanded; }
    bool isLoading() const { return m_loading; }
    const QList<ActivityDay> &days() const { return m_days; }
    int currentStreak() const { return m_current; }
    int bestStreak() const { return m_best; }
    // The window a load asks for now.
    int window() const { return m_expanded ? 30 : 7; }

Q_SIGNALS:
    void changed();

private:
    bool m_expanded = false;
    bool m_loading = true;
    QList<ActivityDay> m_days;
    int m_current = 0;
    int m_best = 0;
};
