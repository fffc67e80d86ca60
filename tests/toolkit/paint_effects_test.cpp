/*
 * Compares the pictures PaintEffects makes with ones reached another way. The Reference namespace
 * holds a plain, slow blur that PaintEffects::blurred and the black shadows must match to the
 * byte, on noise from busyPicture and on real shadow shapes. Parts of a blur or a backdrop are
 * held against the same place of the whole, and shadows prepared ahead or stretched against those
 * painted directly. samePixels is used where the match must be exact, largestDifference where a
 * few levels of rounding are allowed. Shadow tests call TestEnv::resetAll between two paintings,
 * so that each starts afresh.
 */
#include "support/test_env.h"
#include "toolkit/paint_effects.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Sharp stripes and blocks: the worst case for a blur that is worked out in pieces.
class Busy : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Stripes 3 pixels wide start every 7 pixels, and the hue moves on by 35 degrees from one
        // to the next.
        for (int x = 0; x < width(); x += 7)
            p.fillRect(x, 0, 3, height(), QColor::fromHsv((x * 5) % 360, 255, 255));
        p.fillRect(40, 30, 90, 50, Qt::black);
        p.fillRect(200, 10, 30, 120, Qt::white);
    }
};

// Gives the largest gap in one channel of one pixel, 0 for equal pictures. It walks the first
// image's size and reads the second at the same places, so check that the sizes agree before
// calling it.
int largestDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                              std::abs(qBlue(pa) - qBlue(pb)), std::abs(qAlpha(pa) - qAlpha(pb))});
        }
    return worst;
}

// The blur as it was first written: QImage's smooth scaling around three plain box passes. The
// glass and the shadows must keep exactly the picture it gave.
namespace Reference {

// Finds three odd box widths whose passes in a row come near a Gaussian of this sigma; m of them
// take the smaller width and the rest the one 2 wider. For sigma 3, ideal is about 6.08, so the
// widths are 5 and 7, m is 1.5 rounded to 2, and the radii are 2, 2 and 3. For sigma 0.2 the radii
// are all 0 and nothing is blurred.
std::vector<int> boxRadii(qreal sigma)
{
    const int n = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    // A box needs a middle pixel, so an even width steps down to the odd one below.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = std::round((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4 * lower - 4));
    std::vector<int> radii;
    for (int i = 0; i < n; ++i)
        radii.push_back(((i < m ? lower : upper) - 1) / 2);
    return radii;
}

// Averages each row or column over 2 * radius + 1 pixels with a running sum, changing the image in
// place. The cost per pixel does not grow with the radius.
void boxPass(QImage &image, int radius, bool horizontal)
{
    if (radius < 1)
        return;
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) { return horizontal ? QPoint(i, l) : QPoint(l, i); };
        // The line is copied first because the image is overwritten as the window moves, while the
        // sum still needs the old values behind it.
        std::vector<QRgb> line(length);
        for (int i = 0; i < length; ++i)
            line[i] = image.pixel(at(i));
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            // Beyond either end the edge pixel is repeated, so the window always holds the same
            // number of samples and the picture doesn't fade at its border.
            const QRgb px = line[qBound(0, i, length - 1)];
            sum[0] += sign * qAlpha(px);
            sum[1] += sign * qRed(px);
            sum[2] += sign * qGreen(px);
            sum[3] += sign * qBlue(px);
        };
        // Fills the window around pixel 0. With radius 2 it takes places -2 to 2, so the first
        // pixel counts three times on a line of three or more.
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            // The division drops the remainder. Rounding here instead would change the picture the
            // exact comparisons rest on.
            image.setPixel(at(i), qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window));
            // Moves the window on by one: with radius 2, going from pixel 0 to 1 adds place 3 and
            // takes away place -2, which is pixel 0 again.
            add(i + radius + 1, 1);
            add(i - radius, -1);
        }
    }
}

// Shrinks the picture so that the sigma left for the box passes is at most 3, blurs the small copy
// and scales it back. With sigma 20 the factor is about 6.67, so 470x176 becomes 70x26. Up to
// sigma 3 the factor is 1 and both scalings are left out.
QImage blurred(const QImage &input, qreal sigma)
{
    QImage image = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal factor = qMax<qreal>(1.0, sigma / 3.0);
    const QSize full = image.size();
    // The lower bound of 1 keeps slivers alive: at sigma 8 a width of 1 would come out as 0.
    if (factor > 1.0)
        image = image.scaled(QSize(qMax(1, int(full.width() / factor)), qMax(1, int(full.height() / factor))),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int r : boxRadii(sigma / factor)) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
    // Scaled to the remembered size, not by the factor, since the whole-number small size has lost
    // the fraction.
    if (factor > 1.0)
        image = image.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace Reference

// Premultiplied noise over hard-edged shapes: every channel value and every edge a scaler can
// round differently.
QImage busyPicture(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator rng(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // No colour channel may exceed alpha in a premultiplied pixel, so the alpha is drawn
            // first and bounds the other three.
            const int a = rng.bounded(256);
            image.setPixel(x, y, qRgba(rng.bounded(a + 1), rng.bounded(a + 1), rng.bounded(a + 1), a));
        }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(size.width() * 0.2, size.height() * 0.3, size.width() * 0.5, size.height() * 0.4), 9, 9);
    p.setBrush(QColor(0, 0, 0, 51));
    p.drawEllipse(QRectF(size.width() * 0.6, size.height() * 0.1, size.width() * 0.3, size.height() * 0.8));
    p.fillRect(QRectF(0, 0, size.width() * 0.1, size.height()), Qt::transparent);
    return image;
}

// Images of different sizes are never the same. Both are brought to one format before their bytes
// are compared; the device pixel ratio plays no part.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row)
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), size_t(x.width()) * 4) != 0)
            return false;
    return true;
}

} // namespace

// The bar's glass (sigma 20 over the bar and its margin), the shadows' sizes and sigmas, slivers,
// sigmas that barely shrink the copy and one too small to blur at all.
TEST(PaintEffects, TheBlurGivesThePictureOfQImageScalingAroundBoxPasses)
{
    struct Case {
        QSize size;
        qreal sigma;
    };
    // The sigmas stand on both sides of 3, where the scaling sets in: 2 and 0.2 are blurred at
    // full size, while 3.5 shrinks 100 pixels only to 85.
    const Case cases[] = {{{470, 176}, 20},    {{426, 132}, 12.047}, {{134, 134}, 12.047}, {{104, 104}, 7.428},
                          {{128, 128}, 12},    {{3, 200}, 10},       {{1, 50}, 8},         {{200, 2}, 8},
                          {{37, 41}, 5},       {{600, 40}, 40},      {{90, 70}, 2},        {{100, 100}, 3.5},
                          {{64, 64}, 0.2},     {{941, 353}, 40},     {{52, 52}, 4.96}};
    quint32 seed = 1;
    for (const Case &c : cases) {
        // Each case gets its own seed, so its noise differs from that of the others.
        const QImage picture = busyPicture(c.size, seed++);
        EXPECT_TRUE(samePixels(PaintEffects::blurred(picture, c.sigma), Reference::blurred(picture, c.sigma)))
            << c.size.width() << "x" << c.size.height() << " sigma " << c.sigma;
    }
}

TEST(PaintEffects, APartOfTheBlurIsTheSamePlaceOfTheWholeBlur)
{
    const QImage picture = busyPicture(QSize(470, 176), 7);
    const QImage whole = PaintEffects::blurred(picture, 20);
    // The last two parts reach past the picture. QImage::copy fills what lies outside with
    // transparent pixels, so the piece must keep the size asked for and be transparent there too.
    for (const QRect &part : {QRect(60, 60, 350, 56), QRect(0, 0, 470, 176), QRect(0, 0, 1, 1), QRect(469, 175, 1, 1),
                              QRect(200, 10, 30, 150), QRect(400, 150, 100, 40), QRect(-5, -5, 20, 20)}) {
        const QImage piece = PaintEffects::blurred(picture, 20, part);
        EXPECT_EQ(piece.size(), part.size());
        EXPECT_TRUE(samePixels(piece, whole.copy(part))) << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
    }
}

TEST(PaintEffects, APartOfTheFrostedGlassLooksLikeTheSamePlaceOfTheWhole)
{
    QWidget window;
    window.resize(390, 160);
    auto *source = new Busy;
    source->setParent(&window);
    source->setGeometry(window.rect());
    auto *self = new QWidget(&window);
    self->setGeometry(0, 40, 390, 100);

    const QRectF bar(10, 10, 370, 70);
    const QImage whole = PaintEffects::backdrop(self, source, bar, 20, 1.0);
    for (const QRectF &part : {QRectF(165, 0, 60, 60), QRectF(10, 10, 50, 70), QRectF(300, 40, 80, 40)}) {
        // The first part starts above the bar, so it is cut to (165, 10, 60, 50), which is (155,
        // 0, 60, 50) in the whole picture, whose origin is the bar's corner.
        const QRectF inBar = part.intersected(bar);
        const QImage piece = PaintEffects::backdrop(self, source, inBar, 20, 1.0);
        const QImage same = whole.copy(inBar.translated(-bar.topLeft()).toRect());
        ASSERT_EQ(piece.size(), same.size());
        // A part need not match to the byte here: its worst channel may be off by 6 levels out of
        // 255.
        EXPECT_LE(largestDifference(piece, same), 6) << "part at " << part.x() << "," << part.y();
    }
}

// The bar's shadow, a glow with a fractional spread, a coloured one with a spread, and the same
// at twice the pixels: made ahead (waited for, or taken while still being made) or made while
// painting, each lands the same pixels in the same place.
TEST(PaintEffects, AShadowMadeAheadPaintsWhatOneMadeWhilePaintingDoes)
{
    struct Case {
        QRectF rect;
        qreal radius;
        BoxShadow shadow;
        qreal dpr;
    };
    const Case cases[] = {{{20, 34, 350, 56}, 30, {QColor(0, 0, 0, 51), QPointF(0, 10), 20, 0}, 1},
                          {{167, 14, 56, 56}, 28, {QColor(255, 255, 255, 38), QPointF(), 20, 0.7}, 1},
                          {{30, 20, 120, 40}, 16, {QColor(255, 20, 147, 51), QPointF(0, 8), 25, 2}, 1},
                          {{20, 34, 350, 56}, 30, {QColor(0, 0, 0, 51), QPointF(0, 10), 20, 0}, 2}};
    auto paint = [](const Case &c) {
        // The case's rectangles stay in logical units; at a ratio of 2 the image has 780x230
        // pixels and the painter does the scaling.
        QImage image((QSizeF(390, 115) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.dpr);
        image.fill(QColor(0, 18, 62));
        QPainter p(&image);
        PaintEffects::paintShadow(p, c.rect, c.radius, c.shadow);
        return image;
    };
    for (const bool waited : {true, false}) {
        for (const Case &c : cases) {
            TestEnv::resetAll();
            const QImage madeWhilePainting = paint(c);
            // Without this second reset the shadow from the first painting could serve the second,
            // and the prepared one would go untested.
            TestEnv::resetAll();
            PaintEffects::prepareShadows(c.rect.size(), c.radius, {c.shadow}, c.dpr);
            // The pictures are made on the global thread pool. Skipping the wait lets painting
            // start while a job may still be running, and the result must be the same.
            if (waited)
                QThreadPool::globalInstance()->waitForDone();
            EXPECT_TRUE(samePixels(paint(c), madeWhilePainting))
                << "shadow of " << c.rect.width() << "x" << c.rect.height() << " at " << c.dpr << (waited ? ", made" : ", being made");
        }
    }
}

// A black shadow's picture, blurred the way every shadow's is, lands what the full-colour
// picture does: over an opaque and a see-through background, at an opacity, at a fractional
// place, at twice the pixels, scaled and turned.
TEST(PaintEffects, ABlackShadowPaintsWhatItsFullColourPictureDoes)
{
    struct Case {
        QRectF rect;
        qreal radius;
        BoxShadow shadow;
        qreal dpr;
        qreal opacity;
        QColor background;
        qreal scale = 1;
        qreal turn = 0;
    };
    const Case cases[] = {
        {{20, 34, 350, 56}, 30, {QColor(0, 0, 0, 51), QPointF(0, 10), 20, 0}, 1, 1, QColor(0, 18, 62)},
        {{40.5, 30.25, 300, 420}, 24, {QColor(0, 0, 0, 90), QPointF(0, 12), 32, 1.5}, 1, 1, QColor(250, 240, 10)},
        {{40.5, 30.25, 300, 420}, 24, {QColor(0, 0, 0, 90), QPointF(0, 12), 32, 1.5}, 1, 0.6, QColor(40, 120, 200, 180)},
        {{20, 34, 350, 56}, 30, {QColor(0, 0, 0, 255), QPointF(3, 4), 8, 0}, 2, 1, QColor(0, 18, 62)},
        {{40.5, 30.25, 300, 420}, 24, {QColor(0, 0, 0, 90), QPointF(0, 12), 32, 1.5}, 1, 1, QColor(250, 240, 10), 0.93},
        {{40.5, 30.25, 300, 420}, 24, {QColor(0, 0, 0, 90), QPointF(0, 12), 32, 1.5}, 2, 0.8, QColor(0, 18, 62), 1, 4}};
    // Turns and scales about (200, 250), the middle of the canvas, so the shadow stays in view.
    // The painter applies the last call to a point first, which is why the move back to the origin
    // comes at the end.
    auto place = [](QPainter &p, const Case &c) {
        p.setOpacity(c.opacity);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(200, 250);
        p.rotate(c.turn);
        p.scale(c.scale, c.scale);
        p.translate(-200, -250);
    };
    auto canvas = [](const Case &c) {
        QImage image((QSizeF(400, 500) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.dpr);
        // A background with alpha below 255 makes the blending of the destination's alpha count
        // too.
        image.fill(c.background);
        return image;
    };
    for (const Case &c : cases) {
        TestEnv::resetAll();
        QImage painted = canvas(c);
        {
            // The painter lives in a block of its own, so it has finished with the image before
            // the pixels are compared.
            QPainter p(&painted);
            place(p, c);
            PaintEffects::paintShadow(p, c.rect, c.radius, c.shadow);
        }
        // The shape grown by the spread, in the shadow's colour, blurred inside a margin of three
        // sigmas and a pixel.
        const qreal sigma = PaintEffects::blurSigma(c.shadow.blur);
        // A sigma of 12.047 gives ceil(36.141) + 1 = 38, so a 350x56 shape needs a 426x132
        // picture, one of the sizes in the blur test above.
        const qreal margin = std::ceil(3 * sigma) + 1;
        const QSizeF shape = c.rect.size() + QSizeF(2 * c.shadow.spread, 2 * c.shadow.spread);
        QImage picture(((shape + QSizeF(2 * margin, 2 * margin)) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // Set before the painter is made, so that the shape is drawn in logical units on the
        // larger picture.
        picture.setDevicePixelRatio(c.dpr);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(c.shadow.color);
            // The radius grows with the spread, which keeps the corners concentric with the
            // card's: 24 with a spread of 1.5 becomes 25.5.
            const qreal radius = c.radius + c.shadow.spread;
            p.drawRoundedRect(QRectF(QPointF(margin, margin), shape), radius, radius);
        }
        // The blur counts in real pixels, so the sigma grows with the pixel ratio.
        picture = Reference::blurred(picture, sigma * c.dpr);
        // Without the ratio on the blurred image, drawImage would lay a picture made for 2 at
        // twice its size.
        picture.setDevicePixelRatio(c.dpr);
        QImage expected = canvas(c);
        {
            QPainter p(&expected);
            place(p, c);
            const QPointF shapeTopLeft = c.rect.topLeft() - QPointF(c.shadow.spread, c.shadow.spread);
            // Takes the margin off again so that the shape, not the picture's edge, lands in
            // place: with a margin of 38 the first case's picture starts at (20, 34) + (0, 10) -
            // (38, 38) = (-18, 6).
            p.drawImage(shapeTopLeft + c.shadow.offset - QPointF(margin, margin), picture);
        }
        EXPECT_TRUE(samePixels(painted, expected))
            << "shadow of " << c.rect.width() << "x" << c.rect.height() << " at " << c.dpr << ", opacity " << c.opacity
            << ", scale " << c.scale << ", turn " << c.turn;
    }
}

// A card's shadow drawn from the short picture stretched lands, to within the blur's rounding,
// what the whole picture does: wide, tall and both, black and in a colour, with a spread, at
// twice the pixels, at a fractional place, translucent, and where it falls back (turned, a
// shape off the pixel grid, one too short to stretch).
TEST(PaintEffects, AStretchedShadowLooksLikeTheWholeOne)
{
    struct Case {
        QRectF rect;
        qreal radius;
        BoxShadow shadow;
        qreal dpr;
        qreal turn = 0;
        qreal opacity = 1;
    };
    // The case at (30.5, 40.25) is fractional only in its place: with a spread of 1.5 the shape is
    // 333x423, still whole pixels. The one 330.5 wide is the shape off the grid.
    const Case cases[] = {
        {{30, 40, 330, 420}, 16, {QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0}, 1},
        {{30, 40, 330, 420}, 16, {QColor(96, 165, 250, 26), QPointF(), 16, 0}, 1},
        {{30, 40, 340, 90}, 16, {QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0}, 1},
        {{30, 40, 60, 420}, 8, {QColor(255, 20, 147, 51), QPointF(2, 8), 6, 2}, 1},
        {{30, 40, 330, 420}, 16, {QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0}, 2},
        {{30.5, 40.25, 330, 420}, 24, {QColor(0, 0, 0, 90), QPointF(0, 12), 32, 1.5}, 1, 0, 0.6},
        {{30, 40, 330.5, 420}, 16, {QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0}, 1},
        {{30, 40, 40, 30}, 12, {QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0}, 1},
        {{30, 40, 330, 420}, 16, {QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0}, 1, 3}};
    // Both pictures share the same canvas, opacity and turn about its middle, so a difference can
    // only come from the shadow call.
    auto paint = [](const Case &c, bool stretched) {
        QImage image((QSizeF(400, 520) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.dpr);
        image.fill(QColor(0, 18, 62));
        QPainter p(&image);
        p.setOpacity(c.opacity);
        p.translate(200, 260);
        p.rotate(c.turn);
        p.translate(-200, -260);
        if (stretched)
            PaintEffects::paintStretchedShadow(p, c.rect, c.radius, c.shadow);
        else
            PaintEffects::paintShadow(p, c.rect, c.radius, c.shadow);
        return image;
    };
    for (const Case &c : cases) {
        TestEnv::resetAll();
        const QImage whole = paint(c, false);
        TestEnv::resetAll();
        const QImage stretched = paint(c, true);
        // The two pictures may differ by at most 2 levels in a channel, since stretching is
        // allowed the blur's rounding but no visible seam.
        EXPECT_LE(largestDifference(whole, stretched), 2)
            << "shadow of " << c.rect.width() << "x" << c.rect.height() << " at " << c.dpr << ", turn " << c.turn;
    }
}
