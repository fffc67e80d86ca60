/*
 * Chooses which pixel rectangle of a zoomed page to draw next, or reports that no drawing is
 * needed. computePdfTile first tests the current tile, then maps the visible part plus a margin to
 * whole pixels. When the result exceeds the pixel cap, it drops the margin first and only then
 * cuts the region down around its centre. The returned spec gives the same region twice, in image
 * pixels and in box coordinates.
 */
#include "features/pdf_editor/pdf_tile.h"

#include <algorithm>
#include <cmath>

namespace {

struct Pixels {
    long long x, y, w, h;
};

bool covers(const QRectF &tile, const QRectF &visible)
{
    // Absorbs rounding from converting the tile's edges to whole pixels and back.
    constexpr double tolerance = 0.01;
    return tile.left() <= visible.left() + tolerance && tile.top() <= visible.top() + tolerance
        && tile.right() >= visible.right() - tolerance && tile.bottom() >= visible.bottom() - tolerance;
}

// Plain edges, since QRectF::intersected treats a zero-sized rectangle as empty.
QRectF intersect(const QRectF &a, const QRectF &b)
{
    // Rectangles that do not meet give zero width or height, not a negative size.
    const double l = std::max(a.left(), b.left()), t = std::max(a.top(), b.top());
    const double r = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    return QRectF(QPointF(l, t), QPointF(std::max(l, r), std::max(t, bottom)));
}

} // namespace

std::optional<PdfTileSpec> computePdfTile(std::optional<QRectF> current, double currentScale, QSizeF size,
                                          QRectF visible, double scale)
{
    // Half a percent of scale drift is accepted: at scale 2 a tile drawn at 1.99 or 2.01 still
    // serves.
    if (current && std::abs(currentScale - scale) <= 0.005 * scale && covers(*current, visible))
        return std::nullopt;
    const double fullWidth = std::floor(size.width() * scale);
    const double fullHeight = std::floor(size.height() * scale);
    // Written as negated comparisons so that NaN is rejected too.
    if (!(fullWidth >= 1) || !(fullHeight >= 1))
        return std::nullopt;
    // The flooring makes the real ratio differ from `scale`: a width of 100.5 at scale 1.5 gives
    // 150 pixels, so sx is about 1.4925. Using it lines the tile up with the whole image.
    const double sx = fullWidth / size.width();
    const double sy = fullHeight / size.height();
    const QRectF box(QPointF(0, 0), size);
    auto pixels = [&](const QRectF &r) {
        const long long x = (long long)std::floor(r.left() * sx);
        const long long y = (long long)std::floor(r.top() * sy);
        // Edges round outward to take in partly covered pixels; the minimum stops rounding from
        // adding a column past the image.
        const long long w = (long long)std::min(std::ceil(r.right() * sx), fullWidth) - x;
        const long long h = (long long)std::min(std::ceil(r.bottom() * sy), fullHeight) - y;
        return Pixels{x, y, w, h};
    };
    const double margin = 0.15 * std::min(visible.width(), visible.height());
    Pixels p = pixels(intersect(visible.adjusted(-margin, -margin, margin, margin), box));
    if (double(p.w) * double(p.h) > kPdfTileMaxPixels)
        p = pixels(intersect(visible, box));
    if (double(p.w) * double(p.h) > kPdfTileMaxPixels) {
        // The root shrinks both sides alike: 8000 by 8000 is 64 million pixels, so f is 0.5 and
        // the tile becomes 4000 by 4000, moved in by 2000 each way.
        const double f = std::sqrt(kPdfTileMaxPixels / (double(p.w) * double(p.h)));
        const long long w = std::max((long long)std::floor(double(p.w) * f), 1LL);
        const long long h = std::max((long long)std::floor(double(p.h) * f), 1LL);
        p.x += (p.w - w) / 2;
        p.y += (p.h - h) / 2;
        p.w = w;
        p.h = h;
    }
    if (p.w < 1 || p.h < 1)
        return std::nullopt;
    PdfTileSpec spec;
    spec.x = int(p.x);
    spec.y = int(p.y);
    spec.width = int(p.w);
    spec.height = int(p.h);
    spec.fullWidth = fullWidth;
    spec.fullHeight = fullHeight;
    spec.rect = QRectF(QPointF(p.x / sx, p.y / sy), QPointF(p.x / sx + p.w / sx, p.y / sy + p.h / sy));
    return spec;
}
