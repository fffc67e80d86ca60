// Paints the medal pictures: per medal a metal disc on a two-tailed ribbon, an embossed rim,
// and on the disc a white emblem (a Material icon, Apache 2.0) with the medal's figure in
// DejaVu Sans Bold, which is free to embed in pictures.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// The disc's centre and radius and the ribbon's points in paintMedal() are fixed numbers that fit
// a side of 256. A new side would not scale them.
constexpr int kSide = 256;
// Read by icon() for each emblem, so main() fills it before painting the first medal.
QString g_icons;

// light, mid and dark are the gradient stops of both rim and face, in that order. ribbonA colours
// the ribbon near the disc and ribbonB its ends. metal() fills the fields by position, so their
// order matters.
struct Metal {
    QColor light, mid, dark, ribbonA, ribbonB;
};

// Star medals climb from bronze to diamond; streaks burn red to violet; firsts are teal.
Metal metal(const QString &tier)
{
    if (tier == "bronze") return {QColor(0xFFF3C08A), QColor(0xFFCD7F32), QColor(0xFF7A4519), QColor(0xFF3B82F6), QColor(0xFF1D4ED8)};
    if (tier == "silver") return {QColor(0xFFF8FAFC), QColor(0xFFB8C0CC), QColor(0xFF6B7280), QColor(0xFF6366F1), QColor(0xFF4338CA)};
    if (tier == "gold") return {QColor(0xFFFFF3B0), QColor(0xFFFFC93C), QColor(0xFFB7791F), QColor(0xFFEF4444), QColor(0xFFB91C1C)};
    if (tier == "platinum") return {QColor(0xFFFFFFFF), QColor(0xFFC9E6F0), QColor(0xFF5B8FA3), QColor(0xFF10B981), QColor(0xFF047857)};
    if (tier == "diamond") return {QColor(0xFFE0F7FF), QColor(0xFF7DD3FC), QColor(0xFF0369A1), QColor(0xFFA855F7), QColor(0xFF7E22CE)};
    if (tier == "ember") return {QColor(0xFFFFD6A5), QColor(0xFFFF8A3D), QColor(0xFFB4380F), QColor(0xFFF97316), QColor(0xFFC2410C)};
    if (tier == "flame") return {QColor(0xFFFFC2B3), QColor(0xFFFF5A4E), QColor(0xFF9F1D1D), QColor(0xFFDC2626), QColor(0xFF991B1B)};
    if (tier == "blaze") return {QColor(0xFFFFD0E6), QColor(0xFFEC4899), QColor(0xFF8E1C56), QColor(0xFFDB2777), QColor(0xFF9D174D)};
    if (tier == "inferno") return {QColor(0xFFE9D5FF), QColor(0xFF9F67FA), QColor(0xFF4C1D95), QColor(0xFF7C3AED), QColor(0xFF5B21B6)};
    // The tier "first" has no branch of its own and lands here, as does any name not listed above,
    // without a message.
    return {QColor(0xFFC9FBF4), QColor(0xFF2DD4BF), QColor(0xFF0F766E), QColor(0xFF14B8A6), QColor(0xFF0F766E)};
}

// Draws the SVG into an image of its own and then recolours it. SourceIn keeps the drawn shape's
// alpha and takes the new colour, multiplied by that alpha, so a translucent colour gives a
// translucent shadow. Done directly on p, it would recolour the medal beneath too.
void icon(QPainter &p, const QString &name, const QRectF &box, const QColor &colour)
{
    QSvgRenderer svg(g_icons + "/round/" + name + ".svg");
    QImage shape(box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter s(&shape);
        svg.render(&s);
        s.setCompositionMode(QPainter::CompositionMode_SourceIn);
        s.fillRect(shape.rect(), colour);
    }
    p.drawImage(box, shape);
}

void paintMedal(QPainter &p, const Metal &m, const QString &emblem, const QString &figure)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(128, 112);
    const qreal r = 86;

    // Two ribbon tails behind the disc.
    for (int side : {-1, 1}) {
        QPainterPath tail;
        tail.moveTo(c + QPointF(side * 20, 40));
        tail.lineTo(c + QPointF(side * 62, 58));
        tail.lineTo(c + QPointF(side * 70, 138));
        tail.lineTo(c + QPointF(side * 50, 124));
        tail.lineTo(c + QPointF(side * 36, 142));
        tail.lineTo(c + QPointF(side * 10, 62));
        tail.closeSubpath();
        QLinearGradient g(c + QPointF(side * 10, 50), c + QPointF(side * 70, 140));
        g.setColorAt(0, m.ribbonA);
        g.setColorAt(1, m.ribbonB);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(tail);
    }

    // A soft shadow, the rim and the face.
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(c + QPointF(0, 5), r, r);
    // Runs from the upper left to the lower right, so the light seems to come from the upper left,
    // as it does on the face.
    QLinearGradient rim(c - QPointF(r, r), c + QPointF(r, r));
    rim.setColorAt(0, m.light);
    rim.setColorAt(0.5, m.mid);
    rim.setColorAt(1, m.dark);
    p.setBrush(rim);
    p.drawEllipse(c, r, r);
    // The bright spot sits about 40 pixels up and left of the centre. The gradient's radius is
    // 107.5 and the far edge of the face about 114 away, so the lower right reaches the full dark
    // colour.
    QRadialGradient face(c - QPointF(26, 30), r * 1.25);
    face.setColorAt(0, m.light);
    face.setColorAt(0.55, m.mid);
    face.setColorAt(1, m.dark);
    p.setBrush(face);
    // A radius 12 smaller leaves that much of the rim in view.
    p.drawEllipse(c, r - 12, r - 12);
    // A fine inner ring, as struck medals have.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 90), 2.5));
    p.drawEllipse(c, r - 20, r - 20);

    const bool withFigure = !figure.isEmpty();
    // With a figure, the icon covers y = 60 to 122 and the text box starts right there, at 112 +
    // 10. Without one, a larger icon is centred on the disc, from 68 to 156.
    const qreal iconSide = withFigure ? 62 : 88;
    const QRectF iconBox(c.x() - iconSide / 2, c.y() - (withFigure ? 52 : iconSide / 2), iconSide, iconSide);
    // The emblem's shadow first, so it reads as raised.
    icon(p, emblem, iconBox.translated(0, 3), QColor(0, 0, 0, 70));
    icon(p, emblem, iconBox, Qt::white);
    if (withFigure) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // Four characters such as "100K" get the smaller size to fit the disc, while "100" still
        // gets 42.
        font.setPixelSize(figure.size() > 3 ? 34 : 42);
        p.setFont(font);
        const QRectF text(c.x() - 70, c.y() + 10, 140, 50);
        p.setPen(QColor(0, 0, 0, 80));
        p.drawText(text.translated(0, 2), Qt::AlignCenter, figure);
        p.setPen(Qt::white);
        p.drawText(text, Qt::AlignCenter, figure);
    }
    // The sheen over the upper face.
    QPainterPath sheen;
    // Cuts a larger circle, shifted right and down, out of the face's circle. What remains is a
    // crescent at the upper left, drawn last so that it shines over the emblem too.
    sheen.addEllipse(c, r - 12, r - 12);
    QPainterPath cut;
    cut.addEllipse(c + QPointF(18, 40), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawPath(sheen.subtracted(cut));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: medal_art ICON_SVG_FOLDER OUT_FOLDER\n");
        return 2;
    }
    g_icons = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    struct Medal {
        const char *key, *tier, *emblem, *figure;
    };
    // The key becomes the file name, the tier picks the colours, and an empty figure gives the
    // large icon without text.
    const Medal medals[] = {
        {"fivestars", "bronze", "star", "5"},
        {"100stars", "silver", "star", "100"},
        {"1000stars", "gold", "star", "1K"},
        {"10000stars", "platinum", "star", "10K"},
        {"100000stars", "diamond", "star", "100K"},
        {"3daystreak", "ember", "local_fire_department", "3"},
        {"7daystreak", "flame", "local_fire_department", "7"},
        {"30daystreak", "blaze", "local_fire_department", "30"},
        {"100daystreak", "inferno", "local_fire_department", "100"},
        {"firstboxadded", "first", "inventory_2", ""},
        {"firstcardadded", "first", "style", ""},
        {"firsttestdone", "first", "quiz", ""},
        {"firstfinishedcard", "first", "check_circle", ""},
    };
    for (const Medal &m : medals) {
        QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter's block ends before the image is saved, so painting is finished by then.
            QPainter p(&image);
            paintMedal(p, metal(QString::fromLatin1(m.tier)), QString::fromLatin1(m.emblem), QString::fromLatin1(m.figure));
        }
        const QString path = out + "/" + QString::fromLatin1(m.key) + ".png";
        // The first failed write ends the run. Medals saved before it stay on disk.
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
