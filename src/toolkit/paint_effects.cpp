#include "toolkit/paint_effects.h"

#include "utils/reset_registry.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>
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

// One box pass over premultiplied ARGB, along rows (`horizontal`) or columns.
void boxPass(QImage &image, int radius, bool horizontal)
{
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int stride = image.bytesPerLine() / 4;
    auto *bits = reinterpret_cast<QRgb *>(image.bits());
    std::vector<QRgb> line(length);
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb & { return horizontal ? bits[l * stride + i] : bits[i * stride + l]; };
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](QRgb px, int sign) {
            sum[0] += sign * qAlpha(px);
            sum[1] += sign * qRed(px);
            sum[2] += sign * qGreen(px);
            sum[3] += sign * qBlue(px);
        };
        // Edges repeat the outermost pixel.
        auto sample = [&](int i) { return line[qBound(0, i, length - 1)]; };
        for (int i = -radius; i <= radius; ++i)
            add(sample(i), 1);
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(sample(i + radius + 1), 1);
            add(sample(i - radius), -1);
        }
    }
}

QCache<QString, QImage> &shadowCache()
{
    static QCache<QString, QImage> cache(8 * 1024 * 1024);
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Shadow images"), [] { cache.clear(); });
    return cache;
}

} // namespace

namespace PaintEffects {

qreal blurSigma(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

QImage blurred(const QImage &input, qreal sigma)
{
    if (sigma <= 0.3 || input.isNull())
        return input;
    QImage image = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Beyond a few pixels a blur of a smaller copy looks the same and costs far less.
    const qreal factor = qMax<qreal>(1.0, sigma / 3.0);
    const QSize full = image.size();
    if (factor > 1.0) {
        const QSize small(qMax(1, int(full.width() / factor)), qMax(1, int(full.height() / factor)));
        image = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    for (int r : boxRadii(sigma / factor)) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
    if (factor > 1.0)
        image = image.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(input.devicePixelRatio());
    return image;
}

void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, const BoxShadow &shadow)
{
    if (shadow.color.alpha() == 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal sigma = blurSigma(shadow.blur);
    const QRectF shape = rect.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    if (shape.isEmpty())
        return;
    const qreal margin = std::ceil(3 * sigma) + 1;
    const qreal r = qMax<qreal>(0, radius + shadow.spread);
    const QString key = QStringLiteral("%1x%2|%3|%4|%5|%6")
                            .arg(shape.width()).arg(shape.height()).arg(r).arg(shadow.color.rgba(), 0, 16)
                            .arg(sigma).arg(dpr);
    QImage image;
    if (QImage *cached = shadowCache().object(key)) {
        image = *cached;
    } else {
        const QSizeF logical = shape.size() + QSizeF(2 * margin, 2 * margin);
        auto *made = new QImage((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        made->setDevicePixelRatio(dpr);
        {
            QPainter p(made);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(shadow.color);
            p.drawRoundedRect(QRectF(QPointF(margin, margin), shape.size()), qMin(r, shape.width() / 2),
                              qMin(r, shape.height() / 2));
        }
        *made = blurred(*made, sigma * dpr);
        made->setDevicePixelRatio(dpr);
        image = *made;
        shadowCache().insert(key, made, made->width() * made->height());
    }
    painter.drawImage(shape.topLeft() + shadow.offset - QPointF(margin, margin), image);
}

void paintShadows(QPainter &painter, const QRectF &rect, qreal radius, const QList<BoxShadow> &shadows)
{
    for (const BoxShadow &s : shadows)
        paintShadow(painter, rect, radius, s);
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
    image = blurred(image, sigma * devicePixelRatio);
    const QRect inner((QPointF(margin, margin) * devicePixelRatio).toPoint(), (rect.size() * devicePixelRatio).toSize());
    QImage out = image.copy(inner);
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

} // namespace PaintEffects
