/*
 * Adds finger-like dragging to a scroll area by watching the whole application's mouse events. A
 * press stops a running fling and records the pointer and bar value, moves past the start distance
 * set the bar from those, and a release turns the tracked speed into an eased animation of the
 * bar. Events are swallowed only once a drag is under way, so plain clicks reach the widgets
 * below.
 */
#include "toolkit/drag_scroll.h"

#include "toolkit/unbounded_animation.h"
#include "toolkit/velocity_tracker.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <cmath>
#include <optional>

namespace {

// One object per area and axis, owned by the area as its QObject child; its state covers a single
// press at a time.
class Dragger : public QObject
{
public:
    Dragger(QAbstractScrollArea *area, Qt::Orientation orientation)
        : QObject(area)
        , m_area(area)
        , m_orientation(orientation)
        , m_fling(new UnboundedAnimation(this))
    {
        // Application-wide, so a press on a child (a button, a nested side) is seen too.
        qApp->installEventFilter(this);
        connect(m_fling, &UnboundedAnimation::valueChanged, this, [this](double v) { bar()->setValue(int(std::lround(v))); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *viewport = m_area->viewport();
        // The filter hears every widget of the application, so anything but the visible area's
        // viewport and its descendants is passed on.
        if (!w || !m_area->isVisible() || !(w == viewport || viewport->isAncestorOf(w)))
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            m_fling->stop();
            m_dragging = false;
            // Global coordinates stay comparable whichever child receives the event. A press of
            // another button clears m_pressed, which keeps move() from starting a drag.
            m_pressed = e->button() == Qt::LeftButton ? std::optional<QPointF>(e->globalPosition()) : std::nullopt;
            m_pressedOn = w;
            m_startValue = bar()->value();
            m_tracker.reset();
            m_tracker.addPosition(qint64(e->timestamp()), e->globalPosition());
            return false;
        case QEvent::MouseMove:
            return move(e);
        default:
            return release(e);
        }
    }

private:
    QScrollBar *bar() const
    {
        return m_orientation == Qt::Horizontal ? m_area->horizontalScrollBar() : m_area->verticalScrollBar();
    }
    double along(QPointF p) const { return m_orientation == Qt::Horizontal ? p.x() : p.y(); }
    double across(QPointF p) const { return m_orientation == Qt::Horizontal ? p.y() : p.x(); }
    // In a right-to-left area the sideways bar counts from the right edge.
    double sign() const { return m_orientation == Qt::Horizontal && m_area->isRightToLeft() ? 1 : -1; }

    bool move(QMouseEvent *e)
    {
        if (!m_pressed || !(e->buttons() & Qt::LeftButton))
            return false;
        const QPointF moved = e->globalPosition() - *m_pressed;
        if (!m_dragging) {
            // The drag has to pass the start distance, go more along the axis than across it, and
            // have something to scroll. A move of 20 along and 25 across is left alone, which
            // leaves it to an area scrolling the other way.
            if (std::abs(along(moved)) <= DragScroll::kStartPx || std::abs(along(moved)) <= std::abs(across(moved)) || bar()->maximum() <= 0)
                return false;
            m_dragging = true;
            // The control under the press lets go without a click.
            if (auto *button = qobject_cast<QAbstractButton *>(m_pressedOn.data()))
                button->setDown(false);
        }
        m_tracker.addPosition(qint64(e->timestamp()), e->globalPosition());
        // Counted from the press rather than from the last move, so rounding does not add up. From
        // value 100, a pointer 30 px to the left in a left-to-right area gives 100 + (-1 * -30) =
        // 130. The bar itself limits the value to its range.
        bar()->setValue(int(std::lround(m_startValue + sign() * along(moved))));
        return true;
    }

    bool release(QMouseEvent *e)
    {
        const bool dragged = m_dragging;
        m_pressed.reset();
        m_dragging = false;
        // Without a drag the release goes through, and the control under it gets its click.
        if (!dragged)
            return false;
        m_tracker.addPosition(qint64(e->timestamp()), e->globalPosition());
        const std::optional<QPointF> velocity = m_tracker.velocity();
        const double speed = velocity ? sign() * along(*velocity) : 0;
        const double from = bar()->value();
        // Clamped to the bar's range, so a fling near the end gets a shorter way and, below, a
        // shorter time.
        const double to = std::clamp(from + speed * DragScroll::kFlingSeconds, double(bar()->minimum()), double(bar()->maximum()));
        // Also keeps a zero speed out of the division: the target then equals the current value.
        if (std::abs(to - from) >= 1) {
            // An ease-out cubic starts at three times its mean speed: the release's speed.
            const int ms = int(std::lround(3000 * std::abs(to - from) / std::abs(speed)));
            m_fling->setValue(from);
            m_fling->animateTo(to, ms, QEasingCurve::OutCubic);
        }
        // Swallowed, so the release that ends a drag is no click.
        return true;
    }

    QAbstractScrollArea *m_area;
    Qt::Orientation m_orientation;
    UnboundedAnimation *m_fling;
    std::optional<QPointF> m_pressed;
    QPointer<QWidget> m_pressedOn;
    bool m_dragging = false;
    int m_startValue = 0;
    VelocityTracker m_tracker;
};

} // namespace

namespace DragScroll {

void install(QAbstractScrollArea *area, Qt::Orientation orientation)
{
    // The area owns the object, so there is nothing to keep or delete; a null area is ignored.
    if (area)
        new Dragger(area, orientation);
}

} // namespace DragScroll
