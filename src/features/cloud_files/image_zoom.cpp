/*
 * Keeps the scale and offset of a zoomed picture. Changes of zoom, position or viewer size end in
 * clampOffset, and reset returns to the whole view.
 */
#include "features/cloud_files/image_zoom.h"

#include <algorithm>

void ImageZoom::setViewport(const QSizeF &size)
{
    m_viewport = size;
    clampOffset();
}

void ImageZoom::doubleTap(const QPointF &point)
{
    if (!isIdentity()) {
        reset();
        return;
    }
    m_scale = kDoubleTapScale;
    // Solves point = 2.5 × point + offset: a tap at x = 100 gives -150.
    m_offset = -(kDoubleTapScale - 1.0) * point;
    clampOffset();
}

void ImageZoom::zoomBy(double factor, const QPointF &anchor)
{
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(factor > 0))
        return;
    const double next = std::clamp(m_scale * factor, kMinScale, kMaxScale);
    // The view point under the anchor stays there.
    const QPointF under = toView(anchor);
    // Set only after toView has used the old scale.
    m_scale = next;
    m_offset = anchor - m_scale * under;
    if (m_scale == kMinScale)
        m_offset = QPointF();
    clampOffset();
}

void ImageZoom::panBy(const QPointF &delta)
{
    m_offset += delta;
    clampOffset();
}

void ImageZoom::reset()
{
    m_scale = 1.0;
    m_offset = QPointF();
}

QPointF ImageZoom::toView(const QPointF &screen) const
{
    return (screen - m_offset) / m_scale;
}

// A width of 400 at scale 2.5 allows x from -600 to 0.
void ImageZoom::clampOffset()
{
    if (m_viewport.isEmpty())
        return;
    const double minX = m_viewport.width() * (1.0 - m_scale);
    const double minY = m_viewport.height() * (1.0 - m_scale);
    m_offset.setX(std::clamp(m_offset.x(), minX, 0.0));
    m_offset.setY(std::clamp(m_offset.y(), minY, 0.0));
}
