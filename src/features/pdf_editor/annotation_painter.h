#pragma once

#include "features/pdf_editor/pdf_annotation.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

#include <memory>
#include <optional>

class QPainter;

// Widths are fractions of the page measure, sqrt((w² + h²) / 2), so a stroke keeps its look
// at any zoom.
double strokePx(QSizeF size, double fraction);
// "#RRGGBB" (or the digits alone; an alpha pair in front is dropped); yellow when unreadable.
QColor annotationColor(const QString &hex, double opacity = 1);
// Point in page fractions.
bool drawingHitTest(const PdfAnnotation &annotation, QPointF point);
double distToSegment(QPointF p, QPointF a, QPointF b);

// The ink of one page: its drawings and the stroke being drawn.
class AnnotationPainter
{
public:
    static inline const QColor kSelectionHalo = QColor(0x3B, 0x82, 0xF6, 128);
    static constexpr double kHighlighterWidth = 0.04;

    struct Input {
        // Shared so that "another list" is cheap to tell.
        std::shared_ptr<const QList<PdfAnnotation>> drawings;
        std::optional<QString> selectedUgid;
        std::shared_ptr<const QList<AnnotationPoint>> livePoints;
        QString color = PdfAnnotation::kDefaultColor;
        double strokeWidth = PdfAnnotation::kDefaultStrokeWidth;
    };

    static void paint(QPainter &painter, QSizeF size, const Input &input);
    static bool shouldRepaint(const Input &before, const Input &after);
    static QPainterPath buildPath(const QList<AnnotationPoint> &points, QSizeF size);
    static double storedOpacity(double strokeWidth) { return strokeWidth >= kHighlighterWidth ? 0.4 : 1.0; }
    static double liveOpacity(double strokeWidth) { return strokeWidth >= kHighlighterWidth ? 0.4 : 0.7; }
};
