// Paints the library's pictures: per subject a badge (a flag, an emblem or the exam's name on
// a soft disc) and per group of subjects a wide banner background of drifting shapes.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

// Side of a badge in pixels. Discs, stripes and words follow it, but flask() and helix() use fixed
// coordinates laid out for 256 and atom() has fixed sizes, so changing it alone would put them off
// centre or out of scale.
constexpr int kBadge = 256;

void disc(QPainter &p, const QColor &a, const QColor &b)
{
    QLinearGradient g(0, 0, kBadge, kBadge);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(8, 8, kBadge - 16, kBadge - 16));
}

// Limits painting to the same circle that disc() fills. The clip stays on the painter, so the
// callers turn it off again before badge() draws the ring.
void clipDisc(QPainter &p)
{
    QPainterPath path;
    path.addEllipse(QRectF(8, 8, kBadge - 16, kBadge - 16));
    p.setClipPath(path);
}

// Splits the square into equal bands and shows only the part inside the disc. Three colours give
// bands of about 85.3 pixels, each drawn one pixel longer so that no seam shows at the fractional
// edges. Naming a colour twice in a row doubles its band: the four entries for "spain" give a
// middle band half the height.
void stripes(QPainter &p, QList<QColor> colours, bool vertical)
{
    clipDisc(p);
    const qreal step = qreal(kBadge) / colours.size();
    for (int i = 0; i < colours.size(); ++i) {
        const QRectF r = vertical ? QRectF(i * step, 0, step + 1, kBadge) : QRectF(0, i * step, kBadge, step + 1);
        p.fillRect(r, colours[i]);
    }
    p.setClipping(false);
}

// The pen is centred on a circle of radius 115, so its 10 pixels cover radii 110 to 120 and end
// flush with the edge of the disc.
void ring(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 10));
    p.drawEllipse(QRectF(13, 13, kBadge - 26, kBadge - 26));
}

// Draws the text twice, first as a faint shadow 6 pixels lower. Nothing shrinks a text that is too
// wide, so the caller picks a size to suit its length: 76 for "GRE", 58 for "MCAT", 50 for
// "USMLE".
void word(QPainter &p, const QString &text, qreal px, const QColor &colour = Qt::white)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(px));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(QRectF(0, 6, kBadge, kBadge), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, kBadge, kBadge), Qt::AlignCenter, text);
}

void atom(QPainter &p)
{
    p.setPen(QPen(Qt::white, 9));
    p.setBrush(Qt::NoBrush);
    const QPointF c(kBadge / 2.0, kBadge / 2.0);
    // An ellipse looks the same after half a turn, so 0, 60 and 120 degrees spread the three
    // orbits evenly. save() and restore() make each rotation start from the upright painter
    // instead of adding to the last one.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 60);
        p.drawEllipse(QRectF(-88, -32, 176, 64));
        p.restore();
    }
    p.setBrush(Qt::white);
    p.drawEllipse(c, 16, 16);
}

void flask(QPainter &p)
{
    // The outline mirrors itself around x = 128: the two x values of each pair, such as 108 and
    // 148 or 60 and 196, add up to 256. Moving a point on one side means moving its partner too.
    QPainterPath path;
    path.moveTo(108, 58);
    path.lineTo(148, 58);
    path.lineTo(148, 112);
    path.lineTo(196, 190);
    path.quadTo(204, 206, 186, 206);
    path.lineTo(70, 206);
    path.quadTo(52, 206, 60, 190);
    path.lineTo(108, 112);
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(path);
    p.setBrush(QColor(255, 255, 255, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(112, 178), 12, 12);
    p.drawEllipse(QPointF(146, 160), 8, 8);
}

void helix(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Each strand makes one full sine turn over the 156 pixels from y = 50 to 206. The second is
    // half a turn behind, so the two mirror each other around x = 128: at y = 89 they stand at 176
    // and 80, and at y = 128 they cross.
    for (int strand = 0; strand < 2; ++strand) {
        QPainterPath path;
        for (int y = 50; y <= 206; y += 2) {
            const qreal x = 128 + 48 * qSin((y - 50) / 156.0 * 2 * M_PI + strand * M_PI);
            if (y == 50)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(QPen(QColor(255, 255, 255, 170), 5, Qt::SolidLine, Qt::RoundCap));
    // The rungs repeat the strands' formula to find their ends, so a change to the curve has to be
    // made in both places. They run from y = 62 to 188 in steps of 18.
    for (int y = 62; y < 206; y += 18) {
        const qreal a = 128 + 48 * qSin((y - 50) / 156.0 * 2 * M_PI);
        const qreal b = 128 + 48 * qSin((y - 50) / 156.0 * 2 * M_PI + M_PI);
        p.drawLine(QPointF(a, y), QPointF(b, y));
    }
}

// The layers go from back to front: white diagonals, thinner red ones, the white upright cross,
// then the red one inside it. In another order the diagonals would run across the cross. No disc()
// is needed, as the clip makes the picture round.
void unionLike(QPainter &p)
{
    clipDisc(p);
    p.fillRect(QRectF(0, 0, kBadge, kBadge), QColor(0x012169));
    p.setPen(QPen(Qt::white, 40));
    p.drawLine(0, 0, kBadge, kBadge);
    p.drawLine(kBadge, 0, 0, kBadge);
    p.setPen(QPen(QColor(0xC8102E), 14));
    p.drawLine(0, 0, kBadge, kBadge);
    p.drawLine(kBadge, 0, 0, kBadge);
    p.fillRect(QRectF(kBadge / 2.0 - 30, 0, 60, kBadge), Qt::white);
    p.fillRect(QRectF(0, kBadge / 2.0 - 30, kBadge, 60), Qt::white);
    p.fillRect(QRectF(kBadge / 2.0 - 18, 0, 36, kBadge), QColor(0xC8102E));
    p.fillRect(QRectF(0, kBadge / 2.0 - 18, kBadge, 36), QColor(0xC8102E));
    p.setClipping(false);
}

// Reports a failure and returns, so main() can go on with the other pictures.
bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Runs one subject's painter on a transparent canvas and puts the ring on top. The painter
// function may leave any pen or brush behind, but neither a clip nor a transform, because ring()
// would be drawn through it.
QImage badge(const std::function<void(QPainter &)> &paint)
{
    QImage image(kBadge, kBadge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    ring(p);
    return image;
}

QImage banner(const QColor &top, const QColor &bottom, const QColor &shape, quint32 seed, const QStringList &glyphs)
{
    const QSize size(1200, 480);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    // A fixed seed makes the scatter repeatable. The shapes and glyphs share one generator, so one
    // more draw in the first loop would also move every glyph in the second.
    QRandomGenerator random(seed);
    for (int i = 0; i < 26; ++i) {
        QColor c = shape;
        // bounded() leaves out its upper limit, so alpha runs from 20 to 59 and the radius below
        // from 30 to 179.
        c.setAlpha(20 + random.bounded(40));
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        const qreal r = 30 + random.bounded(150);
        p.drawEllipse(QPointF(random.bounded(size.width()), random.bounded(size.height())), r, r);
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // An empty list skips the loop, since there would be no glyph to pick. The same glyph can be
    // picked more than once.
    for (int i = 0; i < 14 && !glyphs.isEmpty(); ++i) {
        f.setPixelSize(40 + random.bounded(70));
        p.setFont(f);
        QColor c = Qt::white;
        c.setAlpha(40 + random.bounded(50));
        p.setPen(c);
        p.save();
        p.translate(random.bounded(size.width()), random.bounded(size.height()));
        p.rotate(-25 + random.bounded(50));
        p.drawText(0, 0, glyphs[random.bounded(glyphs.size())]);
        p.restore();
    }
    // Darker towards the bottom, where the title stands.
    QLinearGradient shade(0, 0, 0, size.height());
    // Above 45 per cent of the height, 216 of 480 pixels, nothing is darkened. From there alpha
    // rises to 120 at the bottom edge, passing about 60 at y = 348. It is painted last, so it dims
    // the shapes and glyphs as well.
    shade.setColorAt(0.45, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(image.rect(), shade);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before any text is painted, because Qt's fonts depend on it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: library_art <assets/images>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(root + QStringLiteral("/library"));
    QDir().mkpath(root + QStringLiteral("/mobile-banner"));

    // The first part of each pair becomes the file name in the library folder, the second is the
    // painter handed to badge().
    const QList<std::pair<QString, std::function<void(QPainter &)>>> badges{
        {"math", [](QPainter &p) { disc(p, QColor(0x42A5F5), QColor(0x1565C0)); word(p, QStringLiteral("π"), 150); }},
        {"physics", [](QPainter &p) { disc(p, QColor(0x7E57C2), QColor(0x4527A0)); atom(p); }},
        {"chemistry", [](QPainter &p) { disc(p, QColor(0x26A69A), QColor(0x00695C)); flask(p); }},
        {"biology", [](QPainter &p) { disc(p, QColor(0x66BB6A), QColor(0x2E7D32)); helix(p); }},
        {"english", [](QPainter &p) { unionLike(p); }},
        {"german", [](QPainter &p) { stripes(p, {QColor(0, 0, 0), QColor(0xDD0000), QColor(0xFFCE00)}, false); }},
        {"france", [](QPainter &p) { stripes(p, {QColor(0x0055A4), QColor(0xFFFFFF), QColor(0xEF4135)}, true); }},
        {"spain", [](QPainter &p) { stripes(p, {QColor(0xAA151B), QColor(0xF1BF00), QColor(0xF1BF00), QColor(0xAA151B)}, false); }},
        {"italy", [](QPainter &p) { stripes(p, {QColor(0x009246), QColor(0xFFFFFF), QColor(0xCE2B37)}, true); }},
        {"persian", [](QPainter &p) { stripes(p, {QColor(0x239F40), QColor(0xFFFFFF), QColor(0xDA0000)}, false); }},
        {"mcat", [](QPainter &p) { disc(p, QColor(0xEF5350), QColor(0xB71C1C)); word(p, QStringLiteral("MCAT"), 58); }},
        {"usmle", [](QPainter &p) { disc(p, QColor(0xEC407A), QColor(0x880E4F)); word(p, QStringLiteral("USMLE"), 50); }},
        {"gre", [](QPainter &p) { disc(p, QColor(0xFFA726), QColor(0xE65100)); word(p, QStringLiteral("GRE"), 76); }},
        {"pmp", [](QPainter &p) { disc(p, QColor(0x5C6BC0), QColor(0x283593)); word(p, QStringLiteral("PMP"), 76); }},
        {"gmat", [](QPainter &p) { disc(p, QColor(0x8D6E63), QColor(0x4E342E)); word(p, QStringLiteral("GMAT"), 58); }},
        {"peng", [](QPainter &p) { disc(p, QColor(0x78909C), QColor(0x37474F)); word(p, QStringLiteral("P.Eng"), 54); }},
    };
    // &= evaluates its right side even when ok is already false, so one failed write does not stop
    // the rest. With && the later pictures would be skipped.
    bool ok = true;
    for (const auto &[name, paint] : badges)
        ok &= save(badge(paint), root + QStringLiteral("/library/") + name + QStringLiteral(".png"));

    const QString banners = root + QStringLiteral("/mobile-banner/");
    ok &= save(banner(QColor(0x3949AB), QColor(0x8E24AA), QColor(0xFFFFFF), 11, {"A", "あ", "ß", "é", "ñ", "ع", "Ω", "中"}), banners + "lang.png");
    ok &= save(banner(QColor(0x1E88E5), QColor(0x0D47A1), QColor(0xBBDEFB), 12, {"π", "∑", "√", "x²", "∫", "÷", "∞"}), banners + "math.png");
    ok &= save(banner(QColor(0x5E35B1), QColor(0x1A237E), QColor(0xD1C4E9), 13, {"E=mc²", "F=ma", "λ", "Ω", "ħ", "v"}), banners + "physics.png");
    ok &= save(banner(QColor(0x00897B), QColor(0x004D40), QColor(0xB2DFDB), 14, {"H₂O", "CO₂", "NaCl", "pH", "O₂"}), banners + "chemistry.png");
    ok &= save(banner(QColor(0x43A047), QColor(0x1B5E20), QColor(0xC8E6C9), 15, {"DNA", "ATP", "RNA", "✿", "❦"}), banners + "biology.png");
    ok &= save(banner(QColor(0xF4511E), QColor(0x8E24AA), QColor(0xFFE0B2), 16, {"★", "✦", "♥", "✓", "?"}), banners + "popular.png");
    return ok ? 0 : 1;
}
