#include "features/pdf_editor/ui/annotation_ink_layer.h"

#include <QPainter>

AnnotationInkLayer::AnnotationInkLayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("annotationInk"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void AnnotationInkLayer::setInput(AnnotationPainter::Input input)
{
    const bool changed = AnnotationPainter::shouldRepaint(m_input, input);
    m_input = std::move(input);
    if (changed)
        update();
}

void AnnotationInkLayer::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter p(this);
    AnnotationPainter::paint(p, QSizeF(size()), m_input);
}
