/*
 * Watches a scroll view and its viewport through one event filter and turns a pull, a wheel turn
 * or F5 into a refresh. The gestures end in trigger(), which starts the coroutine run() unless one
 * is under way; run() shows the indicator, awaits the action and hides the indicator again.
 * Gesture state is kept in members between events, and the events themselves still reach the view,
 * except F5.
 */
#include "toolkit/pull_to_refresh.h"

#include "utils/detached.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A turning arc in the indicator's colour.
class Indicator : public QWidget
{
public:
    Indicator(QColor color, qreal stroke, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
        , m_stroke(stroke)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(40, 40);
        m_turn.setInterval(16);
        connect(&m_turn, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 8) % 360;
            update();
        });
    }
    // show() and hide() both come through here, so the timer ticks only while the indicator is
    // shown. At 8 degrees per 16 ms tick a full turn takes 45 ticks, about 0.72 s.
    void setVisible(bool visible) override
    {
        QWidget::setVisible(visible);
        if (visible)
            m_turn.start();
        else
            m_turn.stop();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
        p.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the negated start
        // makes the arc turn clockwise, and a span of 270 leaves a quarter open.
        p.drawArc(rect().adjusted(11, 11, -11, -11), -m_angle * 16, 270 * 16);
    }

private:
    QColor m_color;
    qreal m_stroke;
    QTimer m_turn;
    int m_angle = 0;
};

} // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea *view, Action action, QColor color, qreal stroke)
    : QObject(view)
    , m_view(view)
    , m_action(std::move(action))
    , m_indicator(new Indicator(color, stroke, view))
{
    m_indicator->hide();
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
}

bool PullToRefresh::atTop() const
{
    return m_view->verticalScrollBar()->value() <= m_view->verticalScrollBar()->minimum();
}

void PullToRefresh::place()
{
    m_indicator->move((m_view->width() - m_indicator->width()) / 2, 12);
    m_indicator->raise();
}

void PullToRefresh::trigger()
{
    if (m_refreshing || !m_action)
        return;
    Detached::start(run(), QStringLiteral("[PullToRefresh] "));
}

QCoro::Task<> PullToRefresh::run()
{
    // The view, and this object with it, may be destroyed while the action is awaited, so no
    // member may be touched after the await until `self` is checked.
    QPointer<PullToRefresh> self(this);
    m_refreshing = true;
    place();
    m_indicator->show();
    Q_EMIT refreshingChanged(true);
    try {
        co_await m_action();
    } catch (...) {
        // The action reports its own failures; the indicator still goes.
    }
    if (!self)
        co_return;
    m_refreshing = false;
    m_indicator->hide();
    Q_EMIT refreshingChanged(false);
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        trigger();
        return true;
    }
    if (watched == m_view) {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_pulling = e->button() == Qt::LeftButton && atTop();
        m_pressAt = e->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint moved = e->position().toPoint() - m_pressAt;
        // The pull must be mostly downward: 90 down and 30 across triggers (90 > 60), 90 down and
        // 50 across does not (90 < 100).
        if (m_pulling && moved.y() >= kPullPx && moved.y() > 2 * std::abs(moved.x()) && atTop())
            trigger();
        m_pulling = false;
        break;
    }
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(event);
        const int dy = e->angleDelta().y();
        if (dy > 0 && atTop()) {
            // Fine wheel steps add up: three of 40 reach the 120 of a notch. A turn down, or one
            // away from the top, starts the count again.
            m_wheel += dy;
            if (m_wheel >= kWheelNotch) {
                m_wheel = 0;
                trigger();
            }
        } else {
            m_wheel = 0;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
