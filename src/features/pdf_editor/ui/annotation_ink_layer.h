#pragma once

#include "features/pdf_editor/annotation_painter.h"

#include <QWidget>

// The page's drawings and the stroke being drawn, over the raster. It never takes pointers:
// the pen and taps belong to the page area below it.
class AnnotationInkLayer : public QWidget
{
    Q_OBJECT
public:
    explicit AnnotationInkLayer(QWidget *parent = nullptr);

    // Repaints only when the painter's rule says the picture changed.
    void setInput(AnnotationPainter::Input input);
    const AnnotationPainter::Input &input() const { return m_input; }
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AnnotationPainter::Input m_input;
    int m_paints = 0;
};
