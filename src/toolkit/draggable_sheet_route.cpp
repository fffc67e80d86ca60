/*
 * Keeps the sheet's height as a share of the window's height and derives the panel's rectangle
 * from it. The handle calls beginDrag(), dragTo() and endDrag() in that order; m_dragFromY is set
 * only in between, and the latter two do nothing without it. The end of a drag either dismisses
 * the route or brings the share back within its bounds.
 */
#include "toolkit/draggable_sheet_route.h"

#include "toolkit/navigator.h"
#include "utils/diag.h"

#include <algorithm>

namespace {

SheetExtent sane(SheetExtent e)
{
    // The order matters: each value is clamped against those already settled, so std::clamp never
    // gets a lower bound above its upper one. A min of 0.6 with a max of 0.5 becomes 0.5.
    e.max = std::clamp(e.max, 0.0, 1.0);
    e.min = std::clamp(e.min, 0.0, e.max);
    e.initial = std::clamp(e.initial, e.min, e.max);
    return e;
}

} // namespace

DraggableSheetRoute::DraggableSheetRoute(QWidget *content, SheetExtent extent, SheetOptions options)
    : BottomSheetRoute(content, options)
    , m_bounds(sane(extent))
    , m_maxWidth(options.maxWidth)
    , m_extent(m_bounds.initial)
{
}

int DraggableSheetRoute::windowHeight() const
{
    const QWidget *w = window();
    return w && w != this ? w->height() : height();
}

QRect DraggableSheetRoute::panelRect() const
{
    const int w = qMin(width(), m_maxWidth);
    // The share is of the window, but the panel cannot be taller than the route itself.
    const int h = qBound(0, qRound(m_extent * windowHeight()), height());
    return QRect((width() - w) / 2, height() - h, w, h);
}

void DraggableSheetRoute::beginDrag(qreal globalY, qint64 timeMs)
{
    m_dragFromY = globalY;
    m_dragFromExtent = m_extent;
    m_lastY = globalY;
    m_velocity.reset();
    m_velocity.addPosition(timeMs, QPointF(0, globalY));
}

void DraggableSheetRoute::dragTo(qreal globalY, qint64 timeMs)
{
    if (!m_dragFromY)
        return;
    const int windowH = qMax(1, windowHeight());
    // Below its least height only while it could go; never above its greatest.
    const double floor = isDismissible() ? 0.0 : m_bounds.min;
    // Measured from where the drag began: in a window 800 high, 200 px down from 0.5 gives 0.5 -
    // 0.25 = 0.25.
    m_extent = std::clamp(m_dragFromExtent - (globalY - *m_dragFromY) / windowH, floor, m_bounds.max);
    m_lastY = globalY;
    m_velocity.addPosition(timeMs, QPointF(0, globalY));
    layoutContent();
    update();
}

void DraggableSheetRoute::endDrag(qint64 timeMs)
{
    if (!m_dragFromY)
        return;
    // Repeats the last position at the release time, so the tracker also learns of a pause before
    // letting go.
    m_velocity.addPosition(timeMs, QPointF(0, m_lastY));
    const double downward = m_velocity.velocity().value_or(QPointF()).y();
    // A quick downward flick does not count while the sheet still stands taller than at the start
    // of the drag.
    const bool flungDown = downward > kDismissFlingPxPerSecond && m_extent <= m_dragFromExtent;
    m_dragFromY.reset();
    if (isDismissible() && isCurrent() && (m_extent < m_bounds.min / 2 || flungDown)) {
        dismiss();
        return;
    }
    // A dismissible sheet may have been dragged below its least height; if it stays, it returns to
    // that height. With a min of 0.25, 0.2 goes back to 0.25, while below 0.125 it is dismissed.
    m_extent = std::clamp(m_extent, m_bounds.min, m_bounds.max);
    layoutContent();
    update();
}

QCoro::Task<QVariant> showDraggableSheet(QWidget *context, QWidget *sheet, SheetExtent extent, SheetOptions options)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator) {
        Diag::line(QStringLiteral("[Navigator] no navigator, sheet dropped"));
        // No route takes the sheet over on this path, so it is deleted here; callers must not use
        // it afterwards.
        delete sheet;
        co_return QVariant();
    }
    co_return co_await navigator->push(new DraggableSheetRoute(sheet, extent, std::move(options)));
}
