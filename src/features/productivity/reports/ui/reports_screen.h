#pragma once

#include "features/productivity/reports/reports_state.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;
class Route;

// The focus reports: a period switch, the period bar, label and timer filters, the totals
// against the period before, the growth chart, where the time went (by label and by timer) and
// the weekly review's card. Hosted full-screen by ReportsScreen and, later, by the planner.
class ReportsView : public QWidget
{
    Q_OBJECT
public:
    // Without `onBack` the back control is hidden.
    explicit ReportsView(std::function<void()> onBack = {}, int bottomPadding = 32, QWidget *parent = nullptr);
    ReportsState &state() const { return *m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;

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

    std::function<void()> m_onBack;
    ReportsState *m_state;
    QVBoxLayout *m_column = nullptr;
    bool m_rebuildPending = false;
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
