// Makes the reference server's theme packs: for each look a preview, a painted picture per
// subject and (fantasy, anime) a short clip per subject from the GStreamer test source. Every
// picture differs by look and subject and stays small, so the packs are made at build time
// instead of being kept in the repository.
//   tavora_theme_pack_maker OUTDIR
#include "services/theme_download.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace {

// Width and height in pixels of the subject pictures and the clips; the preview has its own size.
constexpr int kSide = 160;

// The name is also the output folder and picks the painter: what is neither "fantasy" nor "anime"
// is painted as papercraft.
struct Look {
    QString name;
    QColor top, bottom; // the backdrop's gradient
    QColor ink;         // the subject's letters
};

const std::vector<Look> &looks()
{
    static const std::vector<Look> all{
        {QStringLiteral("fantasy"), QColor(0xFF1A0033), QColor(0xFF2D1B69), QColor(0xFFFFD700)},
        {QStringLiteral("anime"), QColor(0xFFFF69B4), QColor(0xFF9370DB), QColor(0xFFFFFFFF)},
        {QStringLiteral("papercraft"), QColor(0xFFF5F0E8), QColor(0xFFE8DCC8), QColor(0xFF5D4E37)},
    };
    return all;
}

// Spreads the subjects' hues round the wheel so neighbours never look alike.
QColor subjectColour(int index, int saturation = 200, int value = 235)
{
    // Each index turns the hue by 137.508 degrees: 0 gives 0, 1 gives 137, 2 gives 275, and 3
    // gives 412.5, wrapped to 52. For indexes from 0 up the result stays within 0 to 359, the
    // range fromHsv() needs.
    const int hue = int(std::fmod(index * 137.508, 360.0));
    return QColor::fromHsv(hue, saturation, value);
}

// A small deterministic sequence, the same on every build.
class Dice
{
public:
    // The multiplication pulls neighbouring seeds far apart, so consecutive subjects do not start
    // with similar numbers. Unsigned overflow wraps and is relied on here and in next().
    explicit Dice(quint32 seed) : m_state(seed * 2654435761u + 1) {}
    double next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in a generator of this kind, and divides the
        // other 24 by 2^24. The result is at least 0 and always below 1.
        return double(m_state >> 8) / double(1u << 24);
    }

private:
    quint32 m_state;
};

void paintBackdrop(QPainter &p, const Look &look, const QRectF &area)
{
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, look.top);
    g.setColorAt(1, look.bottom);
    p.fillRect(area, g);
}

void paintFantasy(QPainter &p, int index, const QRectF &area)
{
    // The offset differs from the one in paintAnime(), so the same subject gets another scatter in
    // each look.
    Dice dice(quint32(index) + 17);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        // Opacity runs from 90 to 239, since next() stays below 1; the radius below runs from 0.8
        // to just under 2.4 pixels.
        p.setBrush(QColor(255, 255, 255, 90 + int(dice.next() * 150)));
        const double r = 0.8 + dice.next() * 1.6;
        p.drawEllipse(QPointF(area.left() + dice.next() * area.width(), area.top() + dice.next() * area.height()), r, r);
    }
    const QPointF centre = area.center();
    QRadialGradient glow(centre, area.width() * 0.42);
    QColor hue = subjectColour(index);
    glow.setColorAt(0, hue);
    // The glow fades to the same hue at zero opacity, so its rim keeps the colour. The opaque stop
    // must be set before this line changes the colour.
    hue.setAlpha(0);
    glow.setColorAt(1, hue);
    p.setBrush(glow);
    p.drawEllipse(centre, area.width() * 0.42, area.width() * 0.42);
    // A crescent whose opening turns with the subject.
    QPainterPath moon;
    moon.addEllipse(centre, area.width() * 0.24, area.width() * 0.24);
    QPainterPath bite;
    const double angle = index * 0.7;
    // At 160 pixels the moon has a radius of 38.4 and the bite one of 32, set 16 off centre. The
    // bite reaches 48 from the centre and so opens the rim, while the far side stays 22.4 thick.
    // The angle is in radians, so the opening comes nearly full circle after nine subjects.
    bite.addEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * area.width() * 0.1, area.width() * 0.2,
                    area.width() * 0.2);
    p.setBrush(subjectColour(index, 90, 255));
    p.drawPath(moon.subtracted(bite));
}

void paintAnime(QPainter &p, int index, const QRectF &area)
{
    Dice dice(quint32(index) + 91);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        // Each petal is drawn round the origin of its own moved and turned coordinates; without
        // save() and restore() the moves would add up from petal to petal.
        p.save();
        p.translate(area.left() + dice.next() * area.width(), area.top() + dice.next() * area.height());
        p.rotate(dice.next() * 360);
        p.setBrush(QColor(255, 228, 240, 170));
        p.drawEllipse(QPointF(0, 0), 7, 3.5);
        p.restore();
    }
    // A rounded star with as many points as the subject's place gives.
    const int points = 5 + index % 4;
    // Above the subject's letters.
    const QPointF centre = area.center() - QPointF(0, area.height() * 0.08);
    QPainterPath star;
    for (int i = 0; i < points * 2; ++i) {
        // Even steps are tips and odd ones the notches between them: 49.6 and 22.4 pixels from the
        // centre at a width of 160.
        const double r = (i % 2 ? 0.14 : 0.31) * area.width();
        // y grows downwards, so the quarter turn back puts the first tip straight up. With 5
        // points each step is 36 degrees.
        const double a = M_PI * i / points - M_PI / 2;
        const QPointF at = centre + QPointF(std::cos(a), std::sin(a)) * r;
        i == 0 ? star.moveTo(at) : star.lineTo(at);
    }
    // Closing the path gives the outline a rounded join at the first tip too, instead of two loose
    // ends.
    star.closeSubpath();
    p.setBrush(subjectColour(index, 170, 255));
    p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(star);
}

void paintPapercraft(QPainter &p, int index, const QRectF &area)
{
    // Folded paper: triangles in the subject's colour, one face lit and one in shade.
    const QColor paper = subjectColour(index, 120, 225);
    const QPointF c = area.center();
    const double s = area.width() * 0.32;
    // The factor runs from -2 to 2 with the index. At a width of 160, s is 51.2, so index 0 moves
    // the tip about 8 pixels left and index 2 leaves it upright.
    const double lean = (index % 5 - 2) * 0.08 * s;
    // The fold moves against the tip's lean. It lies inside the outer triangle, so the three faces
    // drawn from it cover that triangle without a gap.
    const QPointF top(c.x() + lean, c.y() - s), left(c.x() - s, c.y() + s * 0.7), right(c.x() + s, c.y() + s * 0.7),
        fold(c.x() - lean, c.y() + s * 0.15);
    p.setPen(QPen(QColor(0x5D4E37).lighter(150), 1.2));
    p.setBrush(paper);
    p.drawPolygon(QPolygonF{top, left, fold});
    p.setBrush(paper.darker(125));
    p.drawPolygon(QPolygonF{top, fold, right});
    p.setBrush(paper.darker(150));
    p.drawPolygon(QPolygonF{left, fold, right});
    p.setPen(QPen(QColor(0x5D4E37), 1, Qt::DashLine));
    // Without this the rounded frame would be filled with the last face's colour and cover the
    // paper.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(area.adjusted(8, 8, -8, -8), 10, 10);
}

void paintLetters(QPainter &p, const Look &look, const QString &subject, const QRectF &area)
{
    QFont font(QStringLiteral("Noto Sans"));
    // 25 pixels for a picture 160 high. The text box below ends 6 percent above the lower edge, so
    // the letters do not touch it.
    font.setPixelSize(int(area.height() * 0.16));
    font.setBold(true);
    p.setFont(font);
    p.setPen(look.ink);
    p.drawText(area.adjusted(0, 0, 0, -area.height() * 0.06), Qt::AlignHCenter | Qt::AlignBottom, subject.left(3).toUpper());
}

QImage subjectPicture(const Look &look, int index, const QString &subject)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, kSide, kSide);
    // The painting order matters: a new QImage has undefined pixels, which the backdrop covers
    // completely, and the letters come last to stay on top of the motif.
    paintBackdrop(p, look, area);
    if (look.name == QLatin1String("fantasy"))
        paintFantasy(p, index, area);
    else if (look.name == QLatin1String("anime"))
        paintAnime(p, index, area);
    else
        paintPapercraft(p, index, area);
    paintLetters(p, look, subject, area);
    return image;
}

QImage preview(const Look &look)
{
    QImage image(480, 180, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(p, look, image.rect());
    const QRectF tile(0, 0, 120, 120);
    // The tiles use indexes 0, 11, 22 and 33, whose hues are 0, 72, 145 and 217, so the preview
    // shows clearly different colours. Odd tiles sit 20 pixels lower.
    for (int i = 0; i < 4; ++i) {
        // Keeps the shift, the opacity and the pens and brushes the painters leave behind from
        // reaching the next tile.
        p.save();
        p.translate(20 + i * 118, 30 + (i % 2) * 20);
        p.setOpacity(0.85);
        if (look.name == QLatin1String("fantasy"))
            paintFantasy(p, i * 11, tile);
        else if (look.name == QLatin1String("anime"))
            paintAnime(p, i * 11, tile);
        else
            paintPapercraft(p, i * 11, tile);
        p.restore();
    }
    return image;
}

bool save(const QImage &image, const QString &path)
{
    // PNG loses nothing, so the low quality value only asks Qt for strong compression: slower to
    // write, but a small file.
    if (image.save(path, "PNG", 9))
        return true;
    std::fprintf(stderr, "theme packs: cannot write %s\n", qPrintable(path));
    return false;
}

// Eight hex digits, alpha first and padded with zeros, so the fantasy top colour becomes
// 0xff1a0033.
QString argb(const QColor &colour) { return QStringLiteral("0x%1").arg(colour.rgba(), 8, 16, QLatin1Char('0')); }

QStringList clipArguments(const Look &look, int index, const QString &path)
{
    static const char *const motions[] = {"wavy", "sweep", "hsweep"};
    // 24 frames at 12 per second make a two-second clip. The frame count also ends the stream:
    // without it the test source would run on, and mp4mux finishes its file only at the end of the
    // stream.
    return {QStringLiteral("-q"),
            QStringLiteral("videotestsrc"),
            QStringLiteral("num-buffers=24"),
            QStringLiteral("pattern=ball"),
            QStringLiteral("motion=") + QLatin1String(motions[index % 3]),
            QStringLiteral("foreground-color=") + argb(subjectColour(index, 170, 255)),
            QStringLiteral("background-color=") + argb(index % 2 ? look.top : look.bottom),
            QStringLiteral("!"),
            QStringLiteral("video/x-raw,width=%1,height=%1,framerate=12/1").arg(kSide),
            QStringLiteral("!"),
            QStringLiteral("videoconvert"),
            QStringLiteral("!"),
            QStringLiteral("avenc_mpeg4"),
            QStringLiteral("bitrate=150000"),
            QStringLiteral("!"),
            QStringLiteral("mp4mux"),
            QStringLiteral("!"),
            QStringLiteral("filesink"),
            QStringLiteral("location=") + path};
}

// The path is kept beside the arguments so that makeClips() can check, name or remove the result.
struct Clip {
    QStringList arguments;
    QString path;
};

// Runs the clips three at a time; the test source takes a fraction of a second each.
bool makeClips(const QString &gst, std::deque<Clip> clips)
{
    bool allMade = true;
    std::vector<std::pair<std::unique_ptr<QProcess>, QString>> running;
    // Runs until the queue is empty and the started processes have been waited for, so no clip is
    // still being written on return.
    while (!clips.empty() || !running.empty()) {
        while (running.size() < 3 && !clips.empty()) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(gst, clips.front().arguments);
            running.emplace_back(std::move(process), clips.front().path);
            clips.pop_front();
        }
        // Both names refer into the first element of running, so they must not be used after the
        // erase below.
        auto &[process, path] = running.front();
        const bool finished = process->waitForFinished(60000);
        // A program that did not start also counts as unfinished. The size test catches a run that
        // exits with 0 but leaves no file or an empty one. One failure does not stop the remaining
        // clips.
        if (!finished || process->exitCode() != 0 || QFileInfo(path).size() == 0) {
            std::fprintf(stderr, "theme packs: no clip %s\n", qPrintable(path));
            QFile::remove(path);
            allMade = false;
        }
        // Destroys the QProcess, which kills a run that outlasted its 60 seconds, and frees a
        // place for the next clip.
        running.erase(running.begin());
    }
    return allMade;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform plugin while it is constructed.
    // Offscreen needs no display, and the application object is needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavora_theme_pack_maker OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // A missing tool is reported but is no failure: the pictures are still made and the exit code
    // can be 0.
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (gst.isEmpty())
        std::fprintf(stderr, "theme packs: gst-launch-1.0 not found (gstreamer1.0-tools); the packs get no clips\n");
    bool ok = true;
    std::deque<Clip> clips;
    for (const Look &look : looks()) {
        const QString dir = out + QLatin1Char('/') + look.name;
        // Clears what an earlier run left, so files no longer on the list do not stay in the pack.
        QDir(dir).removeRecursively();
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "theme packs: cannot make %s\n", qPrintable(dir));
            return 1;
        }
        const QStringList &subjects = ThemeDownloadService::packSubjects();
        for (const QString &name : ThemeDownloadService::packFileNames(look.name)) {
            const QString path = dir + QLatin1Char('/') + name;
            // "art.box.png" gives the subject "art", whose place in the list sets its colours and
            // shapes. A preview uses neither subject nor index.
            const QString subject = name.section(QLatin1Char('.'), 0, 0);
            const int index = int(subjects.indexOf(subject));
            // In these branches save() stands before && ok, so a picture is still written after an
            // earlier one failed. Names with other endings are clips and are only queued here.
            if (name.endsWith(QLatin1String("_option.png")))
                ok = save(preview(look), path) && ok;
            else if (name.endsWith(QLatin1String(".box.png")))
                ok = save(subjectPicture(look, index, subject), path) && ok;
            else if (!gst.isEmpty())
                clips.push_back({clipArguments(look, index, path), path});
        }
    }
    if (!gst.isEmpty())
        ok = makeClips(gst, std::move(clips)) && ok;
    // An empty marker file. ok is tested first, so a run with a failure does not create it.
    QFile stamp(out + QStringLiteral("/made"));
    if (!ok || !stamp.open(QIODevice::WriteOnly))
        return 1;
    return 0;
}
