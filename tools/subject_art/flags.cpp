/*
 * Paints flags and badges into a rectangle given by the caller, with sizes taken as fractions of
 * its width or height so that they scale with it. Each function lays its shapes from back to
 * front, and later fills cover earlier ones, so the order of the calls is part of the design. Only
 * unionFlag() clips to the rectangle; elsewhere its proportions must leave room for the shapes.
 * Several functions leave their own pen and brush set on the painter.
 */
#include "flags.h"

#include "drawing.h"

#include <QPainter>
#include <QtMath>

// Weights are relative: 1, 2, 1 on a height of 200 gives bands of 50, 100 and 50. An empty list
// means equal bands, otherwise there must be a weight for each colour. The list is a copy, so
// filling it in does not reach the caller.
void stripes(QPainter &p, const QRectF &r, std::initializer_list<QColor> colours, bool vertical, QList<qreal> weights)
{
    const int n = int(colours.size());
    if (weights.isEmpty())
        for (int i = 0; i < n; ++i)
            weights << 1;
    qreal total = 0;
    for (qreal w : weights)
        total += w;
    qreal at = 0;
    int i = 0;
    for (const QColor &c : colours) {
        const qreal len = (vertical ? r.width() : r.height()) * weights[i++] / total;
        // The extra half pixel closes seams between bands. The last band also has it and reaches
        // that far past r.
        const QRectF band = vertical ? QRectF(r.left() + at, r.top(), len + 0.5, r.height())
                                     : QRectF(r.left(), r.top() + at, r.width(), len + 0.5);
        p.fillRect(band, c);
        at += len;
    }
}

void nordicCross(QPainter &p, const QRectF &r, const QColor &field, const QColor &cross, const QColor &border)
{
    p.fillRect(r, field);
    const qreal u = r.width() / 10;
    const qreal cx = r.left() + r.width() * 0.4, cy = r.center().y();
    // An invalid colour means no border. Both border bars come before both cross bars, otherwise
    // the border would cut through the cross where they meet. At 3.2 against 2 units wide, 0.6
    // units of border show on each side.
    if (border.isValid()) {
        p.fillRect(QRectF(cx - 1.6 * u, r.top(), 3.2 * u, r.height()), border);
        p.fillRect(QRectF(r.left(), cy - 1.6 * u, r.width(), 3.2 * u), border);
    }
    p.fillRect(QRectF(cx - u, r.top(), 2 * u, r.height()), cross);
    p.fillRect(QRectF(r.left(), cy - u, r.width(), 2 * u), cross);
}

void unionFlag(QPainter &p, const QRectF &r)
{
    p.fillRect(r, QColor(0xFF012169));
    const qreal u = r.width() / 30;
    p.save();
    // The thick diagonals stick out past the corners, so they are cut at r. IntersectClip keeps a
    // clip the caller has set, and restore() brings it back unchanged.
    p.setClipRect(r, Qt::IntersectClip);
    QPen white(Qt::white, 6 * u), red(QColor(0xFFC8102E), 2.4 * u);
    // White must come first, as the thinner red is laid on top of it. On a width of 300 they are
    // 60 and 24 pixels wide.
    for (const QPen &pen : {white, red}) {
        p.setPen(pen);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    }
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(r.center().x() - 5 * u, r.top(), 10 * u, r.height()), Qt::white);
    p.fillRect(QRectF(r.left(), r.center().y() - 5 * u, r.width(), 10 * u), Qt::white);
    p.fillRect(QRectF(r.center().x() - 3 * u, r.top(), 6 * u, r.height()), QColor(0xFFC8102E));
    p.fillRect(QRectF(r.left(), r.center().y() - 3 * u, r.width(), 6 * u), QColor(0xFFC8102E));
    p.restore();
}

void chineseFlag(QPainter &p, const QRectF &r)
{
    p.fillRect(r, QColor(0xFFEE1C25));
    // The unit comes from the width for positions downwards too. The lowest star reaches almost 14
    // units, so r should be at least 0.7 times as high as it is wide.
    const qreal u = r.width() / 20;
    const QColor gold(0xFFFFDE00);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    const QPointF big(r.left() + 7.5 * u, r.top() + 8 * u);
    p.drawPath(star(big, 4.2 * u, 1.6 * u));
    const QPointF small[] = {{12 * u, 4.5 * u}, {14 * u, 7 * u}, {14 * u, 10 * u}, {12 * u, 12.5 * u}};
    for (const QPointF &s : small) {
        const QPointF c = r.topLeft() + s;
        // The angle from the small star's centre to the big one's. star() puts its first tip
        // there, so each small star points at the big one.
        const qreal turn = qRadiansToDegrees(qAtan2(big.y() - c.y(), big.x() - c.x()));
        p.drawPath(star(c, 1.4 * u, 0.55 * u, 5, turn));
    }
}

void arabicBadge(QPainter &p, const QRectF &r)
{
    // Only a centred square as high as r is painted. In a wider r the sides keep what was there
    // before.
    const QRectF sq(r.center().x() - r.height() / 2, r.top(), r.height(), r.height());
    QLinearGradient g(sq.topLeft(), sq.bottomRight());
    g.setColorAt(0, QColor(0xFF1B8A5A));
    g.setColorAt(1, QColor(0xFF0B5D3B));
    p.fillRect(sq, g);
    const QPointF c = sq.center();
    const qreal s = sq.width() * 0.3;
    // Two squares, one turned by 45 degrees, merge into an eight-pointed star. They are built
    // around the origin so that the rotation is about their own centre, and only then moved to c.
    // The tips reach 0.42 of the square's side, short of its edge at 0.5.
    QPainterPath a, b;
    a.addRect(QRectF(-s, -s, 2 * s, 2 * s));
    b = QTransform().rotate(45).map(a);
    QPainterPath starShape = a.united(b).translated(c);
    p.fillPath(starShape, QColor(0xFFF2C94C));
    QPainterPath hole;
    hole.addEllipse(c, s * 0.55, s * 0.55);
    p.fillPath(hole, QColor(0xFF0F6E46));
    QPainterPath dot;
    dot.addEllipse(c, s * 0.22, s * 0.22);
    p.fillPath(dot, QColor(0xFFF2C94C));
}

void japaneseFlag(QPainter &p, const QRectF &r)
{
    p.fillRect(r, Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFBC002D));
    p.drawEllipse(r.center(), r.width() * 0.3, r.width() * 0.3);
}

void turkishFlag(QPainter &p, const QRectF &r)
{
    p.fillRect(r, QColor(0xFFE30A17));
    const qreal u = r.width() / 20;
    const QPointF c(r.left() + 8.5 * u, r.center().y());
    QPainterPath moon;
    moon.addEllipse(c, 5 * u, 5 * u);
    QPainterPath bite;
    // The cut-out circle ends 5.3 units right of c, beyond the moon's 5, so the crescent is open
    // on that side. On the left it is 2.3 units thick. The star's turn of 180 points its first tip
    // left, into the opening.
    bite.addEllipse(c + QPointF(1.3 * u, 0), 4 * u, 4 * u);
    p.fillPath(moon.subtracted(bite), Qt::white);
    p.fillPath(star(c + QPointF(6 * u, 0), 2.2 * u, 0.9 * u, 5, 180), Qt::white);
}

void greekFlag(QPainter &p, const QRectF &r)
{
    const QColor blue(0xFF0D5EAF);
    stripes(p, r, {blue, Qt::white, blue, Qt::white, blue, Qt::white, blue, Qt::white, blue}, false);
    const qreal band = r.height() / 9;
    // Five of the nine bands high, so its lower edge falls on the edge of a stripe. The white bars
    // take the third band each way, which is the middle.
    const QRectF canton(r.left(), r.top(), band * 5, band * 5);
    p.fillRect(canton, blue);
    p.fillRect(QRectF(canton.left() + band * 2, canton.top(), band, canton.height()), Qt::white);
    p.fillRect(QRectF(canton.left(), canton.top() + band * 2, canton.width(), band), Qt::white);
}

void koreanFlag(QPainter &p, const QRectF &r)
{
    p.fillRect(r, Qt::white);
    const QPointF c = r.center();
    const qreal R = r.width() * 0.24;
    const QColor red(0xFFCD2E3A), blue(0xFF0047A0);
    p.save();
    p.translate(c);
    p.rotate(33.7);
    // The red half: over the top from left to right, back to the centre along a small arc bulging
    // down, then to the start along one bulging up. The whole disc is painted blue first, so the
    // lower half needs no path.
    QPainterPath top;
    top.moveTo(-R, 0);
    top.arcTo(QRectF(-R, -R, 2 * R, 2 * R), 180, -180);
    top.arcTo(QRectF(0, -R / 2, R, R), 0, -180);
    top.arcTo(QRectF(-R, -R / 2, R, R), 0, 180);
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), R, R);
    p.fillPath(disc, blue);
    p.fillPath(top, red);
    p.restore();
    // The four trigrams, shortened to their bars.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF111111));
    const qreal bar = r.width() * 0.12, thick = r.width() * 0.025;
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.translate(c);
        // The four groups stand 90 degrees apart. Each is moved outwards along its own direction,
        // then turned so that its bars lie across that direction. At a width of 200 the bars are
        // 24 long and 5 thick, their centres 9 apart, and each group is 74 from the middle.
        p.rotate(-56.3 + k * 90 + (k % 2 ? 0 : 0));
        p.translate(r.width() * 0.37, 0);
        p.rotate(90);
        for (int b = 0; b < 3; ++b)
            p.drawRect(QRectF(-bar / 2, (b - 1) * thick * 1.8 - thick / 2, bar, thick));
        p.restore();
    }
}

void elvenBadge(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0xFF2E7D32));
    g.setColorAt(1, QColor(0xFF1B5E20));
    p.fillRect(r, g);
    const QPointF c = r.center();
    const qreal s = r.width() / 2;
    QPainterPath leaf;
    leaf.moveTo(c.x(), c.y() - 0.62 * s);
    leaf.cubicTo(c.x() + 0.5 * s, c.y() - 0.3 * s, c.x() + 0.4 * s, c.y() + 0.35 * s, c.x(), c.y() + 0.6 * s);
    leaf.cubicTo(c.x() - 0.4 * s, c.y() + 0.35 * s, c.x() - 0.5 * s, c.y() - 0.3 * s, c.x(), c.y() - 0.62 * s);
    p.save();
    // Turns the painter about c instead of the origin, so leaf, stem and veins can be laid out
    // upright and tilt together.
    p.translate(c);
    p.rotate(30);
    p.translate(-c);
    p.fillPath(leaf, QColor(0xFFF2C94C));
    p.setPen(QPen(QColor(0xFF1B5E20), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x(), c.y() - 0.45 * s), QPointF(c.x(), c.y() + 0.75 * s));
    for (int i = 0; i < 3; ++i) {
        // Each pair of veins starts on the stem 0.12 s below y and rises to both sides. The pairs
        // follow each other 0.22 s apart.
        const qreal y = c.y() - 0.2 * s + i * 0.22 * s;
        p.drawLine(QPointF(c.x(), y + 0.12 * s), QPointF(c.x() + 0.22 * s, y - 0.06 * s));
        p.drawLine(QPointF(c.x(), y + 0.12 * s), QPointF(c.x() - 0.22 * s, y - 0.06 * s));
    }
    p.restore();
}
