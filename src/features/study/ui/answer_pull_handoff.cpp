/*
 * Turns mouse drags on the viewport into scrolling and, once the top is reached, into pull
 * distances for a callback. viewportEvent follows one left-button drag and feeds its steps to
 * dragMoved and its end to dragEnded. m_position sums the steps for the velocity tracker, and
 * m_pulling records whether the drag ever pulled, which decides if its end is reported.
 */
#include "features/study/ui/answer_pull_handoff.h"

#include "toolkit/velocity_tracker.h"

#include <QMouseEvent>
#include <QScrollBar>

AnswerPullHandoff::AnswerPullHandoff(std::function<void(double)> onPull, std::function<void(double)> onRelease, QWidget *child,
                                     QWidget *parent)
    : QScrollArea(parent)
    , m_onPull(std::move(onPull))
    , m_onRelease(std::move(onRelease))
    , m_tracker(std::make_unique<VelocityTracker>())
{
    setObjectName(QStringLiteral("answerScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    viewport()->setAutoFillBackground(false);
    if (child) {
        child->setAutoFillBackground(false);
        setWidget(child);
    }
    m_clock.start();
}

// Defined here because destroying the unique_ptr needs the complete VelocityTracker, which the
// header only declares.
AnswerPullHandoff::~AnswerPullHandoff() = default;

bool AnswerPullHandoff::takesDrags() const
{
    return verticalScrollBar()->maximum() > 0;
}

void AnswerPullHandoff::dragMoved(double dy, qint64 timeMs)
{
    m_position += dy;
    m_tracker->addPosition(timeMs, QPointF(0, m_position));
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    // Dragging down lowers the scroll value, and setValue clamps it to the range. From value 5 a
    // step of 12 asks for -7 and gets 0, leaving an overscroll of 7.
    const int wanted = before - int(std::lround(dy));
    bar->setValue(wanted);
    // What the answer could not take at its top is the overscroll that pulls the panel.
    const double overscroll = dy - (before - bar->value());
    // Rounding alone can leave up to half a pixel (3.4 scrolls 3 and leaves 0.4), which must not
    // count as a pull.
    if (dy > 0 && overscroll > 0.5) {
        m_pulling = true;
        if (m_onPull)
            m_onPull(overscroll);
    }
}

void AnswerPullHandoff::dragEnded(std::optional<double> velocity)
{
    // Read before the reset, which discards the samples.
    const std::optional<QPointF> tracked = m_tracker->velocity();
    m_tracker->reset();
    m_position = 0;
    if (!m_pulling)
        return;
    m_pulling = false;
    if (m_onRelease)
        m_onRelease(velocity.value_or(tracked ? tracked->y() : 0));
}

bool AnswerPullHandoff::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // An ignored press travels on to the parent, and with m_dragging unset the moves after it
        // take the base class's path.
        if (!takesDrags() || mouse->button() != Qt::LeftButton) {
            event->ignore();
            return false;
        }
        m_dragging = true;
        // Global coordinates keep the steps true even when the pull moves this widget under the
        // pointer.
        m_lastY = mouse->globalPosition().y();
        m_tracker->reset();
        m_position = 0;
        m_tracker->addPosition(m_clock.elapsed(), QPointF(0, 0));
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const double y = mouse->globalPosition().y();
        dragMoved(y - m_lastY, m_clock.elapsed());
        m_lastY = y;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            break;
        m_dragging = false;
        dragEnded(std::nullopt);
        return true;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}
