#pragma once

#include <QCoroTask>
#include <QColor>
#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractScrollArea;
class QWidget;

// Pull-to-refresh on a scroll view: dragging down past kPullPx while the view is at its top,
// turning the wheel up at the top by a notch or more, or F5 in the view starts the action.
// One action runs at a time; while it runs an indicator turns at the view's top.
class PullToRefresh : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPullPx = 80;
    static constexpr int kWheelNotch = 120;

    using Action = std::function<QCoro::Task<>()>;

    PullToRefresh(QAbstractScrollArea *view, Action action, QColor color = QColor(0xFF9F7DFF), qreal stroke = 2.5);

    bool isRefreshing() const { return m_refreshing; }
    QWidget *indicator() const { return m_indicator; }
    // Starts the action unless one runs; what the gestures and F5 call.
    void trigger();

Q_SIGNALS:
    void refreshingChanged(bool refreshing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> run();
    bool atTop() const;
    void place();

    QAbstractScrollArea *m_view;
    Action m_action;
    QWidget *m_indicator;
    bool m_refreshing = false;
    bool m_pulling = false;
    QPoint m_pressAt;
    int m_wheel = 0;
};
