// Paints the default look's subject pictures: per subject one white emblem on a soft rounded
// tile in its category's colour. Flags, bubbles, atoms and the like are drawn here; the other
// emblems are Material icons (Apache 2.0), the glyphs come from the Noto fonts (OFL).
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <functional>

namespace {

constexpr int kSide = 256;

enum class Category { languages, science, social, arts, health };

// Hue and the spread its subjects fan out over, so neighbours in a grid differ a little.
int baseHue(Category c)
{
    switch (c) {
    case Category::languages: return 214;
    case Category::science: return 262;
    case Category::social: return 30;
    case Category::arts: return 330;
    case Category::health: return 150;
    }
    return 0;
}

struct Tile {
    QColor light, dark, ink, shade;
};

Tile tileColours(Category c, int rank)
{
    const int hue = (baseHue(c) + (rank % 5 - 2) * 3 + 360) % 360;
    const int sat = c == Category::social ? 200 : 170;
    return {QColor::fromHsl(hue, sat, 160), QColor::fromHsl(hue, sat - 10, 98), QColor::fromHsl(hue, 150, 70),
            QColor::fromHsl(hue, 140, 34)};
}

QImage blank()
{
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Three box passes over the alpha channel come close to a Gaussian.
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
            for (int i = -radius; i <= radius; ++i)
                sum += at(qBound(0, i, n - 1));
            for (int i = 0; i < n; ++i) {
                put(i) = sum / (2 * radius + 1);
                sum += at(qMin(n - 1, i + radius + 1)) - at(qMax(0, i - radius));
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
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

QString g_icons;

// A Material icon in white filling `box`.
void icon(QPainter &p, const QString &name, const QRectF &box, const QColor &colour = Qt::white)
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

QFont glyphFont(qreal px, bool serif = false, int weight = QFont::Bold)
{
    QFont f;
    f.setFamilies(serif ? QStringList{"Noto Serif", "DejaVu Serif"}
                        : QStringList{"Noto Sans", "Noto Sans CJK JP", "Noto Sans Arabic", "DejaVu Sans"});
    f.setPixelSize(int(px));
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Text centred on `centre` by its ink, not its line box, so glyphs of every script sit alike.
void glyph(QPainter &p, const QString &text, QPointF centre, qreal px, const QColor &colour, bool serif = false,
           qreal maxWidth = 1e9)
{
    QFont f = glyphFont(px, serif);
    QPainterPath path;
    path.addText(0, 0, f, text);
    QRectF ink = path.boundingRect();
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

QPainterPath star(QPointF c, qreal outer, qreal inner, int points = 5, qreal turn = -90)
{
    QPainterPath s;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = qDegreesToRadians(turn + i * 180.0 / points);
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        i ? s.lineTo(pt) : s.moveTo(pt);
    }
    s.closeSubpath();
    return s;
}

// Flags ------------------------------------------------------------------------------------
// Each fills the square `r`; the caller clips it to a disc.

void stripes(QPainter &p, const QRectF &r, std::initializer_list<QColor> colours, bool vertical, QList<qreal> weights = {})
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
        const QRectF band = vertical ? QRectF(r.left() + at, r.top(), len + 0.5, r.height())
                                     : QRectF(r.left(), r.top() + at, r.width(), len + 0.5);
        p.fillRect(band, c);
        at += len;
    }
}

void nordicCross(QPainter &p, const QRectF &r, const QColor &field, const QColor &cross, const QColor &border = {})
{
    p.fillRect(r, field);
    const qreal u = r.width() / 10;
    const qreal cx = r.left() + r.width() * 0.4, cy = r.center().y();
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
    p.setClipRect(r, Qt::IntersectClip);
    QPen white(Qt::white, 6 * u), red(QColor(0xFFC8102E), 2.4 * u);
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
    const qreal u = r.width() / 20;
    const QColor gold(0xFFFFDE00);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    const QPointF big(r.left() + 7.5 * u, r.top() + 8 * u);
    p.drawPath(star(big, 4.2 * u, 1.6 * u));
    const QPointF small[] = {{12 * u, 4.5 * u}, {14 * u, 7 * u}, {14 * u, 10 * u}, {12 * u, 12.5 * u}};
    for (const QPointF &s : small) {
        const QPointF c = r.topLeft() + s;
        const qreal turn = qRadiansToDegrees(qAtan2(big.y() - c.y(), big.x() - c.x()));
        p.drawPath(star(c, 1.4 * u, 0.55 * u, 5, turn));
    }
}

// Arabic is written in many lands: an eight-pointed star of the script's ornament, not a flag.
void arabicBadge(QPainter &p, const QRectF &r)
{
    const QRectF sq(r.center().x() - r.height() / 2, r.top(), r.height(), r.height());
    QLinearGradient g(sq.topLeft(), sq.bottomRight());
    g.setColorAt(0, QColor(0xFF1B8A5A));
    g.setColorAt(1, QColor(0xFF0B5D3B));
    p.fillRect(sq, g);
    const QPointF c = sq.center();
    const qreal s = sq.width() * 0.3;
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
    bite.addEllipse(c + QPointF(1.3 * u, 0), 4 * u, 4 * u);
    p.fillPath(moon.subtracted(bite), Qt::white);
    p.fillPath(star(c + QPointF(6 * u, 0), 2.2 * u, 0.9 * u, 5, 180), Qt::white);
}

void greekFlag(QPainter &p, const QRectF &r)
{
    const QColor blue(0xFF0D5EAF);
    stripes(p, r, {blue, Qt::white, blue, Qt::white, blue, Qt::white, blue, Qt::white, blue}, false);
    const qreal band = r.height() / 9;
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
        p.rotate(-56.3 + k * 90 + (k % 2 ? 0 : 0));
        p.translate(r.width() * 0.37, 0);
        p.rotate(90);
        for (int b = 0; b < 3; ++b)
            p.drawRect(QRectF(-bar / 2, (b - 1) * thick * 1.8 - thick / 2, bar, thick));
        p.restore();
    }
}

// An elven leaf in gold on forest green.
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
    p.translate(c);
    p.rotate(30);
    p.translate(-c);
    p.fillPath(leaf, QColor(0xFFF2C94C));
    p.setPen(QPen(QColor(0xFF1B5E20), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x(), c.y() - 0.45 * s), QPointF(c.x(), c.y() + 0.75 * s));
    for (int i = 0; i < 3; ++i) {
        const qreal y = c.y() - 0.2 * s + i * 0.22 * s;
        p.drawLine(QPointF(c.x(), y + 0.12 * s), QPointF(c.x() + 0.22 * s, y - 0.06 * s));
        p.drawLine(QPointF(c.x(), y + 0.12 * s), QPointF(c.x() - 0.22 * s, y - 0.06 * s));
    }
    p.restore();
}

using FlagPainter = std::function<void(QPainter &, const QRectF &)>;

// Emblems ----------------------------------------------------------------------------------

struct Ctx {
    QPainter &p;
    Tile tile;
};

QPainterPath bubblePath(const QRectF &body, bool tailLeft = true)
{
    QPainterPath b;
    b.addRoundedRect(body, body.height() * 0.32, body.height() * 0.32);
    QPainterPath tail;
    const qreal x = tailLeft ? body.left() + body.width() * 0.26 : body.right() - body.width() * 0.26;
    const qreal dir = tailLeft ? -1 : 1;
    tail.moveTo(x - 16, body.bottom() - 6);
    tail.lineTo(x + dir * 18, body.bottom() + 30);
    tail.lineTo(x + 18, body.bottom() - 6);
    tail.closeSubpath();
    return b.united(tail);
}

// A speech bubble holding the language's own letters, with its flag in a disc below.
void language(Ctx &c, const QString &letters, const FlagPainter &flag, bool serif = false)
{
    QPainter &p = c.p;
    const QRectF body(30, 38, 160, 112);
    p.fillPath(bubblePath(body), Qt::white);
    glyph(p, letters, body.center(), 76, c.tile.ink, serif, body.width() - 36);

    const QPointF centre(180, 180);
    const qreal r = 50;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r + 7, r + 7);
    p.save();
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    p.setClipPath(disc);
    // Flags are 3:2; the disc shows their middle.
    flag(p, QRectF(centre.x() - r * 1.5, centre.y() - r, r * 3, r * 2));
    // A soft sheen so the disc reads as a badge.
    QLinearGradient sheen(centre.x(), centre.y() - r, centre.x(), centre.y() + r);
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), sheen);
    p.restore();
}

void square(Ctx &c, const FlagPainter &flag, const QString &letters, bool serif = false)
{
    language(c, letters, [&](QPainter &p, const QRectF &r) {
        const QRectF sq(r.center().x() - r.height() / 2, r.top(), r.height(), r.height());
        flag(p, sq);
    }, serif);
}

void elvish(Ctx &c)
{
    QPainter &p = c.p;
    const QRectF body(30, 38, 160, 112);
    p.fillPath(bubblePath(body), Qt::white);
    // A flowing letter of our own in the manner of the elven scripts: a double bow on a
    // short stem with a curled tail, and a curl above it.
    QPainterPath letter;
    const QPointF o = body.center() + QPointF(-6, 6);
    letter.moveTo(o + QPointF(-44, 26));
    letter.cubicTo(o + QPointF(-46, -30), o + QPointF(-8, -30), o + QPointF(-6, 8));
    letter.cubicTo(o + QPointF(-4, -30), o + QPointF(34, -30), o + QPointF(32, 10));
    letter.cubicTo(o + QPointF(31, 30), o + QPointF(44, 36), o + QPointF(56, 24));
    QPainterPath curl;
    curl.moveTo(o + QPointF(-28, -34));
    curl.cubicTo(o + QPointF(-14, -50), o + QPointF(6, -50), o + QPointF(18, -40));
    p.setPen(QPen(c.tile.ink, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(letter);
    p.setPen(QPen(c.tile.ink, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curl);
    p.setPen(Qt::NoPen);

    const QPointF centre(180, 180);
    const qreal r = 50;
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r + 7, r + 7);
    p.save();
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    p.setClipPath(disc);
    elvenBadge(p, QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    p.restore();
}

// Three bubbles in three scripts.
void linguistics(Ctx &c)
{
    QPainter &p = c.p;
    struct B {
        QRectF body;
        QString text;
        bool tailLeft;
        int alpha;
    };
    const B bubbles[] = {
        {QRectF(126, 110, 100, 76), QStringLiteral("文"), false, 255},
        {QRectF(30, 138, 100, 76), QStringLiteral("ع"), true, 255},
        {QRectF(46, 34, 110, 80), QStringLiteral("Aa"), true, 255},
    };
    for (const B &b : bubbles) {
        // A rim in the tile's shade keeps overlapping bubbles apart.
        QPainterPath path = bubblePath(b.body, b.tailLeft);
        p.setPen(QPen(c.tile.shade, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        p.drawPath(path);
        glyph(p, b.text, b.body.center(), 50, c.tile.ink, false,
              b.body.width() - 40);
    }
}

// An icon on a faint disc.
void iconEmblem(Ctx &c, const QString &name, qreal scale = 1.0)
{
    QPainter &p = c.p;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 46));
    p.drawEllipse(QPointF(128, 128), 96, 96);
    const qreal s = 148 * scale;
    icon(p, name, QRectF(128 - s / 2, 128 - s / 2, s, s));
}

void disc(Ctx &c)
{
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(255, 255, 255, 46));
    c.p.drawEllipse(QPointF(128, 128), 96, 96);
}

void atom(Ctx &c)
{
    QPainter &p = c.p;
    disc(c);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 9));
    for (int k = 0; k < 3; ++k) {
        p.save();
        p.translate(128, 128);
        p.rotate(k * 60);
        p.drawEllipse(QPointF(0, 0), 80, 28);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(128, 128), 16, 16);
    for (int k = 0; k < 3; ++k) {
        const qreal a = qDegreesToRadians(k * 60.0);
        const qreal t = qDegreesToRadians(40.0 + k * 110);
        const QPointF local(80 * qCos(t), 28 * qSin(t));
        p.drawEllipse(QPointF(128 + local.x() * qCos(a) - local.y() * qSin(a),
                              128 + local.x() * qSin(a) + local.y() * qCos(a)), 10, 10);
    }
}

void helix(Ctx &c)
{
    QPainter &p = c.p;
    disc(c);
    const qreal top = 44, bottom = 212, amp = 44;
    auto x = [&](qreal y, qreal phase) { return 128 + amp * qSin((y - top) / (bottom - top) * 2 * M_PI * 1.25 + phase); };
    // Rungs first, then the strand that lies behind, then the one in front.
    p.setPen(QPen(QColor(255, 255, 255, 200), 7, Qt::SolidLine, Qt::RoundCap));
    for (qreal y = top + 12; y < bottom - 6; y += 17)
        p.drawLine(QPointF(x(y, 0), y), QPointF(x(y, M_PI), y));
    for (int strand = 1; strand >= 0; --strand) {
        QPainterPath path;
        for (qreal y = top; y <= bottom; y += 2) {
            const QPointF pt(x(y, strand * M_PI), y);
            y == top ? path.moveTo(pt) : path.lineTo(pt);
        }
        p.setPen(QPen(strand ? QColor(255, 255, 255, 170) : Qt::white, 13, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

void planet(Ctx &c)
{
    QPainter &p = c.p;
    const QPointF centre(124, 132);
    const qreal r = 50;
    auto ring = [&](bool back) {
        p.save();
        p.translate(centre);
        p.rotate(-18);
        QPainterPath outer, inner;
        outer.addEllipse(QPointF(0, 0), 98, 28);
        inner.addEllipse(QPointF(0, 0), 76, 17);
        QPainterPath band = outer.subtracted(inner);
        QPainterPath half;
        // The front half reaches a pixel over the back one, so no seam shows where they meet.
        half.addRect(back ? QRectF(-120, -60, 240, 60) : QRectF(-120, -1, 240, 61));
        p.fillPath(band.intersected(half), back ? QColor(255, 255, 255, 190) : Qt::white);
        p.restore();
    };
    ring(true);
    QRadialGradient body(centre + QPointF(-18, -20), r * 1.4);
    body.setColorAt(0, Qt::white);
    body.setColorAt(1, QColor(0xFFE6E0F8));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(centre, r, r);
    // Bands across the planet, in the tile's shade.
    p.save();
    QPainterPath ball;
    ball.addEllipse(centre, r, r);
    p.setClipPath(ball);
    QColor band = c.tile.ink;
    band.setAlpha(60);
    p.translate(centre);
    p.rotate(-18);
    p.fillRect(QRectF(-r, -14, 2 * r, 10), band);
    p.fillRect(QRectF(-r, 10, 2 * r, 7), band);
    p.restore();
    ring(false);
    p.setBrush(Qt::white);
    for (const auto &[pt, s] : {std::pair{QPointF(200, 52), 13.0}, {QPointF(56, 58), 9.0}, {QPointF(208, 206), 8.0}})
        p.drawPath(star(pt, s, s * 0.28, 4, 0));
}

void candle(Ctx &c)
{
    QPainter &p = c.p;
    disc(c);
    QRadialGradient glow(QPointF(128, 82), 64);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(128, 82), 64, 64);
    QPainterPath flame;
    flame.moveTo(128, 40);
    flame.cubicTo(150, 66, 148, 100, 128, 104);
    flame.cubicTo(108, 100, 106, 66, 128, 40);
    p.setBrush(Qt::white);
    p.drawPath(flame);
    QPainterPath core;
    core.moveTo(128, 70);
    core.cubicTo(138, 82, 137, 98, 128, 99);
    core.cubicTo(119, 98, 118, 82, 128, 70);
    p.setBrush(c.tile.light);
    p.drawPath(core);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 100), QPointF(128, 114));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(102, 114, 52, 86), 10, 10);
    p.drawRoundedRect(QRectF(72, 196, 112, 16), 8, 8);
    // A drip of wax.
    p.setBrush(QColor(0xFFE8E8F0));
    p.drawRoundedRect(QRectF(112, 114, 10, 34), 5, 5);
}

void maths(Ctx &c)
{
    QPainter &p = c.p;
    disc(c);
    glyph(p, QStringLiteral("π"), QPointF(118, 134), 150, Qt::white, true);
    glyph(p, QStringLiteral("+"), QPointF(196, 70), 56, Qt::white);
    glyph(p, QStringLiteral("÷"), QPointF(62, 70), 50, QColor(255, 255, 255, 210));
    glyph(p, QStringLiteral("="), QPointF(198, 192), 50, QColor(255, 255, 255, 210));
}

// Rising bars under a trend arrow.
void growth(Ctx &c)
{
    QPainter &p = c.p;
    disc(c);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    const qreal heights[] = {46, 74, 104};
    for (int k = 0; k < 3; ++k)
        p.drawRoundedRect(QRectF(70 + k * 42, 196 - heights[k], 30, heights[k]), 6, 6);
    QPainterPath arrow;
    arrow.moveTo(58, 150);
    arrow.lineTo(108, 104);
    arrow.lineTo(136, 124);
    arrow.lineTo(188, 70);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.tile.shade, 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    p.setPen(QPen(Qt::white, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    QPainterPath head;
    head.moveTo(204, 52);
    head.lineTo(200, 96);
    head.lineTo(160, 58);
    head.closeSubpath();
    p.setPen(QPen(c.tile.shade, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(head);
}

struct Subject {
    const char *key;
    Category category;
    std::function<void(Ctx &)> emblem;
};

std::vector<Subject> subjects()
{
    using C = Category;
    auto i = [](const char *name, qreal scale = 1.0) {
        return [name, scale](Ctx &c) { iconEmblem(c, QString::fromLatin1(name), scale); };
    };
    auto lang = [](const char *letters, FlagPainter flag, bool serif = false) {
        return [letters, flag, serif](Ctx &c) { language(c, QString::fromUtf8(letters), flag, serif); };
    };
    return {
        {"english", C::languages, lang("Aa", unionFlag)},
        {"french", C::languages,
         lang("Fr", [](QPainter &p, const QRectF &r) {
             stripes(p, r, {QColor(0xFF0055A4), Qt::white, QColor(0xFFEF4135)}, true);
         })},
        {"german", C::languages,
         lang("De", [](QPainter &p, const QRectF &r) {
             stripes(p, r, {QColor(0xFF000000), QColor(0xFFDD0000), QColor(0xFFFFCE00)}, false);
         })},
        {"chinese", C::languages, lang("中", chineseFlag)},
        {"spanish", C::languages,
         lang("Ñ", [](QPainter &p, const QRectF &r) {
             stripes(p, r, {QColor(0xFFAA151B), QColor(0xFFF1BF00), QColor(0xFFAA151B)}, false, {1, 2, 1});
         })},
        {"arabic", C::languages, lang("ع", arabicBadge)},
        {"japanese", C::languages, lang("あ", japaneseFlag)},
        {"russian", C::languages,
         lang("Я", [](QPainter &p, const QRectF &r) {
             stripes(p, r, {Qt::white, QColor(0xFF0039A6), QColor(0xFFD52B1E)}, false);
         })},
        {"italian", C::languages,
         lang("It", [](QPainter &p, const QRectF &r) {
             stripes(p, r, {QColor(0xFF009246), Qt::white, QColor(0xFFCE2B37)}, true);
         })},
        {"turkish", C::languages, lang("Ğ", turkishFlag)},
        {"dutch", C::languages,
         lang("Nl", [](QPainter &p, const QRectF &r) {
             stripes(p, r, {QColor(0xFFAE1C28), Qt::white, QColor(0xFF21468B)}, false);
         })},
        {"swedish", C::languages,
         lang("Å", [](QPainter &p, const QRectF &r) { nordicCross(p, r, QColor(0xFF006AA7), QColor(0xFFFECC00)); })},
        {"greek", C::languages, lang("Ω", greekFlag, true)},
        {"korean", C::languages,
         [](Ctx &c) { square(c, koreanFlag, QStringLiteral("한")); }},
        {"elvish", C::languages, elvish},
        {"norsk", C::languages,
         lang("Ø", [](QPainter &p, const QRectF &r) {
             nordicCross(p, r, QColor(0xFFBA0C2F), QColor(0xFF00205B), Qt::white);
         })},
        {"law", C::social, i("gavel")},
        {"politics", C::social, i("how_to_vote")},
        {"philosophy", C::social, i("account_balance")},
        {"religion", C::social, candle},
        {"psychology", C::social, i("psychology")},
        {"sociology", C::social, i("groups", 1.1)},
        {"math", C::science, maths},
        {"physics", C::science, atom},
        {"chemistry", C::science, i("science")},
        {"biology", C::science, helix},
        {"astronomy", C::science, planet},
        {"computer", C::science, i("computer")},
        {"engineering", C::science, i("engineering")},
        {"electronic", C::science, i("memory")},
        {"medicine", C::health, i("medical_services")},
        {"fitness", C::health, i("fitness_center")},
        {"economics", C::social, growth},
        {"management", C::social, i("business_center")},
        {"environment", C::social, i("recycling")},
        {"geography", C::social, i("public")},
        {"history", C::social, i("hourglass_empty")},
        {"languages", C::languages, linguistics},
        {"literature", C::social, i("auto_stories")},
        {"art", C::arts, i("palette")},
        {"design", C::arts, i("design_services")},
        {"film", C::arts, i("movie")},
        {"music", C::arts, i("music_note")},
        {"culinary", C::arts, i("restaurant")},
    };
}

// The tile: a rounded square in the category's gradient with a glow and a few soft circles
// placed by the subject's own seed, so no two tiles share a pattern.
QImage backdrop(const Tile &t, quint32 seed)
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, kSide, kSide), 48, 48);
    QLinearGradient g(0, 0, kSide, kSide);
    g.setColorAt(0, t.light);
    g.setColorAt(1, t.dark);
    p.fillPath(shape, g);
    p.setClipPath(shape);
    QRadialGradient glow(QPointF(56, 36), 200);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    QRandomGenerator rng(seed);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 3; ++k) {
        const QPointF c(rng.bounded(kSide), rng.bounded(kSide));
        const qreal r = 40 + rng.bounded(60);
        p.setBrush(QColor(255, 255, 255, 14 + rng.bounded(14)));
        p.drawEllipse(c, r, r);
    }
    for (int k = 0; k < 7; ++k) {
        const QPointF c(rng.bounded(kSide), rng.bounded(kSide));
        p.setBrush(QColor(255, 255, 255, 40 + rng.bounded(40)));
        p.drawEllipse(c, 2.0 + rng.bounded(3), 2.0 + rng.bounded(3));
    }
    // A shadow on the floor under the emblem.
    QRadialGradient floor(QPointF(128, 226), 90);
    floor.setColorAt(0, QColor(0, 0, 0, 46));
    floor.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    p.translate(128, 226);
    p.scale(1, 0.16);
    p.translate(-128, -226);
    p.fillRect(QRectF(0, 100, kSide, 260), floor);
    p.restore();
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 3));
    p.drawRoundedRect(QRectF(1.5, 1.5, kSide - 3, kSide - 3), 46.5, 46.5);
    return img;
}

// 256 colours by median cut, each pixel mapped to its nearest: a quarter of the bytes of full
// colour, and the tiles' gradients have few enough shades that no band shows.
QImage quantised(const QImage &src)
{
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    struct Box {
        std::vector<QRgb> px;
    };
    std::vector<QRgb> all;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        all.insert(all.end(), line, line + img.width());
    }
    auto channel = [](QRgb c, int k) { return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : k == 2 ? qBlue(c) : qAlpha(c); };
    std::vector<Box> boxes{{all}};
    while (boxes.size() < 256) {
        // Split the box with the widest spread, weighted by how many pixels it holds.
        size_t best = 0;
        int bestChannel = 0;
        double bestScore = -1;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].px.size() < 2)
                continue;
            for (int k = 0; k < 4; ++k) {
                int lo = 255, hi = 0;
                for (QRgb c : boxes[b].px) {
                    lo = qMin(lo, channel(c, k));
                    hi = qMax(hi, channel(c, k));
                }
                const double score = double(hi - lo) * std::sqrt(double(boxes[b].px.size()));
                if (score > bestScore) {
                    bestScore = score;
                    best = b;
                    bestChannel = k;
                }
            }
        }
        if (bestScore <= 0)
            break;
        std::vector<QRgb> &px = boxes[best].px;
        std::sort(px.begin(), px.end(), [&](QRgb a, QRgb b) { return channel(a, bestChannel) < channel(b, bestChannel); });
        Box upper{std::vector<QRgb>(px.begin() + px.size() / 2, px.end())};
        px.resize(px.size() / 2);
        boxes.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Box &b : boxes) {
        double sum[4] = {0, 0, 0, 0};
        for (QRgb c : b.px)
            for (int k = 0; k < 4; ++k)
                sum[k] += channel(c, k);
        const double n = double(b.px.size());
        palette << qRgba(qRound(sum[0] / n), qRound(sum[1] / n), qRound(sum[2] / n), qRound(sum[3] / n));
    }
    QImage out(img.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    QHash<QRgb, uchar> nearest;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            auto hit = nearest.constFind(c);
            if (hit == nearest.constEnd()) {
                int bestIndex = 0;
                long bestDistance = LONG_MAX;
                for (int i = 0; i < palette.size(); ++i) {
                    long d = 0;
                    for (int k = 0; k < 4; ++k) {
                        const long delta = channel(c, k) - channel(palette[i], k);
                        d += delta * delta;
                    }
                    if (d < bestDistance) {
                        bestDistance = d;
                        bestIndex = i;
                    }
                }
                hit = nearest.insert(c, uchar(bestIndex));
            }
            dst[x] = *hit;
        }
    }
    return out;
}

quint32 seedOf(const char *key)
{
    quint32 h = 2166136261u;
    for (const char *c = key; *c; ++c)
        h = (h ^ quint8(*c)) * 16777619u;
    return h;
}

QImage paint(const Subject &s, int rank)
{
    const Tile tile = tileColours(s.category, rank);
    QImage art = blank();
    {
        QPainter p(&art);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        Ctx c{p, tile};
        s.emblem(c);
    }
    QImage out = backdrop(tile, seedOf(s.key));
    QPainter p(&out);
    QColor shadow = tile.shade;
    shadow.setAlpha(120);
    p.drawImage(QPointF(0, 6), tinted(blurredAlpha(art, 5), shadow));
    p.drawImage(0, 0, art);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: subject_art ICONS_SVG_DIR OUT_DIR [CONTACT_SHEET.png]\n");
        return 2;
    }
    g_icons = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    const std::vector<Subject> all = subjects();
    std::map<Category, int> ranks;
    std::vector<QImage> images;
    for (const Subject &s : all) {
        const QImage img = quantised(paint(s, ranks[s.category]++));
        QImageWriter w(QStringLiteral("%1/%2.box.png").arg(outDir, QString::fromLatin1(s.key)), "png");
        w.setQuality(0);
        if (!w.write(img)) {
            std::fprintf(stderr, "cannot write %s: %s\n", s.key, qPrintable(w.errorString()));
            return 1;
        }
        images.push_back(img);
    }
    if (argc > 3) {
        const int cols = 8, cell = 140;
        QImage sheet(cols * cell, int((images.size() + cols - 1) / cols) * (cell + 18), QImage::Format_ARGB32);
        sheet.fill(QColor(0xFF202030));
        QPainter p(&sheet);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setPen(Qt::white);
        p.setFont(glyphFont(12, false, QFont::Normal));
        for (size_t k = 0; k < images.size(); ++k) {
            const QRect box(int(k % cols) * cell + 6, int(k / cols) * (cell + 18) + 6, cell - 12, cell - 12);
            p.drawImage(box, images[k]);
            p.drawText(QRect(box.left(), box.bottom() + 2, box.width(), 16), Qt::AlignCenter,
                       QString::fromLatin1(all[k].key));
        }
        sheet.save(QString::fromLocal8Bit(argv[3]));
    }
    return 0;
}
