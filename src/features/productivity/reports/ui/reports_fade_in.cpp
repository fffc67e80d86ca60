/*
 * Plays a row's entrance by wrapping the row and moving and fading it inside the wrapper. The
 * clock runs evenly from 0 to 1, and progress() bends its value into the eased figure that
 * opacity() and offset() are derived from. Clock changes and resizes both end in apply(), which
 * places the child by hand, as there is no layout. The size hints are the child's, so the wrapper
 * takes the same room.
 */
#include "features/productivity/reports/ui/reports_fade_in.h"

#include "toolkit/animation_controller.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>

#include <cmath>

ReportsFadeIn::ReportsFadeIn(QWidget *child, double begun, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_clock(new AnimationController(this, kDurationMs))
{
    m_child->setParent(this);
    setSizePolicy(m_child->sizePolicy());
    // Clamped first, since done() and the time left are read from it: begun 0.25 leaves 195 of the
    // 260 ms, and 1 leaves neither effect nor animation.
    m_clock->setValue(qBound(0.0, begun, 1.0));
    if (!done()) {
        m_effect = new QGraphicsOpacityEffect(m_child);
        m_child->setGraphicsEffect(m_effect);
    }
    connect(m_clock, &AnimationController::valueChanged, this, &ReportsFadeIn::apply);
    apply();
    // Linear in time here; the easing is applied in `progress`, so a resumed entrance keeps its curve.
    if (!done())
        m_clock->animateTo(1.0, int(std::lround(kDurationMs * (1.0 - m_clock->value()))));
}

double ReportsFadeIn::progress() const
{
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    return curve.valueForProgress(m_clock->value());
}

bool ReportsFadeIn::done() const
{
    return m_clock->value() >= 1.0;
}

double ReportsFadeIn::opacity() const
{
    return progress();
}

int ReportsFadeIn::offset() const
{
    // A row 80 high starts 20 below its place and ends at 0.
    return int(std::lround((1.0 - progress()) * height() / 4.0));
}

QSize ReportsFadeIn::sizeHint() const
{
    return m_child->sizeHint();
}

QSize ReportsFadeIn::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}

bool ReportsFadeIn::hasHeightForWidth() const
{
    return m_child->hasHeightForWidth();
}

int ReportsFadeIn::heightForWidth(int width) const
{
    return m_child->heightForWidth(width);
}

void ReportsFadeIn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    apply();
}

bool ReportsFadeIn::event(QEvent *event)
{
    // The row's own hints change with its texts and fonts.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void ReportsFadeIn::apply()
{
    m_child->setGeometry(0, offset(), width(), height());
    if (!m_effect)
        return;
    if (done()) {
        // Replacing the effect makes Qt delete it, so the pointer must be cleared for later
        // resizes to stop at the test above.
        m_child->setGraphicsEffect(nullptr);
        m_effect = nullptr;
        return;
    }
    m_effect->setOpacity(opacity());
}
