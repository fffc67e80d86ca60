// Paints the default look's subject pictures: per subject one white emblem on a soft rounded
// tile in its category's colour. Flags, bubbles, atoms and the like are drawn here; the other
// emblems are Material icons (Apache 2.0), the glyphs come from the Noto fonts (OFL).
#include "drawing.h"
#include "flags.h"
#include "palette.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <map>
#include <functional>

namespace {

// Besides picking the hue, a category is the key under which main counts ranks, so hues fan out
// separately within each one.
enum class Category { languages, science, social, arts, health };

// Hue and the spread its subjects fan out over, so neighbours in a grid differ a little.
int baseHue(Category c)
{
    // A new category needs a case here, or its tiles fall through to hue 0, which is red.
    switch (c) {
    case Category::languages: return 214;
    case Category::science: return 262;
    case Category::social: return 30;
    case Category::arts: return 330;
    case Category::health: return 150;
    }
    return 0;
}

// light and dark are the two ends of the backdrop gradient. ink colours letters on white bubbles,
// and shade serves for rims and the drop shadow.
struct Tile {
    QColor light, dark, ink, shade;
};

// rank is the subject's position within its category, counted from 0.
Tile tileColours(Category c, int rank)
{
    // The offset cycles through -6, -3, 0, 3 and 6 degrees: languages of rank 0 get 208, rank 4
    // gets 220 and rank 5 is back at 208. Adding 360 before the modulo would keep the hue from
    // going negative if a base were under 6.
    const int hue = (baseHue(c) + (rank % 5 - 2) * 3 + 360) % 360;
    const int sat = c == Category::social ? 200 : 170;
    return {QColor::fromHsl(hue, sat, 160), QColor::fromHsl(hue, sat - 10, 98), QColor::fromHsl(hue, 150, 70),
            QColor::fromHsl(hue, 140, 34)};
}

using FlagPainter = std::function<void(QPainter &, const QRectF &)>;

// Emblems ----------------------------------------------------------------------------------

struct Ctx {
    // Borrowed from paint for the length of one emblem call, so an emblem must not keep it.
    QPainter &p;
    Tile tile;
};

// Body and tail are united into one outline, so a pen drawn around the bubble leaves no line where
// the tail joins.
QPainterPath bubblePath(const QRectF &body, bool tailLeft = true)
{
    QPainterPath b;
    b.addRoundedRect(body, body.height() * 0.32, body.height() * 0.32);
    QPainterPath tail;
    // The tail sits 26% in from its side and leans outwards. For the body (30, 38, 160, 112) x is
    // 71.6 and the tip lands at (53.6, 180).
    const qreal x = tailLeft ? body.left() + body.width() * 0.26 : body.right() - body.width() * 0.26;
    const qreal dir = tailLeft ? -1 : 1;
    // The tail's base starts 6 units inside the body so the two shapes overlap; merely touching
    // edges could leave a seam.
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

    // The disc reaches up to y 123 with its rim, over the bubble's lower edge at 150, so it has to
    // be painted after the bubble and its letters.
    const QPointF centre(180, 180);
    const qreal r = 50;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Seven units wider than the flag, which leaves a white rim around it.
    p.drawEllipse(centre, r + 7, r + 7);
    // The clip set below must end with this emblem's flag; restore drops it together with whatever
    // pen and brush the flag painter left behind.
    p.save();
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    p.setClipPath(disc);
    // Flags are 3:2; the disc shows their middle.
    flag(p, QRectF(centre.x() - r * 1.5, centre.y() - r, r * 3, r * 2));
    // A soft sheen so the disc reads as a badge.
    QLinearGradient sheen(centre.x(), centre.y() - r, centre.x(), centre.y() + r);
    // White fades out by the middle and the lower half stays clear, because the second stop at 0.5
    // carries on to the end.
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), sheen);
    p.restore();
}

// Wraps the flag painter so that it gets only the middle square of the rectangle language hands
// over: (105, 130, 150, 100) becomes (130, 130, 100, 100), exactly the disc's bounds. The sides
// are then no longer cut off by the clip. Capturing flag by reference works because language calls
// it before returning.
void square(Ctx &c, const FlagPainter &flag, const QString &letters, bool serif = false)
{
    language(c, letters, [&](QPainter &p, const QRectF &r) {
        const QRectF sq(r.center().x() - r.height() / 2, r.top(), r.height(), r.height());
        flag(p, sq);
    }, serif);
}

// Repeats the layout of language, since the letter here is a drawn path and not text. A change to
// the bubble or the disc there has to be made here as well.
void elvish(Ctx &c)
{
    QPainter &p = c.p;
    const QRectF body(30, 38, 160, 112);
    p.fillPath(bubblePath(body), Qt::white);
    // A flowing letter of our own in the manner of the elven scripts: a double bow on a
    // short stem with a curled tail, and a curl above it.
    QPainterPath letter;
    // The letter runs from -44 to 56 across, so its middle lies 6 to the right of o; moving o left
    // by 6 centres it in the bubble.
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
    // Without this the white disc below would be outlined with the curl's pen.
    p.setPen(Qt::NoPen);

    const QPointF centre(180, 180);
    const qreal r = 50;
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r + 7, r + 7);
    p.save();
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    p.setClipPath(disc);
    // Badges fill a square, so this one gets the disc's bounding box and not the 3:2 rectangle
    // used for flags.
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
    // The order is the painting order: each bubble covers those before it, so "Aa" ends up on top.
    const B bubbles[] = {
        {QRectF(126, 110, 100, 76), QStringLiteral("文"), false, 255},
        {QRectF(30, 138, 100, 76), QStringLiteral("ع"), true, 255},
        {QRectF(46, 34, 110, 80), QStringLiteral("Aa"), true, 255},
    };
    for (const B &b : bubbles) {
        // A rim in the tile's shade keeps overlapping bubbles apart.
        QPainterPath path = bubblePath(b.body, b.tailLeft);
        // The pen is centred on the outline, so 3 of its 6 units lie outside the white and form
        // the visible gap.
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
    // The icon stays centred on (128, 128) at any scale: 1.1 gives a side of 162.8, from 46.6 to
    // 209.4.
    const qreal s = 148 * scale;
    icon(p, name, QRectF(128 - s / 2, 128 - s / 2, s, s));
}

// Leaves the painter with no pen and a nearly clear white brush, so an emblem that goes on to fill
// shapes must set its own brush first.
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
    // An ellipse looks the same after half a turn, so steps of 60 degrees spread three orbits
    // evenly.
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
        // The dots sit at 40, 150 and 260 degrees along their own orbits, so they do not line up.
        const qreal t = qDegreesToRadians(40.0 + k * 110);
        // The radii 80 and 28 and the 60 degree step must match the orbits above, or the dots
        // leave their lines. The point is found on the flat ellipse and then turned by a: for k =
        // 0 it is about (61, 18), which lands at (189, 146).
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
    // Each strand makes one and a quarter turns between top and bottom, swinging 44 units either
    // side of 128. A phase of pi mirrors it about that middle line, which gives the other strand.
    auto x = [&](qreal y, qreal phase) { return 128 + amp * qSin((y - top) / (bottom - top) * 2 * M_PI * 1.25 + phase); };
    // Rungs first, then the strand that lies behind, then the one in front.
    p.setPen(QPen(QColor(255, 255, 255, 200), 7, Qt::SolidLine, Qt::RoundCap));
    // Rungs run from y 56 to 192, kept clear of the strands' rounded ends. Their length follows
    // the gap between the strands and shrinks near a crossing.
    for (qreal y = top + 12; y < bottom - 6; y += 17)
        p.drawLine(QPointF(x(y, 0), y), QPointF(x(y, M_PI), y));
    // Counting down paints the fainter strand 1 first and the solid white strand 0 over it.
    for (int strand = 1; strand >= 0; --strand) {
        QPainterPath path;
        for (qreal y = top; y <= bottom; y += 2) {
            const QPointF pt(x(y, strand * M_PI), y);
            // The comparison is exact on the first pass, as y starts as a copy of top. Steps of 2
            // over a height of 168 also land exactly on bottom.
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
    // The ring is painted in two calls with the ball between them: the back half first, where the
    // ball hides its middle, then the front half across the ball.
    auto ring = [&](bool back) {
        p.save();
        p.translate(centre);
        p.rotate(-18);
        QPainterPath outer, inner;
        outer.addEllipse(QPointF(0, 0), 98, 28);
        inner.addEllipse(QPointF(0, 0), 76, 17);
        // Cutting the inner ellipse out leaves a band 22 units wide at the sides but only 11 at
        // front and back, which makes the ring look tilted away.
        QPainterPath band = outer.subtracted(inner);
        QPainterPath half;
        // The front half reaches a pixel over the back one, so no seam shows where they meet.
        half.addRect(back ? QRectF(-120, -60, 240, 60) : QRectF(-120, -1, 240, 61));
        p.fillPath(band.intersected(half), back ? QColor(255, 255, 255, 190) : Qt::white);
        p.restore();
    };
    ring(true);
    // The centre of the gradient is moved up and to the left, so the ball looks lit from there.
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
    // Set before the translate, because ball is already in picture coordinates; afterwards it
    // would be shifted twice.
    p.setClipPath(ball);
    QColor band = c.tile.ink;
    band.setAlpha(60);
    p.translate(centre);
    // The same tilt as the ring, so the bands run parallel to it.
    p.rotate(-18);
    p.fillRect(QRectF(-r, -14, 2 * r, 10), band);
    p.fillRect(QRectF(-r, 10, 2 * r, 7), band);
    p.restore();
    ring(false);
    // The brush is still the ball's gradient here, as ring restores the painter and only fills
    // paths.
    p.setBrush(Qt::white);
    for (const auto &[pt, s] : {std::pair{QPointF(200, 52), 13.0}, {QPointF(56, 58), 9.0}, {QPointF(208, 206), 8.0}})
        p.drawPath(star(pt, s, s * 0.28, 4, 0));
}

void candle(Ctx &c)
{
    QPainter &p = c.p;
    disc(c);
    QRadialGradient glow(QPointF(128, 82), 64);
    // The glow is fully clear at radius 64, the radius of the ellipse that carries it, so no edge
    // shows.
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
    // The tile's own light colour makes the core look like a hole in the white flame.
    p.setBrush(c.tile.light);
    p.drawPath(core);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Bridges the gap between the flame's foot at y 104 and the candle's top at 114.
    p.drawLine(QPointF(128, 100), QPointF(128, 114));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(102, 114, 52, 86), 10, 10);
    // Starts at y 196 while the candle ends at 200, so the two join without a gap.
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
    // Subtracted from 196 below, so the bars share one floor and their tops stand at 150, 122 and
    // 92.
    const qreal heights[] = {46, 74, 104};
    for (int k = 0; k < 3; ++k)
        p.drawRoundedRect(QRectF(70 + k * 42, 196 - heights[k], 30, heights[k]), 6, 6);
    QPainterPath arrow;
    arrow.moveTo(58, 150);
    arrow.lineTo(108, 104);
    arrow.lineTo(136, 124);
    arrow.lineTo(188, 70);
    p.setBrush(Qt::NoBrush);
    // The same path is stroked twice: 20 units in the shade, then 11 in white, which leaves a rim
    // of 4.5 on each side to part the line from the bars.
    p.setPen(QPen(c.tile.shade, 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    p.setPen(QPen(Qt::white, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    // Drawn last because it covers the round end of the line at (188, 70).
    QPainterPath head;
    head.moveTo(204, 52);
    head.lineTo(200, 96);
    head.lineTo(160, 58);
    head.closeSubpath();
    p.setPen(QPen(c.tile.shade, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(head);
}

// key names the output file, seeds the backdrop and captions the contact sheet, so it must be
// unique and plain ASCII. It is held as a bare pointer and has to outlive the subject, as a string
// literal does.
struct Subject {
    const char *key;
    Category category;
    std::function<void(Ctx &)> emblem;
};

// The order matters: it sets each subject's rank, and so its hue, and its place on the contact
// sheet. Inserting a subject shifts the hues of those after it in the same category.
std::vector<Subject> subjects()
{
    using C = Category;
    // Icon names and letters are kept as pointers to literals and turned into strings only when
    // the emblem is painted.
    auto i = [](const char *name, qreal scale = 1.0) {
        return [name, scale](Ctx &c) { iconEmblem(c, QString::fromLatin1(name), scale); };
    };
    auto lang = [](const char *letters, FlagPainter flag, bool serif = false) {
        // Letters go beyond Latin-1, so they are read as UTF-8 and this source must be saved in
        // that encoding.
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
    // Keeps the glow, circles and floor shadow inside the rounded corners.
    p.setClipPath(shape);
    QRadialGradient glow(QPointF(56, 36), 200);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    // A fixed seed makes a subject's pattern the same on each run. Every draw advances the
    // generator, so adding or moving one changes all the circles after it.
    QRandomGenerator rng(seed);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 3; ++k) {
        const QPointF c(rng.bounded(kSide), rng.bounded(kSide));
        // The upper bound is left out, so radii run from 40 to 99 and the alpha below from 14 to
        // 27.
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
    // Squashes the round gradient about y 226, its own centre, into an ellipse 90 wide and 14.4
    // high each way from the middle. The filled rectangle shrinks with it to about y 206 to 247,
    // which still holds the whole shadow.
    p.scale(1, 0.16);
    p.translate(-128, -226);
    p.fillRect(QRectF(0, 100, kSide, 260), floor);
    p.restore();
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 3));
    // Inset by half the pen's width, with the radius cut from 48 to 46.5 to match, so the stroke's
    // outer edge follows the tile's edge.
    p.drawRoundedRect(QRectF(1.5, 1.5, kSide - 3, kSide - 3), 46.5, 46.5);
    return img;
}

quint32 seedOf(const char *key)
{
    quint32 h = 2166136261u;
    // The unsigned arithmetic wraps on overflow, as intended for a hash. The cast to quint8 gives
    // the same result whether char is signed or not, and an empty key yields the starting value.
    for (const char *c = key; *c; ++c)
        h = (h ^ quint8(*c)) * 16777619u;
    return h;
}

// The emblem goes on an image of its own, because its drop shadow is made from the emblem's alpha
// alone.
QImage paint(const Subject &s, int rank)
{
    const Tile tile = tileColours(s.category, rank);
    QImage art = blank();
    {
        // The inner scope ends this painter before art is read for the shadow.
        QPainter p(&art);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        Ctx c{p, tile};
        s.emblem(c);
    }
    QImage out = backdrop(tile, seedOf(s.key));
    QPainter p(&out);
    QColor shadow = tile.shade;
    shadow.setAlpha(120);
    // The shadow falls 6 units lower and must come before the emblem, which then covers most of
    // it.
    p.drawImage(QPointF(0, 6), tinted(blurredAlpha(art, 5), shadow));
    p.drawImage(0, 0, art);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Needed before any font or text is used. It also takes Qt's own options out of argc and argv,
    // so the count below sees only the tool's arguments.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: subject_art ICONS_SVG_DIR OUT_DIR [CONTACT_SHEET.png]\n");
        return 2;
    }
    // Has to come before the first paint, since icon emblems load their pictures from this folder.
    setIconFolder(QString::fromLocal8Bit(argv[1]));
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    const std::vector<Subject> all = subjects();
    // A category not seen before starts at 0, so english gets rank 0, french 1, and law, the first
    // of its own category, 0 again.
    std::map<Category, int> ranks;
    std::vector<QImage> images;
    for (const Subject &s : all) {
        const QImage img = quantised(paint(s, ranks[s.category]++));
        QImageWriter w(QStringLiteral("%1/%2.box.png").arg(outDir, QString::fromLatin1(s.key)), "png");
        // PNG loses nothing at any quality; in Qt a low value means stronger compression, so 0
        // gives the smallest file.
        w.setQuality(0);
        // The first failure ends the run; pictures already written stay in the folder.
        if (!w.write(img)) {
            std::fprintf(stderr, "cannot write %s: %s\n", s.key, qPrintable(w.errorString()));
            return 1;
        }
        // Kept in the order of all, so the contact sheet can pair images[k] with all[k].
        images.push_back(img);
    }
    if (argc > 3) {
        const int cols = 8, cell = 140;
        // The row count is rounded up: 17 pictures give (17 + 7) / 8 = 3 rows. Each row has 18
        // extra units for the caption.
        QImage sheet(cols * cell, int((images.size() + cols - 1) / cols) * (cell + 18), QImage::Format_ARGB32);
        sheet.fill(QColor(0xFF202030));
        QPainter p(&sheet);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setPen(Qt::white);
        p.setFont(glyphFont(12, false, QFont::Normal));
        for (size_t k = 0; k < images.size(); ++k) {
            // Picture 9 falls in column 1 of row 1, so its box starts at (146, 164) and is 128
            // wide, with its caption just below.
            const QRect box(int(k % cols) * cell + 6, int(k / cols) * (cell + 18) + 6, cell - 12, cell - 12);
            p.drawImage(box, images[k]);
            p.drawText(QRect(box.left(), box.bottom() + 2, box.width(), 16), Qt::AlignCenter,
                       QString::fromLatin1(all[k].key));
        }
        sheet.save(QString::fromLocal8Bit(argv[3]));
    }
    return 0;
}
