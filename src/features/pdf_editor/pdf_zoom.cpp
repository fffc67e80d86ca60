/*
 * Computes zoom steps and keeps the zoomed page inside its viewport. zoomTo builds a new matrix
 * around a focal point and passes it through clampPdfTransform, so the outcome obeys the scale and
 * edge limits. PdfZoomTransform holds the matrix and signals real changes; setMatrix stores what
 * it is given without clamping.
 */
#include "features/pdf_editor/pdf_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PdfZoom {

namespace {

constexpr std::array<double, 8> kSteps{1, 1.25, 1.5, 2, 2.5, 3, 4, 5};

QTransform matrix(QPointF t, double s)
{
    return QTransform(s, 0, 0, s, t.x(), t.y());
}

} // namespace

double scaleOf(const QTransform &m)
{
    return std::max(std::hypot(m.m11(), m.m12()), std::hypot(m.m21(), m.m22()));
}

// The 0.01 margin keeps a scale just off a step from landing on that step again: zooming in from
// 1.249 gives 1.5, not 1.25.
double nextZoomStep(Direction direction, double scale)
{
    if (direction == Direction::in) {
        for (double step : kSteps)
            if (step > scale + 0.01)
                return step;
        return maxScale;
    }
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < scale - 0.01)
            return *it;
    return minScale;
}

QTransform zoomTo(const QTransform &m, QPointF focal, QSizeF size, double s1)
{
    const double s0 = scaleOf(m);
    const QPointF t(m.dx(), m.dy());
    // Example: from the identity with focal x 100 and s1 2, the scene point is 100 and the new
    // translation is 100 - 200 = -100, so that point stays at 100.
    const QPointF scenePoint = (focal - t) / (s0 > 0 ? s0 : 1.0);
    return clampPdfTransform(matrix(focal - scenePoint * s1, s1), size);
}

QTransform clampPdfTransform(const QTransform &m, QSizeF size)
{
    const double s = std::clamp(scaleOf(m), minScale, maxScale);
    // At scale 1 there is no room to pan, so the identity is returned and any translation dropped.
    if (!(s > 1))
        return QTransform();
    // At scale 2 on a width of 400, tx may run from -400 (right edge flush) to 0 (left edge
    // flush).
    const double tx = std::clamp(m.dx(), size.width() - s * size.width(), 0.0);
    const double ty = std::clamp(m.dy(), size.height() - s * size.height(), 0.0);
    return matrix(QPointF(tx, ty), s);
}

std::optional<PdfZoomCommand> zoomCommandFor(int key, bool commandOrControl)
{
    if (!commandOrControl)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return PdfZoomCommand::zoomIn;
    case Qt::Key_Minus:
        return PdfZoomCommand::zoomOut;
    case Qt::Key_0:
        return PdfZoomCommand::reset;
    default:
        return std::nullopt;
    }
}

} // namespace PdfZoom

void PdfZoomTransform::setMatrix(const QTransform &matrix)
{
    if (matrix == m_matrix)
        return;
    m_matrix = matrix;
    Q_EMIT changed();
}
