#pragma once

#include "toolkit/adaptive_draggable.h"

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>

#include <functional>
#include <optional>

class QAbstractItemView;
class QVariantAnimation;

// Swipe actions on the rows of an item view, one behind each edge. A horizontal drag of a row
// (mouse, touchpad, finger or pen; past the pointer's drag slop and more across than down)
// slides it and uncovers the action of the edge it leaves. Let go past half of the open width,
// the row stays open at kOpenShare of its width, and a tap on the uncovered action runs it; past
// kDismissShare the row slides out and the action runs; short of half it springs back. One row
// is open at a time: a scroll, a press on another row or a tap beside the action closes it. The
// row's painter shifts the row by offset(index) and paints the action in the uncovered part.
class RowSwipe : public QObject
{
    Q_OBJECT
public:
    // The edge an action sits behind, in the reading direction of the view.
    enum class Side { start, end };
    static constexpr double kOpenShare = 0.3;
    static constexpr double kDismissShare = 0.75;
    static constexpr int kSlideMs = 300;
    static constexpr int kSettleMs = 200;

    // Whether a row has an action behind `side`; absent means every row has both.
    using Allowed = std::function<bool(const QModelIndex &index, Side side)>;

    RowSwipe(QAbstractItemView *view, Allowed allowed = {});

    // While off, rows do not slide (and an open row closes).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Tests and reduced motion: the row jumps where it goes.
    void setAnimated(bool animated) { m_animated = animated; }
    // While on, a row slid out past kDismissShare signals `dismissed` instead of `triggered`:
    // its owner folds the row away (over kSlideMs) and then runs the action itself.
    void setHoldsDismissed(bool on) { m_holdsDismissed = on; }

    // How far the row is shifted, in pixels, positive to the right; 0 for all but the moving row.
    int offset(const QModelIndex &index) const;
    // The edge whose action the row uncovers now.
    std::optional<Side> uncovered(const QModelIndex &index) const;
    // The uncovered part of the row, in the viewport's coordinates; empty when none is.
    QRect actionRect(const QModelIndex &index) const;
    QModelIndex openIndex() const { return m_settled ? QModelIndex(m_row) : QModelIndex(); }
    bool isSliding() const { return m_sliding; }
    void open(const QModelIndex &index, Side side);
    void close();

Q_SIGNALS:
    // The row's action was chosen: a tap on it or a slide past kDismissShare.
    void triggered(const QModelIndex &index, RowSwipe::Side side);
    void slideStarted(const QModelIndex &index);
    // A row slid out while setHoldsDismissed is on; it is no longer the moving row.
    void dismissed(const QModelIndex &index, RowSwipe::Side side);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int rowWidth() const;
    Side sideOf(double dx) const;
    bool allowed(const QModelIndex &index, Side side) const;
    void setOffset(double value);
    void animateTo(double target, std::function<void()> then);
    void finish(Side side, bool slidOut = false);

    QAbstractItemView *m_view;
    Allowed m_allowed;
    bool m_enabled = true;
    bool m_animated = true;
    bool m_holdsDismissed = false;
    DragStartRecognizer m_recognizer;
    QPersistentModelIndex m_pressed;
    QPoint m_pressAt;
    bool m_tracking = false;
    bool m_sliding = false;
    // A press on the open row: its release taps the action or closes the row.
    bool m_tapOnOpen = false;
    QPersistentModelIndex m_row;
    double m_offset = 0;
    double m_startOffset = 0;
    bool m_settled = false;
    QVariantAnimation *m_anim;
};
