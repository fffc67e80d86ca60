#include "widgets/common/stretched_box.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One run of the small picture along an axis and where it goes on the box.
struct Run {
    int from, to;       // in the picture
    int targetFrom, targetTo;
};

// The runs along one axis: the head, one stretched line and the tail; or the whole length when
// the box is too short to stretch.
std::vector<Run> runs(int start, int length, int head, int tail, int *small)
{
    if (length <= head + tail + 1) {
        *small = length;
        return {{0, length, start, start + length}};
    }
    *small = head + tail + 1;
    return {{0, head, start, start + head}, {head, head + 1, start + head, start + length - tail}, {head + 1, head + 1 + tail, start + length - tail, start + length}};
}

} // namespace

namespace StretchedBox {

void paint(QPainter &p, const QRect &area, const QString &key, int corner, int top,
           const std::function<void(QPainter &, const QRect &)> &draw)
{
    top = std::max(top, corner);
    int w0 = 0, h0 = 0;
    const std::vector<Run> columns = runs(area.left(), area.width(), corner, corner, &w0);
    const std::vector<Run> rows = runs(area.top(), area.height(), top, corner, &h0);
    if (columns.size() == 1 && rows.size() == 1) {
        draw(p, area);
        return;
    }
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QString name = QStringLiteral("stretchedBox:%1:%2:%3:%4x%5:%6").arg(key).arg(corner).arg(top).arg(w0).arg(h0).arg(dpr);
    QPixmap small;
    if (!QPixmapCache::find(name, &small)) {
        QImage image(int(std::ceil(w0 * dpr)), int(std::ceil(h0 * dpr)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter q(&image);
        q.setRenderHints(p.renderHints());
        draw(q, QRect(0, 0, w0, h0));
        q.end();
        small = QPixmap::fromImage(image);
        QPixmapCache::insert(name, small);
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Run &r : rows) {
        for (const Run &c : columns) {
            const QRectF target(c.targetFrom, r.targetFrom, c.targetTo - c.targetFrom, r.targetTo - r.targetFrom);
            const QRectF source(c.from * dpr, r.from * dpr, (c.to - c.from) * dpr, (r.to - r.from) * dpr);
            if (c.to - c.from == 1 && r.to - r.from == 1) {
                // The middle is one colour: an opaque one is a plain fill.
                const QRgb pixel = small.toImage().pixel(int(source.x()), int(source.y()));
                if (qAlpha(pixel) == 255) {
                    p.fillRect(target, QColor(pixel));
                    continue;
                }
            }
            p.drawPixmap(target, small, source);
        }
    }
    p.restore();
}

} // namespace StretchedBox
