/*
 * Draws three small animated scenes: a ball bouncing along a graph, waves that turn into a pie
 * chart, and particles flowing to a centre. Each painter is a value made for one moment, and
 * shouldRepaint tells whether two moments look different. They share two soft-edge helpers:
 * blurred renders any drawing anew on each call, while blurredDisc keeps its pictures in a cache
 * shared by all callers. PainterLayer keeps a painter's result as an image and repeats the drawing
 * only when it is stale or the pixel ratio changed.
 */
#include "widgets/login/animated_painters.h"

#include "toolkit/paint_effects.h"
#include "utils/reset_registry.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QPen roundPen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void disc(QPainter &painter, const QPointF &centre, double radius, const QBrush &brush)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawEllipse(centre, radius, radius);
}

using LoginPaint::blurredDisc;

// The pictures of blurred discs, by size, colour, blur and pixel ratio.
QCache<QString, QImage> &discCache()
{
    // Pictures are entered with their size in bytes as cost, so the limit is 4 MiB of pixels, not
    // a number of pictures.
    static QCache<QString, QImage> cache(4 * 1024 * 1024);
    // A static initialiser runs once, so the clearing is registered on the first use and not
    // again.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Blurred discs"), [] { cache.clear(); });
    return cache;
}

} // namespace

namespace LoginPaint {

void blurred(QPainter &painter, const QRectF &bounds, double sigma, const std::function<void(QPainter &)> &draw)
{
    if (sigma <= 0) {
        draw(painter);
        return;
    }
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A blur spreads about three sigmas beyond the drawing. Whole units keep the picture's edges
    // on the rectangle it is later laid on.
    const QRectF area = bounds.adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma).toAlignedRect();
    // A wide blur takes away what a finer picture holds: drawn and blurred at a size where the
    // blur is three pixels, then laid on smoothly at full size, it looks the same for far less.
    const double deviceSigma = sigma * dpr;
    // A sigma of 4 at a pixel ratio of 2 is 8 device pixels, so `fine` is 0.375: an area 100 wide
    // takes 75 pixels instead of 200 and is blurred by 3.
    const double fine = deviceSigma > 3 ? 3 / deviceSigma : 1;
    // At least one pixel each way, because a painter cannot open on an empty image.
    QImage image((area.size() * dpr * fine).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Scoped so that this painter has finished before the image is read for blurring.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr * fine, dpr * fine);
        // Moves the area's corner to the image's origin, so `draw` can use the same coordinates as
        // on the real painter.
        p.translate(-area.topLeft());
        draw(p);
    }
    const QImage soft = PaintEffects::blurred(image, deviceSigma * fine);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, soft);
    painter.restore();
}

void blurredDisc(QPainter &painter, const QPointF &centre, double radius, const QColor &color, double sigma)
{
    if (color.alpha() == 0 || radius <= 0)
        return;
    if (sigma <= 0) {
        disc(painter, centre, radius, color);
        return;
    }
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // In device pixels (the painter's scale and the pixel ratio), to an eighth.
    const QTransform device = painter.deviceTransform();
    // The square root of the determinant is the scale of lengths, whatever the rotation; a
    // mirrored transform has a negative determinant, hence the absolute value. Unequal scales give
    // their geometric mean.
    const double scale = std::sqrt(std::abs(device.m11() * device.m22() - device.m12() * device.m21()));
    // Steps of an eighth let slowly changing discs share pictures: a device radius of 3.3 becomes
    // 26 eighths, which is 3.25.
    const qint64 eighths = std::llround(radius * scale * 8);
    const qint64 blurEighths = std::llround(sigma * scale * 8);
    if (eighths <= 0)
        return;
    // The picture is made opaque and the colour's alpha is applied when it is drawn, so a disc
    // that fades keeps using one picture.
    QColor opaque = color;
    opaque.setAlpha(255);
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(eighths).arg(blurEighths).arg(opaque.rgba(), 0, 16).arg(dpr);
    QImage *picture = discCache().object(key);
    if (!picture) {
        const double r = eighths / 8.0;
        const double blur = blurEighths / 8.0;
        // Odd and centred on a pixel's middle, so the disc sits where it is placed to the pixel.
        const int half = int(std::ceil(r + 3 * blur)) + 1;
        // With r = 3 and blur = 2, `half` is 10 and the picture 21 pixels wide, its middle at
        // 10.5.
        QImage made(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        {
            QPainter p(&made);
            p.setRenderHint(QPainter::Antialiasing);
            disc(p, QPointF(half + 0.5, half + 0.5), r, opaque);
        }
        picture = new QImage(PaintEffects::blurred(made, blur));
        picture->setDevicePixelRatio(dpr);
        discCache().insert(key, picture, int(picture->sizeInBytes()));
        // The cache owns the picture after insert and deletes it at once if it costs more than the
        // whole limit, so the pointer is looked up again instead of being used on.
        picture = discCache().object(key);
        if (!picture)
            return;
    }
    // The picture's middle pixel on the device pixel that holds the centre; the world
    // transform goes (a disc looks the same turned or mirrored), the pixel ratio stays.
    const int half = (picture->width() - 1) / 2;
    const QPointF at = device.map(centre);
    // With `half` at 10, a centre at (50.7, 20.2) puts the corner at (40, 10), so the middle pixel
    // is (50, 20).
    const QPointF topLeft(std::floor(at.x()) - half, std::floor(at.y()) - half);
    painter.save();
    // Both factors are needed: what the painter already had, and the alpha taken out of the
    // picture above.
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.setWorldTransform(QTransform());
    // Without a world transform the painter still multiplies by the pixel ratio, so the device
    // position is divided by it first.
    painter.drawImage(topLeft / dpr, *picture);
    painter.restore();
}

} // namespace LoginPaint

SingleGraphPainter::SingleGraphPainter(double progress, QList<BounceData> bounces, QColor color, double scale)
    : m_progress(progress), m_bounces(std::move(bounces)), m_color(color), m_scale(scale)
{
}

bool SingleGraphPainter::shouldRepaint(const SingleGraphPainter &previous) const
{
    // Only the progress is compared; the bounces, colour and scale are taken to stay the same
    // between frames.
    return m_progress != previous.m_progress;
}

void SingleGraphPainter::paint(QPainter &painter, const QSizeF &size) const
{
    if (m_progress <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double base = 0.85 * size.height();
    // The rise of a bounce of height 1. Measured up from the baseline at 0.85, its peak lies at a
    // tenth of the height from the top.
    const double top = 0.75 * size.height();
    drawBaseline(painter, size, base);
    drawBounceDots(painter, size, base);
    drawWavePath(painter, size, base, top);
    drawBall(painter, size, base, top);
    painter.restore();
}

void SingleGraphPainter::drawBaseline(QPainter &painter, const QSizeF &size, double base) const
{
    const double w = size.width();
    painter.setPen(roundPen(withOpacity(Qt::white, 0.25), 1.5 * m_scale));
    painter.drawLine(QPointF(0, base), QPointF(m_progress * w, base));
    if (m_progress > 0.95) {
        // The arrow head fades in over the last twentieth: at 0.975 it has half of the line's
        // opacity of 0.25.
        painter.setPen(roundPen(withOpacity(Qt::white, (m_progress - 0.95) / 0.05 * 0.25), 1.5 * m_scale));
        painter.drawLine(QPointF(w - 4, base - 4), QPointF(w, base));
        painter.drawLine(QPointF(w - 4, base + 4), QPointF(w, base));
    }
}

void SingleGraphPainter::drawBounceDots(QPainter &painter, const QSizeF &size, double base) const
{
    for (const BounceData &b : m_bounces) {
        if (b.start > m_progress)
            continue;
        QColor dot = Qt::white;
        // A dot takes an eighth of the progress to appear, ending at an alpha of 0.4 * 255 = 102.
        dot.setAlpha(int(std::lround(std::min((m_progress - b.start) * 8, 1.0) * 0.4 * 255)));
        disc(painter, QPointF(b.start * size.width(), base), 2.5 * m_scale, dot);
    }
}

void SingleGraphPainter::drawWavePath(QPainter &painter, const QSizeF &size, double base, double top) const
{
    const double w = size.width();
    QPainterPath path;
    bool any = false;
    for (const BounceData &b : m_bounces) {
        // Counts on the bounces being in order of their start: the first one not yet begun ends
        // the curve.
        if (m_progress < b.start)
            break;
        // Asking for the finished case first also keeps a bounce without length from dividing by
        // zero.
        const double f = m_progress >= b.end ? 1.0 : (m_progress - b.start) / (b.end - b.start);
        // The curve grows in sixteenths of a bounce: half a bounce gives 8 steps and so 9 points.
        // The ball moves smoothly and can be slightly ahead of the line.
        const int steps = int(std::floor(16 * f));
        for (int j = 0; j <= steps; ++j) {
            const double u = j / 16.0;
            // 4u(1 - u) is a parabola that is 0 at both ends and 1 in the middle, so the peak is
            // `height` times `top` above the baseline.
            const QPointF point(b.start * w + (b.end - b.start) * w * u, base - 4 * b.height * top * u * (1 - u));
            if (!any)
                path.moveTo(point);
            else
                path.lineTo(point);
            any = true;
        }
    }
    if (!any)
        return;
    painter.setPen(roundPen(withOpacity(m_color, 0.6), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void SingleGraphPainter::drawBall(QPainter &painter, const QSizeF &size, double base, double top) const
{
    const double w = size.width();
    // The ball waits at the left end of the baseline until the first bounce begins.
    QPointF at(0, base);
    for (const BounceData &b : m_bounces) {
        if (b.start <= m_progress && m_progress <= b.end) {
            const double u = (m_progress - b.start) / (b.end - b.start);
            // The same parabola as in drawWavePath; the two have to change together or the ball
            // leaves its track.
            at = QPointF(b.start * w + (b.end - b.start) * w * u, base - 4 * b.height * top * u * (1 - u));
            break;
        }
        // Between two bounces the ball rests where the latest finished one came down.
        if (b.end < m_progress)
            at = QPointF(b.end * w, base);
    }
    blurredDisc(painter, at, 3 + 4 * m_scale, withOpacity(m_color, 0.3), 6);
    const double radius = 4 * m_scale;
    QRadialGradient ball(at, radius);
    ball.setColorAt(0, withOpacity(m_color, 0.9));
    ball.setColorAt(1, withOpacity(m_color, 1.0));
    disc(painter, at, radius, ball);
    disc(painter, at - QPointF(1.5, 1.5), m_scale, withOpacity(Qt::white, 0.5));
}

namespace {

// `phase` counts in half turns and `amplitude` multiplies the waves' common unit of height;
// `share` is the part of the full circle the wedge takes.
struct PieEntry {
    QColor color;
    double phase;
    double amplitude;
    double share;
};

// The shares add up to 1, so the wedges close the circle. The last entry has no wave: drawWave
// takes the first three only, and this colour first appears with the pie.
const PieEntry kPalette[] = {
    {QColor(0xFF9F7DFF), 0.0, 2.0, 0.35},
    {QColor(0xFF00BCD4), 0.3, 1.5, 0.25},
    {QColor(0xFFFF9800), 0.6, 1.8, 0.25},
    {QColor(0xFF4CAF50), 0.0, 0.0, 0.15},
};

const QColor kPieCentre{0xFF0D1B3F};
const QColor kPieGlow{0xFF9F7DFF};

} // namespace

WaveToPiePainter::WaveToPiePainter(double wave, double morph, double rotation, double scale)
    : m_wave(wave), m_morph(morph), m_rotation(rotation), m_scale(scale)
{
}

bool WaveToPiePainter::shouldRepaint(const WaveToPiePainter &previous) const
{
    return m_wave != previous.m_wave || m_morph != previous.m_morph || m_rotation != previous.m_rotation;
}

void WaveToPiePainter::paint(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Both shapes are drawn while the morph is under way, the pie over the fading waves.
    if (m_morph < 1)
        drawWave(painter, size);
    if (m_morph > 0)
        drawPieChart(painter, size);
    painter.restore();
}

void WaveToPiePainter::drawWave(QPainter &painter, const QSizeF &size) const
{
    const double fade = std::clamp(1 - m_morph, 0.0, 1.0);
    if (fade <= 0)
        return;
    const QPointF centre(size.width() / 2, size.height() / 2);
    // The waves shrink as they fade: at a morph of 0.5 and a width of 200 they are 120 long and
    // half as high.
    const double length = 0.8 * size.width() * (1 - 0.5 * m_morph);
    const double unit = 30 * m_scale * (1 - m_morph);
    for (int i = 0; i < 3; ++i) {
        const PieEntry &e = kPalette[i];
        QPainterPath path;
        for (double g = 0; g <= length; g += 2) {
            // 3π over the length makes one and a half waves. `m_wave` going from 0 to 1 adds a
            // whole turn, so it can start over without a jump.
            const QPointF point(centre.x() - length / 2 + g,
                                centre.y() + unit * e.amplitude * std::sin(3 * kPi * g / length + e.phase * kPi + 2 * kPi * m_wave));
            if (g == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(roundPen(withOpacity(e.color, 0.6 * fade), 2.5 * m_scale));
        painter.drawPath(path);
        const double sigma = 4 * m_scale;
        const double half = 3 * m_scale;
        // The path's bounding box leaves out the pen, so half of its width of 6 is added on each
        // side; blurred then adds the room for the blur itself.
        LoginPaint::blurred(painter, path.boundingRect().adjusted(-half, -half, half, half), sigma, [&](QPainter &p) {
            p.setBrush(Qt::NoBrush);
            p.setPen(roundPen(withOpacity(e.color, 0.2 * fade), 6 * m_scale));
            p.drawPath(path);
        });
    }
}

void WaveToPiePainter::drawPieChart(QPainter &painter, const QSizeF &size) const
{
    const double grow = std::clamp(m_morph, 0.0, 1.0);
    if (grow <= 0)
        return;
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double radius = 35 * m_scale * m_morph;
    const QRectF box(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // Angles grow clockwise here; QPainterPath's arcs run counter-clockwise in degrees.
    double angle = 2 * kPi * m_rotation - kPi / 2;
    for (const PieEntry &e : kPalette) {
        const double sweep = e.share * 2 * kPi;
        QPainterPath wedge(centre);
        // Both signs turn round for the path. Without rotation the first wedge starts at -π/2,
        // passed as 90 degrees, the top, and its share of 0.35 becomes a sweep of -126 degrees,
        // which runs clockwise.
        wedge.arcTo(box, -angle * 180 / kPi, -sweep * 180 / kPi);
        wedge.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(e.color, 0.7 * grow));
        painter.drawPath(wedge);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(e.color, grow), 2 * m_scale));
        painter.drawPath(wedge);
        angle += sweep;
    }
    // The glow lies over the wedges and under the centre disc, which is drawn after it and covers
    // its middle.
    blurredDisc(painter, centre, radius + 5 * m_scale, withOpacity(kPieGlow, 0.2 * grow), 10 * m_scale);
    const double inner = 0.4 * radius;
    disc(painter, centre, inner, withOpacity(kPieCentre, grow));
    // Keeps the gradient's radius above zero while the pie has hardly begun to grow.
    QRadialGradient light(centre, std::max(inner, 0.001));
    light.setColorAt(0, withOpacity(kPieGlow, 0.3 * grow));
    light.setColorAt(1, withOpacity(kPieGlow, 0));
    disc(painter, centre, inner, light);
}

namespace {

// `offset` runs from the middle of the painted area, before scaling.
struct FlowSource {
    QPointF offset;
    QColor color;
};

const FlowSource kSources[] = {
    {{-90, -45}, QColor(0xFFE91E63)},
    {{90, -45}, QColor(0xFFFF5722)},
    {{-90, 45}, QColor(0xFF4CAF50)},
    {{90, 45}, QColor(0xFF2196F3)},
};

} // namespace

ParticleFlowPainter::ParticleFlowPainter(double phase, double sources, double scale)
    : m_phase(phase), m_sources(sources), m_scale(scale)
{
}

bool ParticleFlowPainter::shouldRepaint(const ParticleFlowPainter &previous) const
{
    return m_phase != previous.m_phase || m_sources != previous.m_sources;
}

void ParticleFlowPainter::paint(QPainter &painter, const QSizeF &size) const
{
    if (m_sources < 0.5)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The flows appear during the second half of the sources' value: 0.75 gives half strength.
    const double visible = std::clamp((m_sources - 0.5) * 2, 0.0, 1.0);
    const QPointF centre(size.width() / 2, size.height() / 2);
    for (const FlowSource &source : kSources) {
        const QPointF from = centre + source.offset * m_scale;
        for (int j = 0; j < 5; ++j) {
            // Five particles follow each other a fifth of the way apart. With a phase of 0.3 the
            // fourth is at 0.6 + 0.6 = 1.2, so it has started again and is at 0.2. A full phase
            // makes two whole trips, so the loop closes without a jump.
            const double t = std::fmod(0.2 * j + 2 * m_phase, 1.0);
            const double strength = (1 - 0.3 * t) * visible;
            const QPointF at = from + (centre - from) * t;
            // A particle shrinks to half its size on the way to the centre, while its strength
            // drops by 0.3.
            const double radius = 3 * m_scale * (1 - 0.5 * t);
            // Two discs make one particle: a small, strong core and a fainter one twice as large
            // with a wider blur.
            blurredDisc(painter, at, radius, withOpacity(source.color, 0.8 * strength), 2 * m_scale);
            blurredDisc(painter, at, 2 * radius, withOpacity(source.color, 0.3 * strength), 6 * m_scale);
        }
        const QPointF middle = (from + centre) / 2;
        // Lines from the upper sources bow to the right and those from the lower ones to the left.
        const double side = source.offset.y() > 0 ? -20 * m_scale : 20 * m_scale;
        QPainterPath line(from);
        line.quadTo(middle + QPointF(side, 0), centre);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(source.color, 0.15 * visible), 1.5 * m_scale));
        painter.drawPath(line);
    }
    painter.restore();
}

template <typename Painter>
void PainterLayer<Painter>::paint(QPainter &painter)
{
    if (!m_painter || m_size.isEmpty())
        return;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF area = bounds();
    if (m_stale || m_picture.isNull() || m_picture.devicePixelRatio() != dpr) {
        // Sized in device pixels, so the kept picture is as sharp as a direct drawing on a screen
        // with this pixel ratio.
        m_picture = QImage((area.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        // The area's corner moves to the picture's origin, so the painter keeps drawing in its own
        // coordinates.
        p.translate(-area.topLeft());
        m_painter->paint(p, m_size);
        m_stale = false;
        ++m_drawings;
    }
    // The picture carries its pixel ratio, so it lands at its logical size with no scaling here.
    painter.drawImage(area.topLeft(), m_picture);
}

// The template's body is in this source file, so other files can link only to the instantiations
// listed here; a layer for a further painter needs its own line.
template class PainterLayer<SingleGraphPainter>;
template class PainterLayer<WaveToPiePainter>;
template class PainterLayer<ParticleFlowPainter>;
