#pragma once

#include "features/pdf_editor/annotation_painter.h"

#include <QImage>
#include <QWidget>

// The page's drawings and the stroke being drawn, over the raster. It never takes pointers:
// the pen and taps belong to the page area below it. The ink is kept as a picture until it
// changes, so that a note moved above it or a scroll repaints without stroking it again.
class AnnotationInkLayer : public QWidget
{
    Q_OBJECT
public:
    explicit AnnotationInkLayer(QWidget *parent = nullptr);

    // Repaints only when the painter's rule says the picture changed.
    void setInput(AnnotationPainter::Input input);
    const AnnotationPainter::Input &input() const { return m_input; }
    // How often the strokes were drawn (not the picture shown).
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AnnotationPainter::Input m_input;
    QImage m_picture;
    int m_paints = 0;
};
