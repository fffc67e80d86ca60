/*
 * Draws a scene whose rectangles, paths and tips are already worked out; nothing is laid out here.
 * paint() goes through the scene in a fixed order, frames, lines, boxes, labels, slices, legend,
 * and each layer covers what lies under it. Boxes go through paintBox(), which takes the contour
 * from outline() and adds the inner strokes some shapes need, while line ends go through head().
 * The helpers save and restore the painter, so their pens, brushes and fonts do not leak into the
 * next step. Colors::of() supplies one of two fixed palettes.
 */
#include "features/notebooks/ui/diagram_painter.h"

#include "utils/colors.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace DiagramPainter {

namespace {

using Shape = FlowGraph::Shape;
using Head = FlowGraph::Head;

// Gives the closed contour of a shape inside its rectangle. Inner details, such as the second ring
// of a double circle, are left to paintBox().
QPainterPath outline(Shape shape, const QRectF &r)
{
    QPainterPath path;
    const qreal h = r.height();
    switch (shape) {
    case Shape::round:
        path.addRoundedRect(r, 8, 8);
        break;
    case Shape::stadium:
        // A radius of half the height turns the short ends into half circles when the box is wider
        // than high.
        path.addRoundedRect(r, h / 2, h / 2);
        break;
    case Shape::circle:
    case Shape::doubleCircle:
    case Shape::start:
    case Shape::end:
        // The ellipse fills the rectangle, so it is a true circle just when the scene gives a
        // square.
        path.addEllipse(r);
        break;
    case Shape::rhombus:
    case Shape::choice:
        path.moveTo(r.center().x(), r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.center().x(), r.bottom());
        path.lineTo(r.left(), r.center().y());
        path.closeSubpath();
        break;
    case Shape::hexagon: {
        // Half the height as inset gives sides at 45 degrees: a box 100 by 40 has its upper
        // corners at x 20 and 80 and its points at x 0 and 100.
        const qreal d = h / 2;
        path.moveTo(r.left() + d, r.top());
        path.lineTo(r.right() - d, r.top());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.right() - d, r.bottom());
        path.lineTo(r.left() + d, r.bottom());
        path.lineTo(r.left(), r.center().y());
        path.closeSubpath();
        break;
    }
    case Shape::parallelogram:
    case Shape::parallelogramAlt:
    case Shape::trapezoid:
    case Shape::trapezoidAlt: {
        // Each slanted corner moves in by half the height. For a parallelogram 100 by 40 the
        // corners are (20, 0), (100, 0), (80, 40) and (0, 40); for a trapezoid (20, 0), (80, 0),
        // (100, 40) and (0, 40).
        const qreal d = h / 2;
        const qreal l = r.left(), rt = r.right(), t = r.top(), bt = r.bottom();
        // Which corners move in: the slant of "/ /", "\ \", "/ \" and "\ /".
        const bool topLeftIn = shape == Shape::parallelogram || shape == Shape::trapezoid;
        const bool topRightIn = shape == Shape::parallelogramAlt || shape == Shape::trapezoid;
        const bool bottomRightIn = shape == Shape::parallelogram || shape == Shape::trapezoidAlt;
        const bool bottomLeftIn = shape == Shape::parallelogramAlt || shape == Shape::trapezoidAlt;
        path.moveTo(l + (topLeftIn ? d : 0), t);
        path.lineTo(rt - (topRightIn ? d : 0), t);
        path.lineTo(rt - (bottomRightIn ? d : 0), bt);
        path.lineTo(l + (bottomLeftIn ? d : 0), bt);
        path.closeSubpath();
        break;
    }
    case Shape::asymmetric: {
        // The left side is notched inwards by a third of the height: 10 px in a box 30 high.
        const qreal d = h / 3;
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.bottomRight());
        path.lineTo(r.bottomLeft());
        path.lineTo(r.left() + d, r.center().y());
        path.closeSubpath();
        break;
    }
    case Shape::bar:
        path.addRoundedRect(r, 2, 2);
        break;
    // Shapes without a case of their own get a barely rounded box; subroutine and cylinder are
    // among them and get their extra strokes in paintBox().
    default:
        path.addRoundedRect(r, 3, 3);
        break;
    }
    return path;
}

// Draws a line's end mark with its front at or just short of the tip. The point `from` lies back
// along the line and gives the direction alone; its distance does not matter.
void head(QPainter &p, Head kind, QPointF tip, QPointF from, const QColor &color, qreal width)
{
    if (kind == Head::none)
        return;
    QLineF back(tip, from);
    // With both points in one place there is no direction to draw along, so the mark is left out.
    if (back.length() < 0.01)
        return;
    // Cut to length 1, the line ends one unit behind the tip. For a tip at (10, 0) coming from (0,
    // 0) that is (9, 0), so dir is (1, 0) and normal (0, 1).
    back.setLength(1);
    const QPointF dir = tip - back.p2(); // unit vector towards the tip
    const QPointF normal(-dir.y(), dir.x());
    p.save();
    // A fresh solid pen, so the mark of a dotted line is not dashed.
    p.setPen(QPen(color, width));
    switch (kind) {
    case Head::arrow: {
        // Grows with the stroke: width 1 gives a triangle 10 long and 9 across at its base, width
        // 2 one 11 long and 10 across.
        const qreal len = 9 + width;
        const qreal half = 4 + width / 2;
        QPainterPath triangle(tip);
        triangle.lineTo(tip - dir * len + normal * half);
        triangle.lineTo(tip - dir * len - normal * half);
        triangle.closeSubpath();
        p.setBrush(color);
        p.drawPath(triangle);
        break;
    }
    case Head::circle:
        p.setBrush(color);
        // The centre sits one radius behind the tip, so the dot touches the tip and does not pass
        // it.
        p.drawEllipse(tip - dir * 4, 4, 4);
        break;
    case Head::cross: {
        // The arms reach 4 px each way from a centre 5 px back, so the cross stops 1 px short of
        // the tip.
        const QPointF c = tip - dir * 5;
        p.drawLine(c + (dir + normal) * 4, c - (dir + normal) * 4);
        p.drawLine(c + (dir - normal) * 4, c - (dir - normal) * 4);
        break;
    }
    case Head::none:
        break;
    }
    p.restore();
}

void centredText(QPainter &p, const QRectF &rect, const QString &text, const QColor &color, const QFont &font)
{
    p.save();
    p.setFont(font);
    p.setPen(color);
    // Text larger than its rectangle runs over the edges instead of being cut.
    p.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, text);
    p.restore();
}

void paintBox(QPainter &p, const DiagramScene::Box &b, const Colors &c, const QFont &font)
{
    p.save();
    // Mind map boxes bring their own fill and take white text in both palettes. The root is a bold
    // pill; the others have 8 px corners.
    if (b.role == DiagramScene::Role::mapRoot || b.role == DiagramScene::Role::mapNode) {
        p.setPen(Qt::NoPen);
        p.setBrush(b.fill);
        p.drawRoundedRect(b.rect, b.role == DiagramScene::Role::mapRoot ? b.rect.height() / 2 : 8,
                          b.role == DiagramScene::Role::mapRoot ? b.rect.height() / 2 : 8);
        QFont f = font;
        f.setBold(b.role == DiagramScene::Role::mapRoot);
        centredText(p, b.rect, b.text, Qt::white, f);
        p.restore();
        return;
    }
    if (b.role == DiagramScene::Role::note) {
        p.setPen(QPen(c.noteBorder, 1));
        p.setBrush(c.noteFill);
        p.drawRect(b.rect);
        centredText(p, b.rect, b.text, c.noteText, font);
        p.restore();
        return;
    }
    const QPainterPath path = outline(b.shape, b.rect);
    // Start and bar are solid marks in the text colour, and their text is not drawn.
    if (b.shape == Shape::start || b.shape == Shape::bar) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.nodeText);
        p.drawPath(path);
    } else if (b.shape == Shape::end) {
        p.setPen(QPen(c.nodeText, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(c.nodeText);
        // The inner dot stays 4 px inside the ring: a box 20 wide has a ring of radius 10 and a
        // dot of radius 6. No text is drawn here either.
        p.drawEllipse(b.rect.center(), b.rect.width() / 2 - 4, b.rect.height() / 2 - 4);
    } else {
        p.setPen(QPen(c.nodeBorder, 1.5));
        p.setBrush(c.nodeFill);
        p.drawPath(path);
        // Inner strokes reuse the pen and brush of the contour, so they must come after its fill
        // and before the text.
        if (b.shape == Shape::doubleCircle)
            p.drawEllipse(b.rect.adjusted(4, 4, -4, -4));
        if (b.shape == Shape::subroutine) {
            p.drawLine(QPointF(b.rect.left() + 8, b.rect.top()), QPointF(b.rect.left() + 8, b.rect.bottom()));
            p.drawLine(QPointF(b.rect.right() - 8, b.rect.top()), QPointF(b.rect.right() - 8, b.rect.bottom()));
        }
        // The lid: an ellipse 14 px high laid over the top of the body.
        if (b.shape == Shape::cylinder)
            p.drawEllipse(QRectF(b.rect.left(), b.rect.top(), b.rect.width(), 14));
        QRectF textRect = b.rect;
        if (b.role == DiagramScene::Role::actor) {
            // A small figure before the name tells an actor from a system.
            const QPointF head(b.rect.left() + 14, b.rect.center().y() - 6);
            p.drawEllipse(head, 4, 4);
            p.drawLine(head + QPointF(0, 4), head + QPointF(0, 12));
            p.drawLine(head + QPointF(-5, 8), head + QPointF(5, 8));
            // Moving the left edge by 16 px shifts the centred name 8 px to the right, away from
            // the figure.
            textRect.adjust(16, 0, 0, 0);
        }
        centredText(p, textRect, b.text, c.nodeText, font);
    }
    p.restore();
}

} // namespace

Colors Colors::of(bool papercraft)
{
    Colors c;
    if (papercraft) {
        c.nodeFill = QColor(0xFFECECFF);
        c.nodeBorder = QColor(0xFF818CF8);
        c.nodeText = QColor(0xFF333333);
        c.line = QColor(0xFF5D4E37);
        c.labelText = QColor(0xFF333333);
        c.labelPatch = QColor(0xFFFFF8E1);
        c.clusterFill = QColor(0xFFFFFFDE);
        c.clusterBorder = QColor(0xFFAAAA33);
        c.clusterText = QColor(0xFF333333);
        c.noteFill = QColor(0xFFFFF5AD);
        c.noteBorder = QColor(0xFFAAAA33);
        c.noteText = QColor(0xFF333333);
        c.frameBorder = QColor(0xFF8D7E67);
        c.frameTagFill = QColor(0xFFEDE8E0);
        c.frameText = QColor(0xFF5D4E37);
        c.mapLine = QColor(0xFF8D7E67);
    } else {
        c.nodeFill = QColor(0xFF1E293B);
        c.nodeBorder = QColor(0xFF818CF8);
        c.nodeText = QColor(0xFFF1F5F9);
        c.line = QColor(0xFF94A3B8);
        c.labelText = QColor(0xFFCBD5E1);
        c.labelPatch = QColor(0xFF0A1628);
        // The leading :: reaches the app's own Colors; inside this namespace the plain name means
        // the palette struct. The dark cluster fill is translucent, so nested clusters build up,
        // while the paper one is opaque.
        c.clusterFill = ::Colors::atOpacity(QColor(0xFF818CF8), 0.08);
        c.clusterBorder = QColor(0xFF475569);
        c.clusterText = QColor(0xFFE2E8F0);
        c.noteFill = QColor(0xFF3B3520);
        c.noteBorder = QColor(0xFFFBBF24);
        c.noteText = QColor(0xFFFDE68A);
        c.frameBorder = QColor(0xFF64748B);
        c.frameTagFill = QColor(0xFF1E293B);
        c.frameText = QColor(0xFFE2E8F0);
        c.mapLine = QColor(0xFF64748B);
    }
    return c;
}

void paint(QPainter &p, const DiagramScene &scene, const Colors &c, const QFont &font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = font;
    // Two pixels below the given font but at least 9: a 14 px font gives 12. A font sized in
    // points reports -1 here and so ends at 9.
    small.setPixelSize(qMax(9, font.pixelSize() - 2));
    QFont bold = font;
    bold.setBold(true);

    for (const DiagramScene::Frame &f : scene.frames) {
        // A frame without a kind is a cluster: a filled, rounded area with its title centred along
        // the top. One with a kind is an unfilled rectangle with a name tag in its corner.
        if (f.kind.isEmpty()) {
            p.setPen(QPen(c.clusterBorder, 1));
            p.setBrush(c.clusterFill);
            p.drawRoundedRect(f.rect, 6, 6);
            QFontMetricsF m(bold);
            centredText(p, QRectF(f.rect.left(), f.rect.top() + 4, f.rect.width(), m.lineSpacing() + 4), f.title,
                        c.clusterText, bold);
            continue;
        }
        p.setPen(QPen(c.frameBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(f.rect);
        const QFontMetricsF m(small);
        QFont tagFont = small;
        tagFont.setBold(true);
        // Measured in bold, as the tag is painted, plus 14 px so that 7 remain on each side. The
        // path below cuts the tag's lower right corner by 5 px.
        const qreal tagW = QFontMetricsF(tagFont).horizontalAdvance(f.kind) + 14;
        const qreal tagH = m.lineSpacing() + 6;
        QPainterPath tag(f.rect.topLeft());
        tag.lineTo(f.rect.left() + tagW, f.rect.top());
        tag.lineTo(f.rect.left() + tagW, f.rect.top() + tagH - 5);
        tag.lineTo(f.rect.left() + tagW - 5, f.rect.top() + tagH);
        tag.lineTo(f.rect.left(), f.rect.top() + tagH);
        tag.closeSubpath();
        p.setBrush(c.frameTagFill);
        p.drawPath(tag);
        centredText(p, QRectF(f.rect.left(), f.rect.top(), tagW, tagH), f.kind, c.frameText, tagFont);
        if (!f.title.isEmpty()) {
            p.setFont(small);
            p.setPen(c.frameText);
            // The title shares the tag's row, starting 8 px after it. It may be cut at the frame's
            // right edge, as clipping is left on here.
            p.drawText(QRectF(f.rect.left() + tagW + 8, f.rect.top(), f.rect.width() - tagW - 8, tagH),
                       Qt::AlignVCenter | Qt::AlignLeft, u'[' + f.title + u']');
        }
        // Dividers hold y positions in scene coordinates, not offsets from the frame's top.
        for (qsizetype i = 0; i < f.dividers.size(); ++i) {
            p.setPen(QPen(c.frameBorder, 1, Qt::DashLine));
            p.drawLine(QPointF(f.rect.left(), f.dividers[i]), QPointF(f.rect.right(), f.dividers[i]));
            // There may be fewer texts than dividers: value() answers an empty string past the
            // end, so the indexed access below is reached with a valid index.
            if (!f.dividerTexts.value(i).isEmpty()) {
                p.setFont(small);
                p.setPen(c.frameText);
                p.drawText(QRectF(f.rect.left(), f.dividers[i] + 2, f.rect.width(), tagH), Qt::AlignHCenter | Qt::AlignTop,
                           u'[' + f.dividerTexts[i] + u']');
            }
        }
    }

    for (const DiagramScene::Line &l : scene.lines) {
        // Thick wins over lifeline. A curve ignores this width and is drawn 2 px wide in the mind
        // map's colour.
        const qreal width = l.style == FlowGraph::Line::thick ? 3.5 : l.lifeline ? 1 : 1.5;
        QPen pen(l.curve ? c.mapLine : c.line, l.curve ? 2 : width);
        if (l.style == FlowGraph::Line::dotted)
            pen.setDashPattern({3, 3});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(l.path);
        head(p, l.startHead, l.startTip, l.startFrom, c.line, l.style == FlowGraph::Line::thick ? 2 : 1);
        head(p, l.endHead, l.endTip, l.endFrom, c.line, l.style == FlowGraph::Line::thick ? 2 : 1);
    }

    // Boxes come after lines, so an opaque fill hides the part of a line that runs beneath it.
    for (const DiagramScene::Box &b : scene.boxes)
        paintBox(p, b, c, font);

    for (const DiagramScene::Label &l : scene.labels) {
        // The patch blanks out the line behind a label. Such labels use the small font unless they
        // are strong, which takes bold first.
        if (l.onBackground) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.labelPatch);
            p.drawRoundedRect(l.rect, 3, 3);
        }
        centredText(p, l.rect, l.text, l.strong ? c.clusterText : c.labelText, l.strong ? bold : (l.onBackground ? small : font));
    }

    for (const DiagramScene::Slice &s : scene.slices) {
        // The outline in the patch colour shows as a gap between neighbouring slices. The scene
        // counts degrees clockwise from twelve o'clock: a start of 0 and a span of 90 become 1440
        // and -1440 for Qt, the upper right quarter.
        p.setPen(QPen(c.labelPatch, 2));
        p.setBrush(s.color);
        // Qt counts from three o'clock, anticlockwise, in sixteenths of a degree.
        p.drawPie(s.circle, qRound((90 - s.startDegrees) * 16), qRound(-s.spanDegrees * 16));
        if (!s.percent.isEmpty()) {
            // The angle runs clockwise from the top and y grows downwards, hence sin for x and
            // minus cos for y. A slice from 0 to 180 degrees has its middle at 90, so its text
            // lies straight to the right of the centre.
            const qreal mid = qDegreesToRadians(s.startDegrees + s.spanDegrees / 2);
            // The text sits at 62 percent of the radius: 62 px out in a circle 200 px wide.
            const qreal r = s.circle.width() / 2 * 0.62;
            const QPointF at = s.circle.center() + QPointF(std::sin(mid) * r, -std::cos(mid) * r);
            centredText(p, QRectF(at - QPointF(30, 10), QSizeF(60, 20)), s.percent, Qt::white, bold);
        }
    }
    for (const DiagramScene::LegendEntry &e : scene.legend) {
        p.setPen(Qt::NoPen);
        p.setBrush(e.color);
        p.drawRoundedRect(e.swatch, 2, 2);
        // Set again because a frame may have left the painter on the small font.
        p.setFont(font);
        p.setPen(c.labelText);
        p.drawText(e.textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, e.text);
    }
    p.restore();
}

} // namespace DiagramPainter
