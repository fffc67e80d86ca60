/*
 * Turns mouse events on an item view's viewport into row swipes, keeping one moving row and its
 * signed pixel offset. A press arms the recognizer, a mostly horizontal move claims the row, and
 * the release picks dismissing, opening or springing back. The offset changes by drag or by the
 * single shared animation, and each change repaints the viewport so that the row's painter can
 * read it. m_settled is set only once the row rests open, which is what makes a press on it count
 * as a tap.
 */
#include "toolkit/row_swipe.h"

#include <QAbstractItemView>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

RowSwipe::RowSwipe(QAbstractItemView *view, Allowed allowed)
    : QObject(view)
    , m_view(view)
    , m_allowed(std::move(allowed))
    , m_anim(new QVariantAnimation(this))
{
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toDouble();
        m_view->viewport()->update();
    });
    view->viewport()->installEventFilter(this);
    // A scroll closes the open row, as a press elsewhere does.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Scrolling during a drag leaves the row under the pointer's control.
        if (!m_sliding)
            close();
    });
}

void RowSwipe::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        m_sliding = false;
        close();
    }
}

int RowSwipe::rowWidth() const
{
    const int w = m_row.isValid() ? m_view->visualRect(m_row).width() : 0;
    // Without a row, or with one that has no visible rectangle, the viewport's width stands in, so
    // thresholds and clamping keep a usable width.
    return w > 0 ? w : m_view->viewport()->width();
}

RowSwipe::Side RowSwipe::sideOf(double dx) const
{
    // Left to right, a positive dx uncovers the start edge; right to left, a negative one does,
    // since both comparisons are then false and so equal.
    return (dx > 0) == (m_view->layoutDirection() == Qt::LeftToRight) ? Side::start : Side::end;
}

bool RowSwipe::allowed(const QModelIndex &index, Side side) const
{
    return !m_allowed || m_allowed(index, side);
}

int RowSwipe::offset(const QModelIndex &index) const
{
    return m_row.isValid() && index == m_row ? int(std::lround(m_offset)) : 0;
}

std::optional<RowSwipe::Side> RowSwipe::uncovered(const QModelIndex &index) const
{
    const int dx = offset(index);
    if (dx == 0)
        return std::nullopt;
    return sideOf(dx);
}

QRect RowSwipe::actionRect(const QModelIndex &index) const
{
    const int dx = offset(index);
    if (dx == 0)
        return {};
    const QRect r = m_view->visualRect(index);
    // QRect::right() is the last pixel inside, hence the + 1. A row at x = 0, 400 wide, with dx =
    // -120 gives an action from x = 280, 120 wide.
    return dx > 0 ? QRect(r.left(), r.top(), dx, r.height()) : QRect(r.right() + 1 + dx, r.top(), -dx, r.height());
}

void RowSwipe::setOffset(double value)
{
    const double w = rowWidth();
    value = std::clamp(value, -w, w);
    // The side is checked on each move, because a drag can cross back over its origin and head for
    // an edge without an action.
    if (value != 0 && !allowed(m_row, sideOf(value)))
        value = 0;
    m_offset = value;
    m_view->viewport()->update();
}

void RowSwipe::animateTo(double target, std::function<void()> then)
{
    m_anim->stop();
    // Drops the callback of the previous target; otherwise a cancelled close could still clear the
    // row when the new animation ends.
    disconnect(m_anim, &QVariantAnimation::finished, this, nullptr);
    // Within half a pixel, or with animation off, the callback runs before this returns.
    if (!m_animated || std::abs(target - m_offset) < 0.5) {
        m_offset = target;
        m_view->viewport()->update();
        if (then)
            then();
        return;
    }
    const bool out = std::abs(target) >= rowWidth();
    m_anim->setDuration(out ? kSlideMs : kSettleMs);
    m_anim->setStartValue(m_offset);
    m_anim->setEndValue(target);
    connect(m_anim, &QVariantAnimation::finished, this, [then = std::move(then)] {
        if (then)
            then();
    });
    m_anim->start();
}

void RowSwipe::open(const QModelIndex &index, Side side)
{
    if (!index.isValid() || !m_enabled || !allowed(index, side))
        return;
    // The offset belongs to m_row, so the old row snaps back before the new one takes over;
    // otherwise the new row would start out shifted.
    if (m_row.isValid() && m_row != index) {
        m_anim->stop();
        m_offset = 0;
    }
    m_row = index;
    m_settled = false;
    const bool ltr = m_view->layoutDirection() == Qt::LeftToRight;
    // For a 400 pixel row read left to right, start settles at +120 and end at -120.
    const double sign = (side == Side::start) == ltr ? 1 : -1;
    animateTo(sign * kOpenShare * rowWidth(), [this] { m_settled = true; });
}

void RowSwipe::close()
{
    m_tapOnOpen = false;
    if (!m_row.isValid() && m_offset == 0)
        return;
    m_settled = false;
    // m_row stays set until the row is back, so offset() keeps shifting it on the way.
    animateTo(0, [this] {
        m_row = QPersistentModelIndex();
        m_offset = 0;
    });
}

void RowSwipe::finish(Side side, bool slidOut)
{
    // Copied before the state is cleared, so that listeners already find no moving row when the
    // signal arrives. The index is invalid if the model dropped the row during the slide, and then
    // nothing is signalled.
    const QModelIndex index = m_row;
    m_anim->stop();
    m_row = QPersistentModelIndex();
    m_offset = 0;
    m_settled = false;
    m_view->viewport()->update();
    if (!index.isValid())
        return;
    if (slidOut && m_holdsDismissed)
        Q_EMIT dismissed(index, side);
    else
        Q_EMIT triggered(index, side);
}

bool RowSwipe::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint at = e->position().toPoint();
        const QModelIndex index = m_view->indexAt(at);
        m_tracking = false;
        if (m_row.isValid() && m_settled && index == m_row && e->button() == Qt::LeftButton) {
            // The open row's press is ours: its release runs the action or closes the row.
            m_tapOnOpen = true;
            m_pressAt = at;
            return true;
        }
        // Also reached for the same row while it is still moving, or for a button other than the
        // left.
        if (m_row.isValid())
            close();
        if (!m_enabled || !index.isValid())
            break;
        m_pressed = index;
        m_pressAt = at;
        m_tracking = m_recognizer.press(at, pointerKindOf(e), e->buttons(), {});
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint at = e->position().toPoint();
        if (m_tapOnOpen)
            return true;
        if (m_sliding) {
            setOffset(m_startOffset + (at.x() - m_pressAt.x()));
            return true;
        }
        if (!m_tracking || !m_recognizer.move(at))
            break;
        // The direction is judged once per press: a drag that starts out vertical cannot become a
        // swipe later.
        m_tracking = false;
        const QPoint moved = at - m_pressAt;
        // Mostly down is a scroll or a reorder, not a swipe.
        if (std::abs(moved.x()) <= std::abs(moved.y()) || !m_pressed.isValid() || !allowed(m_pressed, sideOf(moved.x())))
            break;
        // Halts a closing animation that the press may have started; its end would clear the row
        // set next.
        m_anim->stop();
        m_row = m_pressed;
        m_settled = false;
        m_startOffset = 0;
        m_sliding = true;
        Q_EMIT slideStarted(m_row);
        setOffset(moved.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        m_tracking = false;
        m_recognizer.release();
        if (m_tapOnOpen) {
            m_tapOnOpen = false;
            const std::optional<Side> side = uncovered(m_row);
            // Press and release must both lie on the action, so dragging onto it or off it only
            // closes the row.
            if (side && actionRect(m_row).contains(at) && actionRect(m_row).contains(m_pressAt))
                finish(*side);
            else
                close();
            return true;
        }
        if (!m_sliding)
            break;
        m_sliding = false;
        const double w = rowWidth();
        const double travelled = std::abs(m_offset);
        const double sign = m_offset < 0 ? -1 : 1;
        const Side side = sideOf(m_offset);
        // For a 400 pixel row, 300 or more slides it out, from 60 up to 300 settles at 120, and
        // less than 60 springs back.
        if (travelled >= kDismissShare * w)
            animateTo(sign * w, [this, side] { finish(side, true); });
        else if (travelled >= kOpenShare * w / 2)
            animateTo(sign * kOpenShare * w, [this] { m_settled = true; });
        else
            close();
        // A slide is no click.
        return true;
    }
    // A hidden view drops the swipe at once, without animation or signal.
    case QEvent::Hide:
        m_sliding = false;
        m_anim->stop();
        m_row = QPersistentModelIndex();
        m_offset = 0;
        m_settled = false;
        break;
    default:
        break;
    }
    return false;
}
