/*
 * Paints a monitor, a tablet and a phone as vector shapes in a 300 by 180 design space multiplied
 * by a scale. Each device is a framed body with a glowing screen on it, and its measures are
 * fractions of the box it is given, so the static painters work at any size. The widget holds the
 * scale and four opacities; its setters request a repaint, and the paint event places the devices
 * from back to front.
 */
#include "widgets/login/device_drawings.h"

#include "widgets/login/entry_art.h"

#include <QLinearGradient>

#include <algorithm>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kFrame{0xFF1E2A4A};
const QColor kEdge{0xFF3A4C7A};

// A screen's glow with a few study cards on it, so the three devices read as the same app.
void paintScreen(QPainter &p, const QRectF &screen, double radius)
{
    QLinearGradient glow(screen.topLeft(), screen.bottomRight());
    glow.setColorAt(0, QColor(0xFF0B2466));
    glow.setColorAt(1, QColor(0xFF123A8C));
    QPainterPath shape;
    shape.addRoundedRect(screen, radius, radius);
    p.fillPath(shape, glow);
    const double unit = std::min(screen.width(), screen.height());
    const QRectF card(screen.center().x() - unit * 0.32, screen.center().y() - unit * 0.22, unit * 0.64, unit * 0.44);
    QPainterPath front;
    front.addRoundedRect(card, unit * 0.05, unit * 0.05);
    p.fillPath(front, QColor(255, 255, 255, 40));
    // The floor of 1 keeps the strokes visible on small drawings: below a unit of about 33 this
    // line would otherwise be thinner than one unit.
    p.setPen(QPen(EntryArt::kAccent, std::max(1.0, unit * 0.03), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(card.left() + card.width() * 0.18, card.center().y() - unit * 0.05),
               QPointF(card.right() - card.width() * 0.18, card.center().y() - unit * 0.05));
    p.setPen(QPen(QColor(255, 255, 255, 120), std::max(1.0, unit * 0.025), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(card.left() + card.width() * 0.18, card.center().y() + unit * 0.07),
               QPointF(card.right() - card.width() * 0.35, card.center().y() + unit * 0.07));
}

// Fills the body, then strokes its edge; half the stroke's width falls outside the given
// rectangle. drawPath() also fills with the painter's current brush, so callers must leave none
// set or it would cover the frame colour.
void paintBody(QPainter &p, const QRectF &body, double radius)
{
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    p.fillPath(shape, kFrame);
    p.setPen(QPen(kEdge, std::max(1.0, body.width() * 0.012)));
    p.drawPath(shape);
}

} // namespace

DevicesPicture::DevicesPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DevicesPicture::setScale(double scale)
{
    m_scale = scale;
    // The size hint depends on the scale, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void DevicesPicture::setOpacities(double monitor, double tablet, double mobile, double overall)
{
    // Animation frames that bring the same four values cost no repaint.
    if (monitor == m_monitor && tablet == m_tablet && mobile == m_mobile && overall == m_overall)
        return;
    m_monitor = monitor;
    m_tablet = tablet;
    m_mobile = mobile;
    m_overall = overall;
    update();
}

QSize DevicesPicture::sizeHint() const
{
    return QSize(qRound(300 * m_scale), qRound(180 * m_scale));
}

// The body takes the top 78% of the box and the stand the rest. The screen's inset comes from the
// width on all four sides, which keeps the border even.
void DevicesPicture::paintMonitor(QPainter &p, const QRectF &box)
{
    const double w = box.width(), h = box.height();
    const QRectF body(box.left(), box.top(), w, h * 0.78);
    paintBody(p, body, w * 0.04);
    paintScreen(p, body.adjusted(w * 0.04, w * 0.04, -w * 0.04, -w * 0.04), w * 0.015);
    // Neck and foot.
    QPainterPath stand;
    stand.moveTo(box.left() + w * 0.44, body.bottom());
    stand.lineTo(box.left() + w * 0.56, body.bottom());
    stand.lineTo(box.left() + w * 0.6, box.bottom() - h * 0.05);
    stand.lineTo(box.left() + w * 0.4, box.bottom() - h * 0.05);
    stand.closeSubpath();
    p.fillPath(stand, kEdge);
    QPainterPath foot;
    // The foot begins slightly above the neck's end, so no gap shows between them. In a box 128
    // high the neck ends at 121.6 and the foot starts at 120.32.
    foot.addRoundedRect(QRectF(box.left() + w * 0.3, box.bottom() - h * 0.06, w * 0.4, h * 0.06), h * 0.03, h * 0.03);
    p.fillPath(foot, kEdge);
}

void DevicesPicture::paintTablet(QPainter &p, const QRectF &box)
{
    const double unit = std::min(box.width(), box.height());
    paintBody(p, box, unit * 0.12);
    paintScreen(p, box.adjusted(unit * 0.08, unit * 0.08, -unit * 0.08, -unit * 0.08), unit * 0.05);
}

void DevicesPicture::paintMobile(QPainter &p, const QRectF &box)
{
    const double unit = std::min(box.width(), box.height());
    paintBody(p, box, unit * 0.18);
    // The inset is twice as deep at top and bottom as at the sides, leaving room for the slit: in
    // a box 55 wide the top strip is 7.7 deep and the slit sits at 3.85, its middle.
    paintScreen(p, box.adjusted(unit * 0.07, unit * 0.14, -unit * 0.07, -unit * 0.14), unit * 0.1);
    // The speaker slit.
    p.setPen(QPen(kEdge, std::max(1.0, unit * 0.04), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.center().x() - unit * 0.12, box.top() + unit * 0.07),
               QPointF(box.center().x() + unit * 0.12, box.top() + unit * 0.07));
}

void DevicesPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_scale;
    // Centred across the widget but held to its top edge; a widget narrower than the drawing cuts
    // both sides equally.
    const QRectF area((width() - 300 * s) / 2, 0, 300 * s, 180 * s);
    // The monitor is centred in a band running 20 beyond the right edge: 20 right of centre.
    p.setOpacity(m_overall * m_monitor);
    paintMonitor(p, QRectF(area.left() + 20 * s + (300 * s - 172 * s) / 2, area.top(), 172 * s, 128 * s));
    // setOpacity() replaces the previous value, so one device's fade does not carry into the next:
    // 0.5 overall and 0.4 for the tablet paint it at 0.2.
    p.setOpacity(m_overall * m_tablet);
    paintTablet(p, QRectF(area.left() + 35 * s, area.bottom() - 25 * s - 58 * s, 94 * s, 58 * s));
    p.setOpacity(m_overall * m_mobile);
    // Painted last because it overlaps the monitor. At scale 1 the phone spans x 199 to 254 and y
    // 70 to 157, while the monitor's box spans x 84 to 256 and y 0 to 128.
    paintMobile(p, QRectF(area.right() - 46 * s - 55 * s, area.bottom() - 23 * s - 87 * s, 55 * s, 87 * s));
}
