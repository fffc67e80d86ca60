#include "toolkit/paint_effects.h"

#include "utils/made_ahead.h"
#include "utils/reset_registry.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Radii of three box blurs whose sum approximates a Gaussian of `sigma`.
std::vector<int> boxRadii(qreal sigma)
{
    const int n = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = std::round((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4 * lower - 4));
    std::vector<int> radii;
    for (int i = 0; i < n; ++i)
        radii.push_back(((i < m ? lower : upper) - 1) / 2);
    return radii;
}

// The channels of a premultiplied pixel, alpha first.
struct Channels {
    quint32 v[4];
};

Channels channelsOf(QRgb px)
{
    return {{quint32(qAlpha(px)), quint32(qRed(px)), quint32(qGreen(px)), quint32(qBlue(px))}};
}

QRgb pixelOf(const quint32 *c)
{
    return qRgba(int(c[1]), int(c[2]), int(c[3]), int(c[0]));
}

// `sum / window` for sums of up to 255 windows: a multiply and a shift give the same quotient
// as the division, for far less.
struct Divider {
    explicit Divider(int window)
        : factor((quint64(1) << 32) / quint64(window) + 1)
    {
    }
    quint32 operator()(quint32 sum) const { return quint32((sum * factor) >> 32); }
    quint64 factor;
};

// One box pass over premultiplied ARGB along rows, `from` into `to` (same size). Edges repeat the
// outermost pixel.
void boxPassRows(const QImage &from, QImage &to, int radius)
{
    const int w = from.width();
    const int window = 2 * radius + 1;
    const Divider divide(window);
    for (int y = 0; y < from.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(to.scanLine(y));
        quint32 sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            const Channels c = channelsOf(in[qBound(0, i, w - 1)]);
            for (int k = 0; k < 4; ++k)
                sum[k] += quint32(sign) * c.v[k];
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int x = 0; x < w; ++x) {
            const quint32 q[4] = {divide(sum[0]), divide(sum[1]), divide(sum[2]), divide(sum[3])};
            out[x] = pixelOf(q);
            add(x + radius + 1, 1);
            add(x - radius, -1);
        }
    }
}

// The same pass along columns, all columns side by side so the rows are read in order.
void boxPassColumns(const QImage &from, QImage &to, int radius)
{
    const int w = from.width();
    const int h = from.height();
    const int window = 2 * radius + 1;
    const Divider divide(window);
    std::vector<quint32> sums(size_t(w) * 4, 0);
    auto add = [&](int row, int sign) {
        const auto *in = reinterpret_cast<const QRgb *>(from.constScanLine(qBound(0, row, h - 1)));
        quint32 *s = sums.data();
        for (int x = 0; x < w; ++x, s += 4) {
            const Channels c = channelsOf(in[x]);
            for (int k = 0; k < 4; ++k)
                s[k] += quint32(sign) * c.v[k];
        }
    };
    for (int i = -radius; i <= radius; ++i)
        add(i, 1);
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(to.scanLine(y));
        const quint32 *s = sums.data();
        for (int x = 0; x < w; ++x, s += 4) {
            const quint32 q[4] = {divide(s[0]), divide(s[1]), divide(s[2]), divide(s[3])};
            out[x] = pixelOf(q);
        }
        add(y + radius + 1, 1);
        add(y - radius, -1);
    }
}

// QImage's smooth growing of premultiplied ARGB, with its tables and its integer steps, so a part
// of the grown picture can be made without the rest. Along one axis, from `s` pixels to `d`:
// the first source pixel each target pixel reads, and the share (of 256) the next one has.
struct Axis {
    std::vector<int> first;
    std::vector<int> share;
};

Axis growingAxis(int s, int d)
{
    Axis axis;
    axis.first.resize(d);
    axis.share.resize(d);
    const qint64 inc = (qint64(s) << 16) / d;
    qint64 val = 0x8000 * qint64(s) / d - 0x8000;
    for (int i = 0; i < d; ++i) {
        const qint64 pos = val >> 16;
        axis.first[i] = int(qMax<qint64>(0, pos));
        axis.share[i] = pos < 0 || pos >= s - 1 ? 0 : int((val >> 8) & 0xff);
        val += inc;
    }
    return axis;
}

// Two pixels mixed, `b` of 256 parts the second: QImage's rounding, two channels at a time.
QRgb mixed(QRgb x, quint32 a, QRgb y, quint32 b)
{
    quint32 t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t >> 8) & 0xff00ff;
    quint32 u = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    u &= 0xff00ff00;
    return u | t;
}

// The part `part` of `image` grown to `size` (larger on both sides), as
// `image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(part)` gives it.
QImage grownPart(const QImage &image, QSize size, const QRect &part)
{
    const int sw = image.width();
    const Axis xs = growingAxis(sw, size.width());
    const Axis ys = growingAxis(image.height(), size.height());
    QImage out(part.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<QRgb> down(size_t(sw) + 1);
    const int left = part.left();
    const int right = part.right();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        // Down first, then across, as QImage's mix of four pixels rounds.
        const quint32 yap = quint32(ys.share[y]);
        const auto *top = reinterpret_cast<const QRgb *>(image.constScanLine(ys.first[y]));
        if (yap > 0) {
            const auto *bottom = reinterpret_cast<const QRgb *>(image.constScanLine(ys.first[y] + 1));
            for (int x = 0; x < sw; ++x)
                down[x] = mixed(top[x], 256 - yap, bottom[x], yap);
        } else {
            std::copy_n(top, sw, down.data());
        }
        down[sw] = down[sw - 1];
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y - part.top()));
        const int *first = xs.first.data();
        const int *share = xs.share.data();
        for (int x = left; x <= right; ++x) {
            const QRgb *l = down.data() + first[x];
            const quint32 xap = quint32(share[x]);
            *line++ = mixed(l[0], 256 - xap, l[1], xap);
        }
    }
    return out;
}

QCache<QString, QImage> &shadowCache()
{
    static QCache<QString, QImage> cache(8 * 1024 * 1024);
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Shadow images"), [] { cache.clear(); });
    return cache;
}

// Shadows being made off the UI thread, by key; read and written on the UI thread only.
QHash<QString, MadeAhead<QImage>> &pendingShadows()
{
    static QHash<QString, MadeAhead<QImage>> pending;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Shadows being made"), [] { pending.clear(); });
    return pending;
}

// What the picture of a shadow depends on: the shape's size and corner, the colour, the blur and
// the pixel ratio; not where it is painted.
struct ShadowPlan {
    QString key;
    QSizeF shape;
    qreal radius = 0;
    QColor color;
    qreal sigma = 0;
    qreal margin = 0;
    qreal dpr = 1;
};

std::optional<ShadowPlan> planShadow(const QSizeF &size, qreal radius, const BoxShadow &shadow, qreal dpr)
{
    if (shadow.color.alpha() == 0)
        return std::nullopt;
    ShadowPlan plan;
    plan.shape = size + QSizeF(2 * shadow.spread, 2 * shadow.spread);
    if (plan.shape.isEmpty())
        return std::nullopt;
    plan.sigma = PaintEffects::blurSigma(shadow.blur);
    plan.margin = std::ceil(3 * plan.sigma) + 1;
    plan.radius = qMax<qreal>(0, radius + shadow.spread);
    plan.color = shadow.color;
    plan.dpr = dpr;
    plan.key = QStringLiteral("%1x%2|%3|%4|%5|%6")
                   .arg(plan.shape.width()).arg(plan.shape.height()).arg(plan.radius).arg(shadow.color.rgba(), 0, 16)
                   .arg(plan.sigma).arg(dpr);
    return plan;
}

// Touches nothing but its own picture, so it may run on any thread.
QImage makeShadow(const ShadowPlan &plan)
{
    const QSizeF logical = plan.shape + QSizeF(2 * plan.margin, 2 * plan.margin);
    QImage made((logical * plan.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    made.setDevicePixelRatio(plan.dpr);
    {
        QPainter p(&made);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(plan.color);
        p.drawRoundedRect(QRectF(QPointF(plan.margin, plan.margin), plan.shape), qMin(plan.radius, plan.shape.width() / 2),
                          qMin(plan.radius, plan.shape.height() / 2));
    }
    made = PaintEffects::blurred(made, plan.sigma * plan.dpr);
    // A black shadow is alpha alone: kept so, it takes a quarter of the memory (a dialog's is
    // most of a megabyte otherwise) and paints the same pixels.
    if (plan.color.red() == 0 && plan.color.green() == 0 && plan.color.blue() == 0)
        made = made.convertToFormat(QImage::Format_Alpha8);
    made.setDevicePixelRatio(plan.dpr);
    return made;
}

} // namespace

namespace PaintEffects {

qreal blurSigma(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

QImage blurred(const QImage &input, qreal sigma)
{
    return blurred(input, sigma, input.rect());
}

QImage blurred(const QImage &input, qreal sigma, const QRect &part)
{
    const QRect wanted = part.intersected(input.rect());
    if (sigma <= 0.3 || input.isNull() || wanted.isEmpty())
        return part == input.rect() ? input : input.copy(part);
    QImage image = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Beyond a few pixels a blur of a smaller copy looks the same and costs far less.
    const qreal factor = qMax<qreal>(1.0, sigma / 3.0);
    const QSize full = image.size();
    const QSize small(qMax(1, int(full.width() / factor)), qMax(1, int(full.height() / factor)));
    const bool scaled = factor > 1.0 && small != full;
    // Growing back is most of the cost, and only the part wanted is grown, unless a side stays.
    const bool ownGrowing = scaled && small.width() < full.width() && small.height() < full.height();
    if (scaled)
        image = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage other(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int r : boxRadii(sigma / factor)) {
        if (r < 1)
            continue;
        boxPassRows(image, other, r);
        boxPassColumns(other, image, r);
    }
    QImage out;
    if (ownGrowing)
        out = grownPart(image, full, wanted);
    else if (scaled)
        out = image.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(wanted);
    else
        out = wanted == image.rect() ? image : image.copy(wanted);
    if (wanted != part) {
        // As QImage::copy does, what lies outside the image is transparent.
        QImage padded(part.size(), QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::transparent);
        const QPoint at = wanted.topLeft() - part.topLeft();
        for (int y = 0; y < out.height(); ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(out.constScanLine(y)), out.width(),
                        reinterpret_cast<QRgb *>(padded.scanLine(y + at.y())) + at.x());
        out = padded;
    }
    out.setDevicePixelRatio(input.devicePixelRatio());
    return out;
}

void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, const BoxShadow &shadow)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const std::optional<ShadowPlan> plan = planShadow(rect.size(), radius, shadow, dpr);
    if (!plan)
        return;
    QImage image;
    if (QImage *cached = shadowCache().object(plan->key)) {
        image = *cached;
    } else {
        const auto pending = pendingShadows().find(plan->key);
        if (pending != pendingShadows().end()) {
            image = pending->take();
            pendingShadows().erase(pending);
        } else {
            image = makeShadow(*plan);
        }
        shadowCache().insert(plan->key, new QImage(image), image.width() * image.height());
    }
    const QPointF shapeTopLeft = rect.topLeft() - QPointF(shadow.spread, shadow.spread);
    const QPointF at = shapeTopLeft + shadow.offset - QPointF(plan->margin, plan->margin);
    // Turned, an alpha-only picture is sampled a shade apart from the full-colour one.
    if (image.format() == QImage::Format_Alpha8 && painter.transform().type() > QTransform::TxScale)
        painter.drawImage(at, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    else
        painter.drawImage(at, image);
}

void prepareShadows(const QSizeF &size, qreal radius, const QList<BoxShadow> &shadows, qreal devicePixelRatio)
{
    for (const BoxShadow &shadow : shadows) {
        const std::optional<ShadowPlan> plan = planShadow(size, radius, shadow, devicePixelRatio);
        if (!plan || shadowCache().contains(plan->key) || pendingShadows().contains(plan->key))
            continue;
        pendingShadows().insert(plan->key, MadeAhead<QImage>([plan = *plan] { return makeShadow(plan); }));
    }
}

void paintShadows(QPainter &painter, const QRectF &rect, qreal radius, const QList<BoxShadow> &shadows)
{
    for (const BoxShadow &s : shadows)
        paintShadow(painter, rect, radius, s);
}

void paintStretchedShadow(QPainter &painter, const QRectF &rect, qreal radius, const BoxShadow &shadow)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const std::optional<ShadowPlan> full = planShadow(rect.size(), radius, shadow, dpr);
    if (!full)
        return;
    // Beyond a corner and twice the blur's reach every row (and column) of the picture is the
    // same, so a shape that long is drawn from a short one: its corners as they are, one middle
    // strip stretched. Whole device pixels only, where pieces meet without a seam.
    const qreal corner = std::ceil(full->radius) + 2 * full->margin;
    const qreal shortSide = 2 * corner + 2;
    const QSizeF shape = full->shape;
    const bool wide = shape.width() > shortSide;
    const bool tall = shape.height() > shortSide;
    const qreal devicePixels = rect.width() * dpr;
    if ((!wide && !tall) || dpr != std::round(dpr) || devicePixels != std::round(devicePixels)
        || rect.height() * dpr != std::round(rect.height() * dpr) || painter.transform().type() > QTransform::TxTranslate) {
        paintShadow(painter, rect, radius, shadow);
        return;
    }
    const QSizeF small(wide ? shortSide : shape.width(), tall ? shortSide : shape.height());
    const std::optional<ShadowPlan> plan =
        planShadow(small - QSizeF(2 * shadow.spread, 2 * shadow.spread), radius, shadow, dpr);
    if (!plan)
        return;
    QImage image;
    if (QImage *cached = shadowCache().object(plan->key)) {
        image = *cached;
    } else {
        image = makeShadow(*plan);
        shadowCache().insert(plan->key, new QImage(image), image.width() * image.height());
    }
    const QPointF shapeTopLeft = rect.topLeft() - QPointF(shadow.spread, shadow.spread);
    const QPointF at = shapeTopLeft + shadow.offset - QPointF(plan->margin, plan->margin);
    const QSizeF whole = shape + QSizeF(2 * plan->margin, 2 * plan->margin);
    // Along each axis, the edges of the three pieces in the short picture and where they land,
    // in logical pixels: the lead and the end as they are, the two pixels between stretched.
    const qreal lead = corner + plan->margin;
    const QSizeF smallWhole = small + QSizeF(2 * plan->margin, 2 * plan->margin);
    auto cuts = [lead](bool stretched, qreal source) -> std::array<qreal, 4> {
        return stretched ? std::array<qreal, 4>{0, lead, lead + 2, source} : std::array<qreal, 4>{0, source, source, source};
    };
    auto lands = [lead](bool stretched, qreal source, qreal target) -> std::array<qreal, 4> {
        return stretched ? std::array<qreal, 4>{0, lead, target - (source - lead - 2), target}
                         : std::array<qreal, 4>{0, target, target, target};
    };
    const std::array<qreal, 4> sx = cuts(wide, smallWhole.width());
    const std::array<qreal, 4> sy = cuts(tall, smallWhole.height());
    const std::array<qreal, 4> tx = lands(wide, smallWhole.width(), whole.width());
    const std::array<qreal, 4> ty = lands(tall, smallWhole.height(), whole.height());
    painter.save();
    // The middle strip is the same pixel across its width, so the plainest sampling is exact.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF source(QPointF(sx[col], sy[row]) * dpr, QPointF(sx[col + 1], sy[row + 1]) * dpr);
            const QRectF target(at + QPointF(tx[col], ty[row]), at + QPointF(tx[col + 1], ty[row + 1]));
            if (source.isEmpty() || target.isEmpty())
                continue;
            painter.drawImage(target, image, source);
        }
    }
    painter.restore();
}

void paintStretchedShadows(QPainter &painter, const QRectF &rect, qreal radius, const QList<BoxShadow> &shadows)
{
    for (const BoxShadow &s : shadows)
        paintStretchedShadow(painter, rect, radius, s);
}

QImage backdrop(const QWidget *self, QWidget *source, const QRectF &rect, qreal sigma, qreal devicePixelRatio)
{
    if (!self || !source || rect.isEmpty())
        return QImage();
    const qreal margin = std::ceil(3 * sigma);
    const QRectF wide = rect.adjusted(-margin, -margin, margin, margin);
    const QPoint topLeftInSource = source->mapFrom(self->window(), self->mapTo(self->window(), wide.topLeft().toPoint()));
    const QRect area(topLeftInSource, wide.size().toSize());
    QImage image((QSizeF(area.size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    source->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QRect inner((QPointF(margin, margin) * devicePixelRatio).toPoint(), (rect.size() * devicePixelRatio).toSize());
    QImage out = blurred(image, sigma * devicePixelRatio, inner);
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

} // namespace PaintEffects
