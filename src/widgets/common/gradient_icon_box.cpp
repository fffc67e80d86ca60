/*
 * Draws a rounded tile with a glow and a gradient-coloured icon. The static paint() does all the
 * drawing; paintEvent() hands it the widget's own square, and other painters can hand it theirs.
 * The icon is coloured in an image off screen, because the compositing must act on the icon's
 * pixels alone and not on the tile beneath.
 */
#include "widgets/common/gradient_icon_box.h"

#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

QColor withAlpha(QColor color, qreal factor)
{
    // Scales the alpha the colour already has: a tint at 0.5 with factor 0.2 ends at 0.1, so a
    // translucent tint stays fainter throughout.
    color.setAlphaF(color.alphaF() * factor);
    return color;
}

} // namespace

GradientIconBox::GradientIconBox(QString icon, QColor color, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_color(color)
    , m_size(size)
{
    setFixedSize(sizeHint());
}

void GradientIconBox::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void GradientIconBox::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize GradientIconBox::sizeHint() const
{
    // A side of 31.5 gives a 32 px widget; paintEvent() centres the tile in it with 0.25 px left
    // over on each side.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void GradientIconBox::paint(QPainter &painter, const QRectF &box, const QString &icon, const QColor &color)
{
    const qreal size = qMin(box.width(), box.height());
    const qreal radius = 0.3 * size;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    PaintEffects::paintShadow(painter, box, radius, BoxShadow{withAlpha(color, 0.15), QPointF(0, 0), 20, -4});
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(color, 0.2));
    painter.drawRoundedRect(box, radius, radius);

    // The white icon times the gradient: the tint where the icon is drawn, its coverage kept.
    const QRectF iconBox(box.center() - QPointF(size / 4, size / 4), QSizeF(size / 2, size / 2));
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage shaded(Icons::pixmap(icon, iconBox.size(), Qt::white, dpr).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied));
    // A painter cannot open on a null image; the tile is then drawn without an icon.
    if (!shaded.isNull()) {
        // Set before the painter opens, so the gradient and the fill below work in logical units
        // and not in device pixels.
        shaded.setDevicePixelRatio(dpr);
        QPainter p(&shaded);
        QLinearGradient gradient(QPointF(0, 0), QPointF(iconBox.width(), iconBox.height()));
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, withAlpha(color, 0.7));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), iconBox.size()), gradient);
        p.end();
        painter.drawImage(iconBox, shaded);
    }
    painter.restore();
}

// The glow reaches past the tile's edge, where a widget cannot paint; inside the translucent
// box it shows as drawn.
void GradientIconBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF box(QPointF((width() - m_size) / 2, (height() - m_size) / 2), QSizeF(m_size, m_size));
    paint(p, box, m_icon, m_color);
}
