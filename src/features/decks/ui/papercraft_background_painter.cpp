/*
 * Paints a sheet of old paper in layers: an opaque gradient with fibres and stains, then folds,
 * faint figures and grain, and loose hairs on top. The widget renders all this into a pixmap and
 * copies from it on each paint event, drawing the art again only when its size in device pixels
 * changes. The texture's marks come from a fixed seed and the folds, figures and grain from
 * formulas, so just the hairs differ between renders. The gradient has to come first, as it covers
 * whatever lies beneath.
 */
#include "features/decks/ui/papercraft_background_painter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

#include <cmath>
#include <random>

namespace {

// QColor::fromRgb ignores the alpha bits, so colours can be written as plain 0xRRGGBB with the
// opacity given apart.
QColor argb(QRgb rgb, qreal alpha)
{
    QColor c = QColor::fromRgb(rgb);
    c.setAlphaF(std::clamp<qreal>(alpha, 0, 1));
    return c;
}

// Reals in [0, 1) from a generator seeded with 42, the same on every paint.
class SeededReals
{
public:
    // Dividing the 32-bit output by 2^32 keeps the result below 1. The C++ standard fixes the
    // numbers of mt19937 but not those of its distributions, so doing it by hand gives the same
    // values with any library.
    double next() { return double(m_engine()) / 4294967296.0; }

private:
    std::mt19937 m_engine{42};
};

// All marks draw from one generator in turn, so one more or one fewer call to next() changes every
// mark after it. Positions scale with the sheet while lengths and radii stay in pixels.
void drawTexture(QPainter &p, qreal w, qreal h)
{
    SeededReals rnd;
    QLinearGradient base(0, 0, w, h);
    const QRgb stops[] = {0xFFFDF7, 0xFAF7F0, 0xF7F3E8, 0xF0EBE0, 0xEDE7DA, 0xE8DCC0};
    for (int i = 0; i < 6; ++i)
        base.setColorAt(i * 0.2, QColor::fromRgb(stops[i]));
    p.fillRect(QRectF(0, 0, w, h), base);

    // Fibres, 8 to 28 pixels long and 0.2 to 0.8 wide.
    for (int i = 0; i < 300; ++i) {
        const double a = rnd.next() * 0.08 + 0.1;
        const double width = rnd.next() * 0.6 + 0.2;
        const QPointF start(rnd.next() * w, rnd.next() * h);
        const double length = rnd.next() * 20 + 8;
        const double direction = qDegreesToRadians(rnd.next() * 360);
        p.setPen(QPen(argb(0xD4C4A8, a), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(start, start + QPointF(std::cos(direction) * length, std::sin(direction) * length));
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 150; ++i) {
        const double a = rnd.next() * 0.05 + 0.06;
        const QPointF centre(rnd.next() * w, rnd.next() * h);
        const double radius = rnd.next() * 1.8 + 0.3;
        p.setBrush(argb(0xBCAA90, a));
        p.drawEllipse(centre, radius, radius);
    }
    // Large, very faint stains with radii from 15 to 50.
    for (int i = 0; i < 12; ++i) {
        const double a = rnd.next() * 0.06 + 0.04;
        const QPointF centre(rnd.next() * w, rnd.next() * h);
        const double radius = rnd.next() * 35 + 15;
        p.setBrush(argb(0xB8A082, a));
        p.drawEllipse(centre, radius, radius);
    }
    // The radius follows the shorter side. On a 400 by 800 sheet it is 480, so the darkening
    // passes its 0.7 stop 336 pixels from the centre and the corners, 447 away, come close to full
    // strength.
    QRadialGradient vignette(QPointF(w / 2, h / 2), 1.2 * std::min(w, h));
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(0.7, argb(0x8B7355, 0.03));
    vignette.setColorAt(1.0, argb(0x6B5B47, 0.06));
    p.fillRect(QRectF(0, 0, w, h), vignette);
}

void drawFolds(QPainter &p, qreal w, qreal h)
{
    // The texture leaves a brush set, which would fill the open fold curves as solid shapes.
    p.setBrush(Qt::NoBrush);
    struct Fold {
        QPointF a, c1, b, c2, e;
        qreal shadow, light;
    };
    const Fold majors[] = {
        {{0.1 * w, 0.05 * h}, {0.3 * w, 0.25 * h}, {0.45 * w, 0.5 * h}, {0.65 * w, 0.75 * h}, {0.9 * w, 0.95 * h}, 0.4, 0.6},
        {{0.9 * w, 0.1 * h}, {0.7 * w, 0.3 * h}, {0.55 * w, 0.6 * h}, {0.35 * w, 0.8 * h}, {0.1 * w, 0.9 * h}, 0.25, 0.4},
    };
    // The lighter, narrower stroke goes over the dark one and leaves half a pixel of shadow
    // showing on either side.
    for (const Fold &f : majors) {
        QPainterPath path(f.a);
        path.quadTo(f.c1, f.b);
        path.quadTo(f.c2, f.e);
        p.setPen(QPen(argb(0x8B7355, f.shadow), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
        p.setPen(QPen(argb(0xFFF8E1, f.light), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }

    p.setPen(QPen(argb(0xCD853F, 0.3), 1));
    // Adding k to the phase keeps the waves from running parallel. With h = 500 the first line
    // starts at y = 100 + 2 sin(1) + cos(0), about 102.7.
    for (int k = 1; k <= 4; ++k) {
        QPolygonF line;
        for (qreal x = 0; x <= w; x += 15)
            line << QPointF(x, k * h / 5 + 2 * std::sin(0.03 * x + k) + std::cos(0.05 * x));
        p.drawPolyline(line);
    }
    for (int k = 1; k <= 3; ++k) {
        QPolygonF line;
        for (qreal y = 0; y <= h; y += 15)
            line << QPointF(k * w / 4 + 3 * std::sin(0.03 * y + k) + 1.5 * std::cos(0.04 * y), y);
        p.drawPolyline(line);
    }

    p.setPen(QPen(argb(0x8B7355, 0.2), 1.2));
    // Each fold ends two eighths further right than it starts, so the last one, from 7w/8 to 9w/8,
    // runs off the sheet.
    for (int i = 0; i < 8; ++i) {
        QPainterPath path(QPointF(i * w / 8, 0));
        path.quadTo(QPointF((i * w / 8 + (i + 2) * w / 8) / 2, 0.5 * h + 0.2 * h * std::sin(i)), QPointF((i + 2) * w / 8, h));
        p.drawPath(path);
    }
    p.setPen(QPen(argb(0xFFF8E1, 0.3), 0.8));
    for (int j = 0; j < 6; ++j) {
        QPainterPath path(QPointF(0, j * h / 6));
        path.quadTo(QPointF(0.5 * w + 0.15 * w * std::cos(j), (j * h / 6 + (j + 2) * h / 6) / 2), QPointF(w, (j + 2) * h / 6));
        p.drawPath(path);
    }

    QPainterPath topLeft(QPointF(0, 0));
    topLeft.lineTo(0.15 * w, 0);
    // The control point lies on the line between both ends (0.1 + 0.05 = 0.15), so this edge comes
    // out straight, and the crease drawn later at 0.1 runs parallel inside the patch.
    topLeft.quadTo(QPointF(0.1 * w, 0.05 * h), QPointF(0, 0.15 * h));
    topLeft.closeSubpath();
    QPainterPath bottomRight(QPointF(w, h));
    bottomRight.lineTo(0.85 * w, h);
    bottomRight.quadTo(QPointF(0.9 * w, 0.95 * h), QPointF(w, 0.85 * h));
    bottomRight.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0x8B7355, 0.15));
    p.drawPath(topLeft);
    p.drawPath(bottomRight);
    p.setPen(QPen(argb(0x8B7355, 0.3), 1));
    p.drawLine(QPointF(0, 0.1 * h), QPointF(0.1 * w, 0));
    p.drawLine(QPointF(0.9 * w, h), QPointF(w, 0.9 * h));
}

void drawCrane(QPainter &p, qreal x, qreal y, qreal s)
{
    QPainterPath path(QPointF(x - 0.3 * s, y));
    path.lineTo(x + 0.3 * s, y - 0.2 * s);
    path.lineTo(x + 0.5 * s, y);
    path.lineTo(x + 0.3 * s, y + 0.2 * s);
    path.lineTo(x - 0.3 * s, y);
    // A second subpath in the same path: under the default odd-even rule its overlap with the
    // first stays unfilled. It is left open, so the outline has no line along its lower edge.
    path.moveTo(x - 0.1 * s, y - 0.1 * s);
    path.lineTo(x - 0.4 * s, y - 0.3 * s);
    path.lineTo(x + 0.1 * s, y - 0.4 * s);
    path.lineTo(x + 0.4 * s, y - 0.1 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xDEB887, 0.3));
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(argb(0x8B4513, 0.15), 1));
    p.drawPath(path);
    p.drawLine(QPointF(x - 0.2 * s, y - 0.1 * s), QPointF(x + 0.2 * s, y + 0.1 * s));
}

void drawStar(QPainter &p, qreal x, qreal y, qreal s)
{
    QPainterPath path;
    for (int k = 0; k < 5; ++k) {
        // Starts at -90 degrees, which points up because y grows downwards; the inner corners lie
        // halfway between the tips at 0.4 of the radius.
        const qreal outer = qDegreesToRadians(k * 72.0 - 90);
        const qreal inner = outer + qDegreesToRadians(36.0);
        const QPointF o(x + s * std::cos(outer), y + s * std::sin(outer));
        if (k == 0)
            path.moveTo(o);
        else
            path.lineTo(o);
        path.lineTo(x + 0.4 * s * std::cos(inner), y + 0.4 * s * std::sin(inner));
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xF4A460, 0.3));
    p.drawPath(path);
}

void drawFlower(QPainter &p, qreal x, qreal y, qreal s)
{
    const QPointF c(x, y);
    const auto at = [&](qreal r, qreal angle) { return c + QPointF(r * std::cos(angle), r * std::sin(angle)); };
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xBC8F8F, 0.3));
    for (int k = 0; k < 6; ++k) {
        const qreal a = qDegreesToRadians(k * 60.0);
        QPainterPath petal(c);
        // The control points stand 0.5 radians, about 29 degrees, to each side of the tip, so
        // petals 60 degrees apart do not overlap.
        petal.quadTo(at(0.6 * s, a - 0.5), at(s, a));
        petal.quadTo(at(0.6 * s, a + 0.5), c);
        p.drawPath(petal);
    }
    p.setBrush(argb(0xD2691E, 0.3));
    p.drawEllipse(c, 0.3 * s, 0.3 * s);
}

void drawFigures(QPainter &p, qreal w, qreal h)
{
    const QPointF places[] = {{0.15 * w, 0.2 * h}, {0.85 * w, 0.15 * h}, {0.1 * w, 0.8 * h},
                              {0.9 * w, 0.85 * h}, {0.2 * w, 0.5 * h},  {0.8 * w, 0.6 * h}};
    // The kinds take turns, so each appears twice, the later one larger: cranes of 15 and 21,
    // stars of 13.5 and 18, flowers of 23 and 30.5.
    for (int i = 0; i < 6; ++i) {
        const QPointF c = places[i];
        switch (i % 3) {
        case 0: drawCrane(p, c.x(), c.y(), 2 * i + 15); break;
        case 1: drawStar(p, c.x(), c.y(), 1.5 * i + 12); break;
        default: drawFlower(p, c.x(), c.y(), 2.5 * i + 18); break;
        }
    }
}

void drawGrain(QPainter &p, qreal w, qreal h)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(argb(0xDEB887, 0.1), 0.3));
    // A line every 3 pixels, 267 of them on a sheet 800 high, which makes a render costly enough
    // to be worth keeping.
    for (qreal y = 0; y < h; y += 3) {
        QPolygonF line;
        for (qreal x = 0; x <= w; x += 10)
            line << QPointF(x, y + std::sin(0.05 * x + 0.02 * y));
        p.drawPolyline(line);
    }
}

// Loose hairs: unseeded, so they land elsewhere whenever the sheet is painted anew.
void drawHairs(QPainter &p, qreal w, qreal h)
{
    QRandomGenerator *loose = QRandomGenerator::global();
    // A pen of width 0 is cosmetic: one device pixel wide at any scale.
    p.setPen(QPen(argb(0xCD853F, 0.05), 0));
    for (int i = 0; i < 200; ++i) {
        const QPointF start(loose->generateDouble() * w, loose->generateDouble() * h);
        const double length = loose->generateDouble() * 10 + 5;
        const double direction = qDegreesToRadians(loose->generateDouble() * 360);
        p.drawLine(start, start + QPointF(std::cos(direction) * length, std::sin(direction) * length));
    }
}

} // namespace

PapercraftBackgroundPainter::PapercraftBackgroundPainter(QWidget *parent)
    : QWidget(parent)
{
    // Promises Qt that each paint covers the whole exposed area, so nothing is cleared beforehand.
    // The opaque base gradient keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PapercraftBackgroundPainter::paintArt(QPainter &painter, const QSizeF &size)
{
    const qreal w = size.width(), h = size.height();
    // An empty size draws nothing; paintSeededSheet and paintLooseHairs have no such check
    // themselves.
    if (w <= 0 || h <= 0)
        return;
    paintSeededSheet(painter, size);
    paintLooseHairs(painter, size);
}

void PapercraftBackgroundPainter::paintSeededSheet(QPainter &painter, const QSizeF &size)
{
    const qreal w = size.width(), h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawTexture(painter, w, h);
    drawFolds(painter, w, h);
    drawFigures(painter, w, h);
    drawGrain(painter, w, h);
    painter.restore();
}

void PapercraftBackgroundPainter::paintLooseHairs(QPainter &painter, const QSizeF &size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawHairs(painter, size.width(), size.height());
    painter.restore();
}

void PapercraftBackgroundPainter::paintEvent(QPaintEvent *event)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // Compared in device pixels, so a move to a screen with another scale renders anew even if the
    // widget keeps its size: 300 by 500 at 1.5 needs 450 by 750. Other repaints reuse the sheet,
    // and the hairs stay where they are.
    if (m_sheet.size() != pixels) {
        m_sheet = QPixmap(pixels);
        // Must be set before the painter opens, so that the art is drawn in the widget's logical
        // coordinates.
        m_sheet.setDevicePixelRatio(dpr);
        QPainter art(&m_sheet);
        paintArt(art, QSizeF(size()));
        ++m_renders;
    }
    QPainter p(this);
    // The target is in logical pixels but the source in the pixmap's own, so at a ratio of 2 an
    // exposed area of 100 by 50 at (10, 20) is read from 200 by 100 at (20, 40).
    p.drawPixmap(event->rect(), m_sheet, QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr));
}
