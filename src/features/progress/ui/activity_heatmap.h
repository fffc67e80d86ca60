#pragma once

#include "features/progress/activity_streak.h"

#include <QList>
#include <QWidget>

class GlassContainer;
class QLabel;

// The last 30 days as a month-style grid aligned to the language's weekdays, each day active or
// not, with the current streak and the number of active days under it. It loads once; the
// page makes a new one after the server's days were merged. Until loaded it takes no space.
class ActivityHeatmap : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityHeatmap(bool isTablet, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<ActivityDay> &days() const { return m_days; }
    int currentStreak() const { return m_current; }
    // The grid's cell side and rows at its present width.
    int cellSize() const;
    int rows() const;

private:
    void loaded();

    bool m_isTablet;
    bool m_loading = true;
    QList<ActivityDay> m_days;
    int m_current = 0;
    GlassContainer *m_card = nullptr;
    QWidget *m_grid = nullptr;
    QLabel *m_footer = nullptr;
};
