/*
 * Decides from pointer, trackpad and tap events whether a page is turned or tapped. Each tracker
 * holds just the gesture in progress: its first event arms it, a disqualifying event spoils it,
 * and the closing event gives the answer. Swipes and trackpad pans share one direction test but
 * need different distances.
 */
#include "features/pdf_editor/pdf_page_gestures.h"

#include <QLineF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSwipeDistance = 60;
constexpr double kTrackpadDistance = 80;
constexpr double kSidewaysRatio = 1.5;
constexpr qint64 kQuickMs = 500;
constexpr double kPagingZoomLimit = 1.05;

// A drag to the right goes back a page. It must be longer than `distance` and clearly sideways:
// with a distance of 60, (70, 40) gives previous since 70 > 1.5 * 40, while (70, 50) gives none.
PageTurn turnFor(QPointF d, double distance)
{
    if (std::abs(d.x()) > distance && std::abs(d.x()) > kSidewaysRatio * std::abs(d.y()))
        return d.x() >= 0 ? PageTurn::previous : PageTurn::next;
    return PageTurn::none;
}

} // namespace

void PdfSwipeTracker::down(PdfPointerKind kind, QPointF position, qint64 timeMs)
{
    ++m_count;
    // The mark stays until all pointers are lifted, so the finger left over from a pinch cannot
    // finish as a swipe.
    if (m_count > 1) {
        m_multi = true;
        return;
    }
    m_start = position;
    m_startMs = timeMs;
    m_kind = kind;
    m_multi = false;
}

PageTurn PdfSwipeTracker::up(QPointF position, qint64 timeMs, const PagingContext &context)
{
    m_count = std::max(0, m_count - 1);
    PageTurn turn = PageTurn::none;
    if (m_start && !m_multi) {
        const QPointF start = *m_start;
        m_start.reset();
        const bool free = !context.penActive && !context.editOpen && context.zoomScale < kPagingZoomLimit;
        // Over selectable text a mouse drag belongs to the selection, and a touch or stylus drag
        // counts as a swipe only if it ends within 500 ms.
        const bool selectionSpared =
            !context.textSelectable || (m_kind != PdfPointerKind::mouse && timeMs - m_startMs <= kQuickMs);
        if (free && selectionSpared)
            turn = turnFor(position - start, kSwipeDistance);
    }
    if (m_count == 0)
        reset();
    return turn;
}

void PdfSwipeTracker::cancel()
{
    reset();
}

void PdfSwipeTracker::reset()
{
    m_count = 0;
    m_start.reset();
    m_multi = false;
}

void PdfTrackpadTracker::start(const PagingContext &context)
{
    if (!context.penActive && !context.editOpen)
        m_pan = QPointF(0, 0);
    else
        m_pan.reset();
}

PdfTrackpadTracker::Update PdfTrackpadTracker::update(double gestureScale, double rotation, QPointF totalPan,
                                                      const PagingContext &context, bool viewerPans,
                                                      bool viewportKnown)
{
    if (std::abs(gestureScale - 1) > 0.001 || rotation != 0) {
        // Only start() arms m_pan, so one pinch or rotation step bars the rest of this gesture
        // from paging, even if the scale returns to 1.
        m_pan.reset();
        return Update::ignored;
    }
    if (context.zoomScale >= kPagingZoomLimit)
        m_pan.reset();
    if (m_pan) {
        // The total already covers the whole gesture, so it replaces the stored pan instead of
        // being added.
        m_pan = totalPan;
        return Update::accumulated;
    }
    if (!viewerPans && context.zoomScale > 1.001 && viewportKnown)
        return Update::panView;
    return Update::ignored;
}

PageTurn PdfTrackpadTracker::end()
{
    if (!m_pan)
        return PageTurn::none;
    const QPointF pan = *m_pan;
    m_pan.reset();
    return turnFor(pan, kTrackpadDistance);
}

void PdfTapTracker::down(int pointer, PdfPointerKind kind, bool primaryOnly, int page, QPointF position, qint64 timeMs)
{
    // A second pointer ends the tap in progress and does not begin one itself.
    if (m_pointer || (kind == PdfPointerKind::mouse && !primaryOnly)) {
        m_pointer.reset();
        return;
    }
    m_pointer = pointer;
    m_kind = kind;
    m_page = page;
    m_down = position;
    m_downMs = timeMs;
}

void PdfTapTracker::move(int pointer, QPointF position)
{
    if (!m_pointer || *m_pointer != pointer)
        return;
    const double slop = m_kind == PdfPointerKind::mouse ? 1.0 : 18.0;
    if (QLineF(m_down, position).length() > slop)
        m_pointer.reset();
}

std::optional<int> PdfTapTracker::up(int pointer, int page, qint64 timeMs)
{
    if (!m_pointer || *m_pointer != pointer)
        return std::nullopt;
    m_pointer.reset();
    if (page == m_page && timeMs - m_downMs <= kQuickMs)
        return page;
    return std::nullopt;
}

QPointF pdfPageFraction(QPointF local, QSizeF box)
{
    // An empty side gives 0 instead of a division by zero; (150, -10) in a 100 x 200 box gives (1,
    // 0).
    const double x = box.width() > 0 ? local.x() / box.width() : 0;
    const double y = box.height() > 0 ? local.y() / box.height() : 0;
    return QPointF(std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0));
}
