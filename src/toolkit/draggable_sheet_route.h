#pragma once

#include "toolkit/modal_route.h"
#include "toolkit/velocity_tracker.h"

#include <QCoroTask>

#include <optional>

// How tall a draggable sheet may be, as shares of the window's height: it opens at `initial`
// and the learner drags it anywhere between `min` and `max`.
struct SheetExtent {
    double min = 0.25;
    double initial = 0.5;
    double max = 1.0;
};

// A bottom sheet whose height the learner sets by dragging its handle (`SheetDragHandle`).
// Let go with less than half of its least height showing, or flung down, a dismissible sheet
// goes without a result; otherwise it stays where it was let go, within its extent.
class DraggableSheetRoute : public BottomSheetRoute
{
    Q_OBJECT
public:
    static constexpr double kDismissFlingPxPerSecond = 700;

    DraggableSheetRoute(QWidget *content, SheetExtent extent, SheetOptions options);

    QRect panelRect() const override;
    // The share of the window's height the sheet stands at now.
    double extent() const { return m_extent; }
    const SheetExtent &bounds() const { return m_bounds; }

    // A drag by the handle, in global coordinates and event milliseconds.
    void beginDrag(qreal globalY, qint64 timeMs);
    void dragTo(qreal globalY, qint64 timeMs);
    void endDrag(qint64 timeMs);
    bool isDragging() const { return m_dragFromY.has_value(); }

private:
    int windowHeight() const;

    SheetExtent m_bounds;
    int m_maxWidth;
    double m_extent;
    std::optional<qreal> m_dragFromY;
    double m_dragFromExtent = 0;
    qreal m_lastY = 0;
    VelocityTracker m_velocity;
};

// Shows `sheet` as a draggable sheet over `context`'s screen (the root navigator when null);
// completes with the result it was closed with.
QCoro::Task<QVariant> showDraggableSheet(QWidget *context, QWidget *sheet, SheetExtent extent, SheetOptions options = {});
