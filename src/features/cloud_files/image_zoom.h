#pragma once

#include <QPointF>
#include <QSizeF>

// How a zoomable picture lies in its viewer: a point p of the unzoomed view shows at
// scale × p + offset. The scale stays between 1 (the whole view) and 5, and the offset keeps
// the zoomed view covering the viewer, so it can never be dragged off screen.
class ImageZoom
{
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 5.0;
    static constexpr double kDoubleTapScale = 2.5;

    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    bool isIdentity() const { return m_scale == 1.0 && m_offset.isNull(); }

    void setViewport(const QSizeF &size);
    QSizeF viewport() const { return m_viewport; }

    // Unzoomed: 2.5 times about `point`, which stays under the pointer; otherwise back to the
    // whole view.
    void doubleTap(const QPointF &point);
    // Multiplies the scale by `factor` (clamped) keeping `anchor` in place.
    void zoomBy(double factor, const QPointF &anchor);
    void panBy(const QPointF &delta);
    void reset();

    // Where a point of the viewer falls in the unzoomed view.
    QPointF toView(const QPointF &screen) const;

private:
    void clampOffset();

    double m_scale = 1.0;
    QPointF m_offset;
    QSizeF m_viewport;
};
