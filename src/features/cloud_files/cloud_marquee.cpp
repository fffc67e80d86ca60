/*
 * Turns press, move and release points into steps for the caller to act on. A press stores its
 * point, a move turns that point into the rectangle's fixed corner, and a release clears both. The
 * calls must come in that order, since moves and releases work from the stored press.
 */
#include "features/cloud_files/cloud_marquee.h"

#include <QLineF>

CloudMarquee::Step CloudMarquee::press(QPointF point, Qt::MouseButtons buttons, const InsideTile &insideTile)
{
    if (buttons == Qt::RightButton)
        return insideTile(point) ? Step::none : Step::backgroundMenu;
    if (buttons == Qt::LeftButton)
        m_down = point;
    return Step::none;
}

CloudMarquee::Step CloudMarquee::move(QPointF point, const InsideTile &insideTile)
{
    if (!m_down)
        return Step::none;
    if (!m_start) {
        if (QLineF(*m_down, point).length() <= kSlop || insideTile(*m_down))
            return Step::none;
        m_start = m_down;
    }
    m_end = point;
    return Step::marqueeChanged;
}

CloudMarquee::Step CloudMarquee::release(QPointF point, const InsideTile &insideTile)
{
    const std::optional<QPointF> down = m_down;
    m_down.reset();
    if (m_start) {
        m_start.reset();
        m_end.reset();
        return Step::marqueeEnded;
    }
    // A release at exactly 8 pixels gives none: move needs more than kSlop and this test needs
    // less.
    if (down && QLineF(*down, point).length() < kSlop && !insideTile(*down))
        return Step::clearSelection;
    return Step::none;
}

std::optional<QRectF> CloudMarquee::rect() const
{
    if (!m_start || !m_end)
        return std::nullopt;
    return QRectF(*m_start, *m_end).normalized();
}
