/*
 * Provides the drawing pieces that pictures are put together from: an empty canvas, recoloured
 * icons, a blur for shadows, text centred by its ink, and stars. icon() reads the folder stored by
 * setIconFolder(), so that has to be called first. icon() also passes its drawing through
 * tinted(), which can colour the black shape from blurredAlpha() in the same way.
 */
#include "drawing.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
QString g_icons;
} // namespace

void setIconFolder(const QString &folder)
{
    g_icons = folder;
}

QImage blank()
{
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Reads the pixels as 32-bit QRgb values, so src must be in such a format. Only alpha is kept: the
// result is black, and therefore valid as premultiplied colour at any alpha.
QImage blurredAlpha(const QImage &src, int radius)
{
    const int w = src.width(), h = src.height();
    std::vector<int> a(size_t(w) * h), t(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = qAlpha(line[x]);
    }
    auto pass = [&](std::vector<int> &in, std::vector<int> &out, bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> int & { return horizontal ? in[size_t(l) * w + i] : in[size_t(i) * w + l]; };
            auto put = [&](int i) -> int & { return horizontal ? out[size_t(l) * w + i] : out[size_t(i) * w + l]; };
            int sum = 0;
            // Fills the window around pixel 0. Positions outside the line count as its edge pixel.
            for (int i = -radius; i <= radius; ++i)
                sum += at(qBound(0, i, n - 1));
            for (int i = 0; i < n; ++i) {
                put(i) = sum / (2 * radius + 1);
                // Slides the window by adding the pixel that enters and taking off the one that
                // leaves, so the cost per pixel does not grow with the radius. With radius 2, the
                // step from pixel 0 to 1 adds pixel 3 and drops position -2, read as pixel 0.
                sum += at(qMin(n - 1, i + radius + 1)) - at(qMax(0, i - radius));
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        // Across into t, then down back into a, so the result is in a after each round.
        pass(a, t, true);
        pass(t, a, false);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = a[size_t(y) * w + x];
            line[x] = qRgba(0, 0, 0, v);
        }
    }
    return out;
}

QImage tinted(const QImage &alpha, const QColor &colour)
{
    QImage out = alpha;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}


void icon(QPainter &p, const QString &name, const QRectF &box, const QColor &colour)
{
    QSvgRenderer svg(QStringLiteral("%1/round/%2.svg").arg(g_icons, name));
    if (!svg.isValid()) {
        std::fprintf(stderr, "missing icon %s\n", qPrintable(name));
        std::exit(1);
    }
    QImage img(box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        svg.render(&ip, QRectF(QPointF(0, 0), box.size()));
    }
    p.drawImage(box.topLeft(), tinted(img, colour));
}

QFont glyphFont(qreal px, bool serif, int weight)
{
    QFont f;
    f.setFamilies(serif ? QStringList{"Noto Serif", "DejaVu Serif"}
                        : QStringList{"Noto Sans", "Noto Sans CJK JP", "Noto Sans Arabic", "DejaVu Sans"});
    f.setPixelSize(int(px));
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void glyph(QPainter &p, const QString &text, QPointF centre, qreal px, const QColor &colour, bool serif,
           qreal maxWidth)
{
    QFont f = glyphFont(px, serif);
    QPainterPath path;
    path.addText(0, 0, f, text);
    QRectF ink = path.boundingRect();
    // Shrinks in proportion: 300 pixels of ink at size 100 with a limit of 150 gives size 50. The
    // path is then built and measured again, as its centre has moved.
    if (ink.width() > maxWidth) {
        f.setPixelSize(int(px * maxWidth / ink.width()));
        path = QPainterPath();
        path.addText(0, 0, f, text);
        ink = path.boundingRect();
    }
    p.save();
    p.translate(centre - ink.center());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

QPainterPath star(QPointF c, qreal outer, qreal inner, int points, qreal turn)
{
    QPainterPath s;
    // Outer and inner corners alternate, starting with an outer one at the angle turn. Five points
    // give steps of 36 degrees, and as y grows downwards, -90 points the first tip up.
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = qDegreesToRadians(turn + i * 180.0 / points);
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        i ? s.lineTo(pt) : s.moveTo(pt);
    }
    s.closeSubpath();
    return s;
}
