/*
 * Paints the picture behind the home screen. The standard look is a gradient filled on each paint;
 * the other looks are drawn once by paintScene into a pixmap, which paintEvent reuses until the
 * look, size or pixel ratio changes. A scene is painted back to front, with positions as fractions
 * of width and height and most shapes sized by the smaller side. Its random generator has a fixed
 * seed, so a repaint at the same size gives the same picture. The helpers share the painter's pen
 * and brush, so the order of calls matters.
 */
#include "screens/home_backdrop.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QtMath>

namespace {

// The fantasy and anime scenes lie under this veil, so the looks' light text reads on them.
const QColor kVeil(0x00, 0x12, 0x38, 166);

// A row of peaks across the width, closed along the bottom edge.
QPainterPath ridge(qreal w, qreal h, qreal base, qreal amplitude, int peaks, QRandomGenerator &rng)
{
    QPainterPath path(QPointF(0, h));
    // `peaks` must be at least 1. With a width of 900 and 6 peaks a step is 150, and the first
    // summit falls between x 52.5 and 97.5.
    const qreal step = w / peaks;
    path.lineTo(0, base - amplitude * 0.3);
    for (int i = 0; i < peaks; ++i) {
        const qreal x = i * step;
        // y grows downwards, so subtracting from `base` goes up: summits rise 0.45 to 1 times the
        // amplitude, the dips between them at most a quarter of it.
        path.lineTo(x + step * (0.35 + 0.3 * rng.generateDouble()), base - amplitude * (0.45 + 0.55 * rng.generateDouble()));
        path.lineTo(x + step, base - amplitude * 0.25 * rng.generateDouble());
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// Rolling hills across the width, closed along the bottom edge.
QPainterPath hills(qreal w, qreal h, qreal base, qreal amplitude, qreal waves, qreal phase)
{
    QPainterPath path(QPointF(0, h));
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const qreal x = w * i / steps;
        // The sine is moved into 0 to 1, so the line stays between `base` and `base - amplitude`.
        // `waves` is the number of full periods across the width and `phase` shifts them, so
        // layers do not run in parallel.
        const qreal y = base - amplitude * (0.5 + 0.5 * qSin(phase + waves * 2 * M_PI * i / steps));
        path.lineTo(x, y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

QPainterPath sparkle(QPointF c, qreal size)
{
    QPainterPath s;
    for (int i = 0; i < 8; ++i) {
        // Even points lie at the full size and odd ones at 0.22 of it, 45 degrees apart, which
        // gives a star with four tips.
        const qreal r = i % 2 ? size * 0.22 : size;
        const qreal a = i * M_PI / 4;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        i ? s.lineTo(pt) : s.moveTo(pt);
    }
    s.closeSubpath();
    return s;
}

void stars(QPainter &p, qreal w, qreal h, qreal depth, const QColor &colour, int perMegapixel, QRandomGenerator &rng)
{
    p.setPen(Qt::NoPen);
    // 1000 by 800 at 1400 per megapixel gives 1120 stars; a tiny area still gets 20.
    const int count = qMax(20, int(w * h * perMegapixel / 1e6));
    for (int i = 0; i < count; ++i) {
        QColor c = colour;
        c.setAlpha(80 + rng.bounded(170));
        p.setBrush(c);
        const qreal r = 0.6 + 1.2 * rng.generateDouble();
        // The power of 1.6 pulls the values towards 0, so the stars thicken towards the top: 0.5
        // becomes about 0.33. `depth` is the share of the height they may fill.
        p.drawEllipse(QPointF(w * rng.generateDouble(), h * depth * qPow(rng.generateDouble(), 1.6)), r, r);
    }
    p.setBrush(colour);
    // One sparkle for each 40 stars and three more: 1120 stars give 31.
    for (int i = 0; i < count / 40 + 3; ++i)
        p.drawPath(sparkle(QPointF(w * rng.generateDouble(), h * depth * 0.8 * rng.generateDouble()), 4 + 4 * rng.generateDouble()));
}

// A castle of towers and a keep standing on `ground`, `unit` pixels to a step.
void castle(QPainter &p, QPointF ground, qreal unit, const QColor &stone, const QColor &light)
{
    struct Tower {
        // In units: x is the left edge measured from `ground`, height is counted upwards from it.
        qreal x, width, height;
    };
    const Tower towers[] = {{-46, 20, 84}, {-16, 30, 128}, {26, 22, 96}, {52, 14, 64}};
    p.setPen(Qt::NoPen);
    p.setBrush(stone);
    p.drawRect(QRectF(ground.x() - 44 * unit, ground.y() - 60 * unit, 100 * unit, 70 * unit));
    // The eight battlements start 13 units apart and are 7 wide. They reach one unit into the wall
    // below, so no seam shows between the two.
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(ground.x() + (-44 + i * 13) * unit, ground.y() - 68 * unit, 7 * unit, 9 * unit));
    for (const Tower &t : towers) {
        // The body goes 10 units below the ground line, where the hill painted later hides its
        // foot. The tallest tower is 128 units high with a roof of 30 * 1.4 = 42, so the castle
        // stands 170 units high.
        const QRectF body(ground.x() + t.x * unit, ground.y() - t.height * unit, t.width * unit, (t.height + 10) * unit);
        p.drawRect(body);
        QPainterPath roof;
        roof.moveTo(body.left() - 3 * unit, body.top());
        roof.lineTo(body.center().x(), body.top() - t.width * 1.4 * unit);
        roof.lineTo(body.right() + 3 * unit, body.top());
        roof.closeSubpath();
        p.drawPath(roof);
    }
    p.setBrush(light);
    const QPointF windows[] = {{-40, 66}, {-6, 104}, {-6, 84}, {31, 76}, {4, 40}, {-24, 36}};
    for (const QPointF &wnd : windows)
        p.drawRoundedRect(QRectF(ground.x() + wnd.x() * unit, ground.y() - wnd.y() * unit, 6 * unit, 9 * unit), 3 * unit, 3 * unit);
    p.setBrush(stone);
}

// Night over the mountains: stars, a golden moon, a castle on a hill above a dark wood.
void fantasy(QPainter &p, qreal w, qreal h)
{
    // The moon and castle are sized by the smaller side, so they keep their shape in portrait and
    // landscape.
    const qreal m = qMin(w, h);
    QRandomGenerator rng(0x0fa17a5e);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xFF140B33));
    sky.setColorAt(0.45, QColor(0xFF3B2257));
    sky.setColorAt(0.68, QColor(0xFF8C4A3C));
    // The gradient holds its last colour below this stop, down to the bottom edge.
    sky.setColorAt(0.82, QColor(0xFFD08A45));
    p.fillRect(QRectF(0, 0, w, h), sky);
    // Also leaves the painter without a pen; the moon and ridge below rely on that to have no
    // outline.
    stars(p, w, h, 0.6, QColor(0xFFFFE4B5), 1400, rng);

    const QPointF moon(w * 0.74, h * 0.17);
    const qreal R = m * 0.085;
    QRadialGradient halo(moon, R * 3.6);
    halo.setColorAt(0, QColor(255, 228, 181, 110));
    halo.setColorAt(1, QColor(255, 228, 181, 0));
    // The halo is fully transparent at its radius, so the square it is filled into shows no edge.
    p.fillRect(QRectF(moon.x() - R * 3.6, moon.y() - R * 3.6, R * 7.2, R * 7.2), halo);
    p.setBrush(QColor(0xFFFFF1D0));
    p.drawEllipse(moon, R, R);
    p.setBrush(QColor(200, 160, 110, 60));
    p.drawEllipse(moon + QPointF(-R * 0.3, -R * 0.2), R * 0.22, R * 0.22);
    p.drawEllipse(moon + QPointF(R * 0.35, R * 0.3), R * 0.15, R * 0.15);

    p.setBrush(QColor(0xFF4A2F5C));
    // One peak for each 150 pixels of width, and at least four: 900 gives 6.
    p.drawPath(ridge(w, h, h * 0.64, h * 0.16, qMax(4, int(w / 150)), rng));
    QLinearGradient mist(0, h * 0.58, 0, h * 0.74);
    mist.setColorAt(0, QColor(255, 236, 210, 0));
    mist.setColorAt(0.5, QColor(255, 236, 210, 46));
    mist.setColorAt(1, QColor(255, 236, 210, 0));
    p.fillRect(QRectF(0, h * 0.58, w, h * 0.16), mist);

    const QColor stone(0xFF2A1A35);
    const QPointF hillTop(w * 0.3, h * 0.69);
    // At 520 units to the smaller side, the 170 units of the castle take up about a third of it.
    castle(p, hillTop, m / 520, stone, QColor(0xFFFFC862));
    p.setBrush(stone);
    // The centre lies 0.2 m below hillTop and the vertical radius is 0.2 m, so the top of the hill
    // meets the ground line of the castle exactly.
    p.drawEllipse(QPointF(hillTop.x(), hillTop.y() + m * 0.2), m * 0.34, m * 0.2);
    p.drawPath(hills(w, h, h * 0.8, h * 0.05, 1.3, 0.8));

    p.setBrush(QColor(0xFF150C1C));
    // The loop has no step of its own; x moves on at its end, by at least 4 pixels, so it finishes
    // even when the height is almost nothing.
    for (qreal x = -12; x < w + 12;) {
        const qreal tall = h * (0.06 + 0.06 * rng.generateDouble());
        const qreal half = tall * 0.28;
        QPainterPath tree;
        tree.moveTo(x - half, h);
        tree.lineTo(x, h * 0.99 - tall);
        tree.lineTo(x + half, h);
        tree.closeSubpath();
        p.drawPath(tree);
        // A tree is two halves wide at the foot and the next one stands 0.9 to 1.5 halves on, so
        // neighbours overlap into one wood.
        x += qMax(4.0, half * (0.9 + 0.6 * rng.generateDouble()));
    }
    // Closes the gaps between the feet of the trees; the extra pixel covers rounding at the edge.
    p.fillRect(QRectF(0, h * 0.97, w, h * 0.03 + 1), QColor(0xFF150C1C));
}

// Five petals round a deep pink heart.
void blossom(QPainter &p, QPointF c, qreal r, qreal turn)
{
    p.setBrush(QColor(0xFFFFC1D0));
    for (int i = 0; i < 5; ++i) {
        // `turn` is in degrees. Petals of radius 0.5 r sit 0.55 r from the centre, so a blossom
        // reaches 1.05 r. The caller must have switched the pen off.
        const qreal a = qDegreesToRadians(turn + i * 72.0);
        p.drawEllipse(c + QPointF(r * 0.55 * qCos(a), r * 0.55 * qSin(a)), r * 0.5, r * 0.5);
    }
    p.setBrush(QColor(0xFFFF6F91));
    p.drawEllipse(c, r * 0.22, r * 0.22);
}

// A puff of round clouds, lit from above.
void cloud(QPainter &p, QPointF c, qreal r)
{
    QPainterPath puff;
    // The lobes overlap; under the default odd-even rule the overlaps would become holes.
    puff.setFillRule(Qt::WindingFill);
    const QPointF lobes[] = {{-1.1, 0.2}, {-0.45, -0.35}, {0.3, -0.5}, {1.0, -0.05}, {0.2, 0.25}};
    for (const QPointF &l : lobes)
        puff.addEllipse(c + l * r, r * 0.6, r * 0.6);
    puff = puff.simplified();
    QLinearGradient shade(0, c.y() - r, 0, c.y() + r * 0.8);
    shade.setColorAt(0, QColor(255, 255, 255, 225));
    shade.setColorAt(1, QColor(255, 170, 200, 200));
    p.fillPath(puff, shade);
}

// An evening sky in pink and violet: a striped setting sun, clouds, hills, a cherry branch
// and its falling petals.
void anime(QPainter &p, qreal w, qreal h)
{
    const qreal m = qMin(w, h);
    QRandomGenerator rng(0x0a21e5a);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xFF241A5C));
    sky.setColorAt(0.35, QColor(0xFF6B3FA0));
    sky.setColorAt(0.6, QColor(0xFFE070B0));
    sky.setColorAt(0.78, QColor(0xFFFFA6B8));
    sky.setColorAt(1, QColor(0xFFFFD0B0));
    p.fillRect(QRectF(0, 0, w, h), sky);
    stars(p, w, h, 0.32, Qt::white, 500, rng);

    const QPointF sunCentre(w * 0.5, h * 0.64);
    const qreal R = m * 0.3;
    QPainterPath sun;
    sun.addEllipse(sunCentre, R, R);
    for (int i = 0; i < 6; ++i) {
        QPainterPath gap;
        // The gaps grow downwards: the first starts 0.1 R below the centre and is 0.02 R high, the
        // last starts at 0.9 R and is 0.11 R high. They are cut out of the path, so the sky shows
        // through.
        const qreal y = sunCentre.y() + R * (0.1 + i * 0.16);
        gap.addRect(QRectF(sunCentre.x() - R, y, 2 * R, R * (0.02 + i * 0.018)));
        sun = sun.subtracted(gap);
    }
    QLinearGradient sunFill(0, sunCentre.y() - R, 0, sunCentre.y() + R);
    sunFill.setColorAt(0, QColor(0xFFFFC98A));
    sunFill.setColorAt(1, QColor(0xFFFF4F8B));
    p.setPen(Qt::NoPen);
    p.fillPath(sun, sunFill);

    cloud(p, QPointF(w * 0.2, h * 0.42), m * 0.08);
    cloud(p, QPointF(w * 0.82, h * 0.33), m * 0.06);
    cloud(p, QPointF(w * 0.88, h * 0.62), m * 0.05);

    p.setBrush(QColor(0xFF8A4A9A));
    // The hills are drawn after the sun and clouds, so they cover whatever reaches below their
    // crests.
    p.drawPath(hills(w, h, h * 0.8, h * 0.07, 1.6, 0.3));
    p.setBrush(QColor(0xFF4C2466));
    p.drawPath(hills(w, h, h * 0.9, h * 0.06, 2.3, 2.0));

    // The branch reaches down from the top left corner; its blossoms gather towards the tips.
    const qreal reach = qMin(w * 0.62, m * 0.8);
    const QColor bark(0xFF3D2230);
    // Starts outside the picture, so the round end of the stroke does not show.
    QPainterPath branch(QPointF(-10, m * 0.1));
    branch.cubicTo(reach * 0.35, m * 0.12, reach * 0.6, m * 0.2, reach, m * 0.3);
    // The twig leaves the branch halfway along its length, so it moves with the branch when the
    // size changes.
    const QPointF fork = branch.pointAtPercent(0.5);
    QPainterPath twig(fork);
    twig.quadTo(fork + QPointF(m * 0.08, -m * 0.02), fork + QPointF(m * 0.16, -m * 0.06));
    // The branch is an open curve; with the brush of the hills still set, drawPath would fill the
    // area under it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(bark, m * 0.018, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(branch);
    p.setPen(QPen(bark, m * 0.009, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(twig);
    // The blossoms and petals below are filled shapes without an outline.
    p.setPen(Qt::NoPen);
    const qreal r = m * 0.034;
    const QPointF flowers[] = {branch.pointAtPercent(0.62) + QPointF(0, -r), branch.pointAtPercent(0.74) + QPointF(r * 0.6, r * 0.9),
                               branch.pointAtPercent(0.86) + QPointF(-r * 0.4, -r * 0.8), branch.pointAtPercent(1.0),
                               branch.pointAtPercent(0.95) + QPointF(r * 1.2, r * 1.3), twig.pointAtPercent(1.0),
                               twig.pointAtPercent(0.6) + QPointF(0, r), branch.pointAtPercent(0.3) + QPointF(0, r * 0.8)};
    qreal turn = 10;
    for (const QPointF &f : flowers) {
        // Sizes vary between 0.5 r and r without using the random generator. `turn` moves on
        // before the call, so the first blossom is turned by 47 degrees.
        const qreal size = r * (0.75 + 0.25 * qSin(turn));
        turn += 37;
        blossom(p, f, size, turn);
    }

    // 1000 by 800 gives 40 petals, and a small picture still gets 10.
    const int petals = qMax(10, int(w * h / 20000));
    for (int i = 0; i < petals; ++i) {
        // Without save and restore the shifts and rotations would add up from petal to petal.
        p.save();
        p.translate(w * rng.generateDouble(), h * rng.generateDouble());
        p.rotate(rng.bounded(180));
        p.setBrush(QColor(255, 183, 197, 150 + rng.bounded(90)));
        const qreal s = m * (0.005 + 0.004 * rng.generateDouble());
        p.drawEllipse(QPointF(0, 0), s * 1.6, s);
        p.restore();
    }
}

// A fine grain of paper fibres, one tile repeated over the sheet.
const QImage &paperGrain()
{
    // Built on the first use and kept for the whole process; the fixed seed gives the same tile in
    // each run.
    static const QImage grain = [] {
        QImage tile(96, 96, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QRandomGenerator rng(0x9a9e2);
        for (int y = 0; y < tile.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x) {
                const int a = int(rng.bounded(12));
                // Each pixel is a white speck of alpha 0 to 11 or a brown one of 0 to 5. The image
                // format expects premultiplied colours, hence the conversion.
                line[x] = rng.bounded(2) ? qPremultiply(qRgba(255, 255, 255, a)) : qPremultiply(qRgba(90, 70, 50, a / 2));
            }
        }
        return tile;
    }();
    return grain;
}

// A piece of cut paper with its soft shadow, cast up (`lift` < 0, a layer of hills on the one
// behind) or down (`lift` > 0, a piece lying on the sheet).
void paperLayer(QPainter &p, const QPainterPath &shape, const QColor &colour, qreal lift = -1.2)
{
    // The three shadow copies lie 3, 2 and 1 times `lift` away. Each is very faint, and they add
    // up next to the shape, so the shadow fades outwards.
    for (int i = 3; i >= 1; --i)
        p.fillPath(shape.translated(0, i * lift), QColor(66, 66, 66, 8));
    p.fillPath(shape, colour);
}

// The look's own folded bird, its faces in the greys of their folds, with a shadow on the sheet.
void paperBird(QPainter &p, QPointF centre, qreal side)
{
    QSvgRenderer bird(QStringLiteral(":/assets/images/theme/papercraft/bird-origami-paper.svg"));
    const qreal dpr = p.device()->devicePixelRatioF();
    // Drawn at device pixels so the folds stay sharp: a side of 60 at a ratio of 2 gives 120 by
    // 120.
    QImage faces(QSizeF(side * dpr, side * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    faces.fill(Qt::transparent);
    {
        // The block ends this painter before the image is changed and copied below.
        QPainter f(&faces);
        bird.render(&f);
    }
    // Set only after rendering; set earlier, the painter would already work in scaled coordinates.
    faces.setDevicePixelRatio(dpr);
    auto tinted = [&](const QColor &colour) {
        QImage out = faces;
        QPainter t(&out);
        // SourceIn replaces the colour but keeps the alpha of the drawing, so the folds survive as
        // differences in opacity.
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(out.rect(), colour);
        return out;
    };
    const QPointF topLeft = centre - QPointF(side / 2, side / 2);
    // The shadow is the same bird, shifted and almost transparent, and must be drawn before the
    // bird itself.
    p.drawImage(topLeft + QPointF(side * 0.06, side * 0.3), tinted(QColor(66, 66, 66, 22)));
    p.drawImage(topLeft, tinted(QColor(0xFFBDBDBD)));
}

// A sheet of paper with a paper sun, clouds and birds above layers of cut hills.
void papercraft(QPainter &p, qreal w, qreal h)
{
    const qreal m = qMin(w, h);
    p.fillRect(QRectF(0, 0, w, h), QColor(0xFFF5F5F5));
    p.fillRect(QRectF(0, 0, w, h), QBrush(paperGrain()));
    p.setPen(Qt::NoPen);

    const QPointF sun(w * 0.8, h * 0.14);
    QPainterPath rays;
    for (int i = 0; i < 32; ++i) {
        // 32 points alternate between two radii, which makes 16 rays. The disc of 0.09 m drawn
        // later stays inside the notches at 0.1 m.
        const qreal r = i % 2 ? m * 0.1 : m * 0.14;
        const qreal a = i * M_PI / 16;
        const QPointF pt = sun + QPointF(r * qCos(a), r * qSin(a));
        i ? rays.lineTo(pt) : rays.moveTo(pt);
    }
    rays.closeSubpath();
    // A positive lift casts the shadow down, as for a piece lying on the sheet; the hills below
    // use the default and cast it up.
    paperLayer(p, rays, QColor(0xFFFFFDE7), 1.5);
    QPainterPath disc;
    disc.addEllipse(sun, m * 0.09, m * 0.09);
    paperLayer(p, disc, QColor(0xFFFFF9C4), 1.5);

    for (const auto &[centre, r] : {std::pair{QPointF(w * 0.22, h * 0.2), m * 0.06}, {QPointF(w * 0.58, h * 0.3), m * 0.045}}) {
        QPainterPath puff;
        puff.setFillRule(Qt::WindingFill);
        puff.addEllipse(centre + QPointF(-r, 0), r * 0.7, r * 0.6);
        puff.addEllipse(centre + QPointF(0, -r * 0.3), r * 0.85, r * 0.8);
        puff.addEllipse(centre + QPointF(r, 0), r * 0.7, r * 0.6);
        puff.addRoundedRect(QRectF(centre.x() - r * 1.6, centre.y() - r * 0.1, r * 3.2, r * 0.7), r * 0.35, r * 0.35);
        // Merged into one outline, so the cloud is filled and shadowed as a single piece of paper.
        paperLayer(p, puff.simplified(), Qt::white, 1.5);
    }
    paperBird(p, QPointF(w * 0.4, h * 0.12), m * 0.12);
    paperBird(p, QPointF(w * 0.5, h * 0.18), m * 0.08);
    paperBird(p, QPointF(w * 0.33, h * 0.21), m * 0.06);

    // From back to front: each later row lies lower and covers the foot of the one before.
    paperLayer(p, hills(w, h, h * 0.72, h * 0.06, 1.2, 0.5), QColor(0xFFE8F5E8));
    paperLayer(p, hills(w, h, h * 0.82, h * 0.05, 1.8, 2.4), QColor(0xFFFFFDE7));
    paperLayer(p, hills(w, h, h * 0.91, h * 0.04, 2.4, 4.1), QColor(0xFFEEEEE2));
}

} // namespace

HomeBackdrop::HomeBackdrop(QWidget *parent)
    : QWidget(parent)
{
}

QImage HomeBackdrop::paintScene(ThemeLook look, QSize size, qreal devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // From here on the painter works in logical pixels, so the scenes get the plain width and
    // height at any pixel ratio.
    image.setDevicePixelRatio(devicePixelRatio);
    // An empty size gives a null image, which a painter cannot draw on; the caller gets it back as
    // it is.
    if (image.isNull())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    switch (look) {
    case ThemeLook::fantasy:
        fantasy(p, w, h);
        p.fillRect(QRectF(0, 0, w, h), kVeil);
        break;
    case ThemeLook::anime:
        anime(p, w, h);
        p.fillRect(QRectF(0, 0, w, h), kVeil);
        break;
    case ThemeLook::papercraft:
        papercraft(p, w, h);
        break;
    // paintEvent fills this same gradient itself, so a change of colours has to be made in both
    // places.
    case ThemeLook::standard: {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(0xFF00123E));
        g.setColorAt(1, QColor(0xFF011A53));
        p.fillRect(QRectF(0, 0, w, h), g);
        break;
    }
    }
    return image;
}

void HomeBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeLook look = ThemeLooks::current();
    if (look == ThemeLook::standard) {
        // A gradient is as cheap to fill as a picture is to copy.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xFF00123E));
        g.setColorAt(1, QColor(0xFF011A53));
        p.fillRect(rect(), g);
        // The standard look needs no picture, so the memory is released; going back to another
        // look paints its scene anew.
        m_scene = QPixmap();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Sizes are compared after rounding. At a ratio of 1.5 a width of 333 is stored as 500 pixels,
    // which is 333.33 logical ones; unrounded, the scene would be painted again on each paint.
    if (m_scene.isNull() || m_sceneLook != look || m_scene.deviceIndependentSize().toSize() != size()
        || !qFuzzyCompare(m_scene.devicePixelRatio(), dpr)) {
        m_scene = QPixmap::fromImage(paintScene(look, size(), dpr));
        m_sceneLook = look;
        ++m_scenesPainted;
    }
    p.drawPixmap(0, 0, m_scene);
}
