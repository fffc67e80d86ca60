#pragma once

#include "features/productivity/reports/reports_state.h"

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>

#include <functional>

class QGridLayout;
class QScrollArea;
class QVBoxLayout;
class Route;

// The focus reports: a period switch, the period bar, label and timer filters, the totals
// against the period before, the growth chart, where the time went (by label and by timer),
// the weekly review's card, the recent sessions and the history's clearing. Hosted
// full-screen by ReportsScreen and, later, by the planner.
class ReportsView : public QWidget
{
    Q_OBJECT
public:
    // Without `onBack` the back control is hidden.
    explicit ReportsView(std::function<void()> onBack = {}, int bottomPadding = 32, QWidget *parent = nullptr);
    ReportsState &state() const { return *m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget *header();
    QWidget *periodBar();
    QWidget *filters();
    QWidget *totals();
    QWidget *growth();
    QWidget *whereTimeWent();
    QWidget *reviewCard();
    QWidget *sessionsCard();
    QWidget *sessionRow(const FocusSession &session);
    QWidget *clearControl();
    void maybeLoadMore();
    void deleteSession(const FocusSession &session);
    void clearHistory();
    void openReview(std::optional<QString> week = std::nullopt);
    void openHistory();

    std::function<void()> m_onBack;
    ReportsState *m_state;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    bool m_rebuildPending = false;
    bool m_narrow = false;
    // When each listed session's row began to enter.
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_rowsEntered;
};

// Tiles in rows of four from 640 wide, else of two, with equal widths, 8 apart.
class ReportsTileGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsTileGrid(QWidget *parent = nullptr);
    void addTile(QWidget *tile);
    int perRow() const { return m_perRow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int perRow);
    QGridLayout *m_grid;
    QList<QWidget *> m_tiles;
    int m_perRow = 4;
};

// The reports as a page of their own, opened by the "reports" route.
class ReportsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsScreen(QWidget *parent = nullptr);
    ReportsView &view() const { return *m_view; }
    static Route *route();

private:
    ReportsView *m_view;
};
