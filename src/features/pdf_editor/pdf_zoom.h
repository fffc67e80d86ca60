#pragma once

#include "features/pdf_editor/editor_tool.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <optional>

// The zoom rules of the page area. A transform is a uniform scale from 1 to 5 and a
// translation, in the page area's pixels.
namespace PdfZoom {

enum class Direction { in, out };

inline constexpr double minScale = 1.0;
inline constexpr double maxScale = 5.0;

// The largest scale of the transform on any axis.
double scaleOf(const QTransform &m);

double nextZoomStep(Direction direction, double scale);
// The transform at scale s1 that keeps the scene point under `focal` in place, clamped.
QTransform zoomTo(const QTransform &m, QPointF focal, QSizeF size, double s1);
// The content always covers the viewport: scale within 1 to 5, no margin beyond its edges.
QTransform clampPdfTransform(const QTransform &m, QSizeF size);
// Zoom keys count only with Command or Control held; `key` is a Qt::Key (keypad keys share them).
std::optional<PdfZoomCommand> zoomCommandFor(int key, bool commandOrControl);

} // namespace PdfZoom

// The zoom and pan shared by the page area and every page raster; tells when it changes.
class PdfZoomTransform : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QTransform &matrix() const { return m_matrix; }
    double scale() const { return PdfZoom::scaleOf(m_matrix); }
    void setMatrix(const QTransform &matrix);

Q_SIGNALS:
    void changed();

private:
    QTransform m_matrix;
};
