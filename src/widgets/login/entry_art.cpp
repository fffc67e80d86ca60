/*
 * Paints the artwork shared by the entry screens with plain QPainter calls and builds the font
 * their texts use. The logo and the apple are drawn in fixed design units and then scaled and
 * centred into the caller's box, while the ring shapes take their sizes from the box itself. Those
 * four functions save and restore the painter, so a caller gets its transform, pen and brush back
 * unchanged. font() relies on familyFor() and treats an empty family as a sign to keep Qt's
 * default.
 */
#include "widgets/login/entry_art.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "providers/locale.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace EntryArt {

void paintBackground(QPainter &p, const QRectF &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, kTop);
    gradient.setColorAt(1, kBottom);
    p.fillRect(rect, gradient);
}

void paintLogo(QPainter &p, const QRectF &box)
{
    // A fitted 200 x 140 canvas: two study cards fanned out with a spark of the accent.
    const double scale = qMin(box.width() / 200.0, box.height() / 140.0);
    // Half the canvas is taken off the box's centre, so spare room is split evenly: a 400 x 140
    // box gives scale 1 and an origin 100 in from its left edge.
    const QPointF origin(box.center().x() - 100 * scale, box.center().y() - 70 * scale);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origin);
    p.scale(scale, scale);

    // Moving to the centre before rotating makes the card turn about its own middle. The shadow is
    // the same 92 x 116 rectangle shifted by 2 and 4 in the card's axes, so it must be drawn first
    // to show only along the edges.
    auto card = [&](double angle, const QPointF &centre, const QColor &from, const QColor &to) {
        p.save();
        p.translate(centre);
        p.rotate(angle);
        QLinearGradient fill(-46, -58, 46, 58);
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(QRectF(-44, -54, 92, 116), 16, 16);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(-46, -58, 92, 116), 16, 16);
        p.restore();
    };
    card(-14, QPointF(82, 72), QColor(0xFFFFB347), QColor(0xFFFF7E5F));
    // Drawn second so that it overlaps the other card.
    card(10, QPointF(118, 68), kAccent, QColor(0xFF3A8DDE));

    // The front card's lines of text and the spark above it.
    p.save();
    // The lambda has restored the painter by now, so the front card's centre and angle are
    // repeated here; change them in both places or the text slides off the card.
    p.translate(118, 68);
    p.rotate(10);
    p.setPen(QPen(QColor(255, 255, 255, 220), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-24, 8), QPointF(24, 8));
    p.drawLine(QPointF(-24, 26), QPointF(10, 26));
    QPainterPath spark;
    // The control points sit just 3 units from the middle (0, -20), which pulls the sides in and
    // leaves four sharp tips.
    spark.moveTo(0, -40);
    spark.quadTo(3, -23, 18, -20);
    spark.quadTo(3, -17, 0, 0);
    spark.quadTo(-3, -17, -18, -20);
    spark.quadTo(-3, -23, 0, -40);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(spark);
    p.restore();
    p.restore();
}

void paintGoogleMark(QPainter &p, const QRectF &box, const QColor &color)
{
    // The "G": an open ring and its crossbar.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(box.width(), box.height());
    const double stroke = side * 0.2;
    // A pen straddles its path, so the ring is inset by half the stroke: a side of 20 has a stroke
    // of 4 and a ring 16 wide, whose outer edge is 20 again.
    const QRectF ring(box.center().x() - side / 2 + stroke / 2, box.center().y() - side / 2 + stroke / 2,
                      side - stroke, side - stroke);
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Running 320
    // degrees from 40 leaves the gap between 0 and 40, just above the crossbar.
    p.drawArc(ring, 40 * 16, 320 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The bar starts a little left of the centre and ends level with the ring's outer edge.
    p.drawRect(QRectF(ring.center().x() - stroke * 0.1, ring.center().y() - stroke / 2, ring.width() / 2 + stroke / 2 + stroke * 0.1,
                      stroke));
    p.restore();
}

void paintAppleMark(QPainter &p, const QRectF &box, const QColor &color)
{
    // An apple with its leaf and bite, drawn on a 24 x 24 grid.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = qMin(box.width(), box.height()) / 24.0;
    p.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    p.scale(s, s);
    QPainterPath body;
    body.moveTo(12, 7.2);
    body.cubicTo(13.6, 6.2, 15.9, 6.0, 17.6, 7.2);
    body.cubicTo(18.6, 7.9, 19.2, 8.6, 19.6, 9.3);
    // Both control points lie left of the end points, so the outline dips inwards here and forms
    // the bite.
    body.cubicTo(17.4, 10.6, 17.2, 14.4, 20.2, 15.7);
    body.cubicTo(19.5, 17.6, 18.4, 19.6, 17.0, 20.8);
    body.cubicTo(15.8, 21.8, 14.6, 21.4, 13.3, 20.9);
    body.cubicTo(12.4, 20.6, 11.6, 20.6, 10.7, 20.9);
    body.cubicTo(9.4, 21.4, 8.2, 21.8, 7.0, 20.8);
    body.cubicTo(4.2, 18.4, 2.6, 13.2, 4.6, 9.8);
    body.cubicTo(6.0, 7.4, 8.8, 6.2, 12, 7.2);
    QPainterPath leaf;
    leaf.moveTo(12.2, 6.2);
    leaf.cubicTo(12.0, 4.2, 13.6, 2.4, 15.8, 2.2);
    leaf.cubicTo(16.0, 4.4, 14.4, 6.2, 12.2, 6.2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(body);
    p.drawPath(leaf);
    p.restore();
}

void paintSpinner(QPainter &p, const QRectF &box, const QColor &color, double stroke, double phase)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // The start angle is negated because positive angles run counter-clockwise: a phase of 0.25
    // gives -1440, a quarter turn clockwise.
    p.drawArc(ring, static_cast<int>(-phase * 360 * 16), 270 * 16);
    p.restore();
}

QString familyFor(const QString &languageCode)
{
    const bool rtl = LocaleProvider::isRtlLanguage(languageCode);
    const std::optional<QString> picked = AppFonts::_pick(rtl ? QStringLiteral("Vazirmatn") : QStringLiteral("LexendDeca"));
    // With no family to offer, the result is an empty string, which font() checks for.
    return AppThemes::getFontFamily(languageCode, picked).value_or(QString());
}

QFont font(const QString &languageCode, double pixelSize, int weight, double letterSpacing)
{
    QFont f;
    const QString family = familyFor(languageCode);
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

} // namespace EntryArt
