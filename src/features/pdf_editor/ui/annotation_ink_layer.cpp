/*
 * Draws the ink into an image once and copies that image to the screen on later paints. setInput
 * empties the image when the ink must change, and paintEvent fills it again.
 */
#include "features/pdf_editor/ui/annotation_ink_layer.h"

#include <QPaintEvent>
#include <QPainter>

AnnotationInkLayer::AnnotationInkLayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("annotationInk"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void AnnotationInkLayer::setInput(AnnotationPainter::Input input)
{
    // Must be compared before the move below replaces the old input.
    const bool changed = AnnotationPainter::shouldRepaint(m_input, input);
    m_input = std::move(input);
    if (changed) {
        m_picture = QImage();
        update();
    }
}

void AnnotationInkLayer::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // An emptied picture has size 0 by 0, so this one test covers changed ink, a resize and a new
    // pixel ratio.
    if (m_picture.size() != pixels) {
        ++m_paints;
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter works in logical pixels while the strokes use the full
        // device resolution.
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter ink(&m_picture);
        AnnotationPainter::paint(ink, QSizeF(size()), m_input);
    }
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawImage(QPointF(0, 0), m_picture);
}
