#include "widgets/login/animated_painters.h"

#include "toolkit/paint_effects.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QSet>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const QColor kGreen{0xFF4CAF50};
const QList<BounceData> kMath{{0, 0.2, 1}, {0.2, 0.5, 0.6}, {0.5, 0.85, 0.3}, {0.85, 1, 0.15}};

template <typename Painter>
QImage render(const Painter &painter, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

bool blank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// The hue family of a pixel: which channel leads once the premultiplied alpha is undone.
QColor colourAt(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixelColor(x, y).rgba());
}

} // namespace

TEST(SingleGraphPainter, NothingAtAllIsDrawnBeforeTheGraphStarts)
{
    EXPECT_TRUE(blank(render(SingleGraphPainter(0, kMath, kGreen, 1), {180, 35})));
    EXPECT_TRUE(blank(render(SingleGraphPainter(-0.1, kMath, kGreen, 1), {180, 35})));
}

TEST(SingleGraphPainter, AFinishedGraphShowsTheBallAtTheEndAndTheWholeTrail)
{
    const QImage image = render(SingleGraphPainter(1, kMath, kGreen, 1), {180, 35});
    // Baseline at 0.85 H = 29.75; the ball (radius 4) rests at its right end.
    const QColor ball = colourAt(image, 178, 30);
    EXPECT_GT(ball.alpha(), 200);
    EXPECT_GT(ball.green(), ball.red());
    EXPECT_GT(ball.green(), ball.blue());
    // The first bounce's peak lies 0.75 H above the baseline, half-way along its width.
    EXPECT_GT(alphaAt(image, 18, 3) + alphaAt(image, 18, 4), 60);
    // The last bounce's peak: x = (0.85 + 0.075) W, y = b - 0.15 M.
    EXPECT_GT(alphaAt(image, 166, 25) + alphaAt(image, 166, 26), 60);
    // Nothing floats above the first bounce.
    EXPECT_EQ(alphaAt(image, 18, 0), 0);
}

TEST(SingleGraphPainter, TheBaselineGrowsWithProgressAndTheArrowheadFadesInAtTheEnd)
{
    // Without bounces the ball stays at the start, which leaves the line and the arrow bare.
    const QImage half = render(SingleGraphPainter(0.5, {}, kGreen, 1), {180, 35});
    EXPECT_NEAR(alphaAt(half, 60, 29), 64, 8);
    EXPECT_EQ(alphaAt(half, 120, 29), 0);

    const QImage nearEnd = render(SingleGraphPainter(0.96, {}, kGreen, 1), {180, 35});
    const QImage end = render(SingleGraphPainter(1, {}, kGreen, 1), {180, 35});
    // The arrowhead's upper stroke passes (W - 2, b - 2).
    EXPECT_GT(alphaAt(end, 178, 27), 3 * alphaAt(nearEnd, 178, 27));
    EXPECT_NEAR(alphaAt(end, 178, 27), 64, 24);
    EXPECT_EQ(alphaAt(half, 178, 27), 0);
}

TEST(SingleGraphPainter, JustAfterABounceStartsItsDotIsFaintAndTheBallIsOnItsArc)
{
    const QImage image = render(SingleGraphPainter(0.21, kMath, kGreen, 1), {180, 35});
    // The second bounce begins at x = 36: its dot has alpha round(0.08 x 0.4 x 255) = 8.
    // The ball is at u = 1/30 of that bounce: x = 37.6, y = b - 4 x 0.6 x M x u (1 - u).
    const QColor ball = colourAt(image, 38, 28);
    EXPECT_GT(ball.alpha(), 150);
    EXPECT_GT(ball.green(), ball.red());
    // The dot of the third bounce (x = 90) has not begun.
    EXPECT_EQ(alphaAt(image, 90, 30), 0);
}

TEST(SingleGraphPainter, OnlyANewProgressAsksForARepaint)
{
    const SingleGraphPainter before(0.4, kMath, kGreen, 1);
    EXPECT_FALSE(SingleGraphPainter(0.4, kMath, kGreen, 1).shouldRepaint(before));
    EXPECT_FALSE(SingleGraphPainter(0.4, kMath, kGreen, 1.2).shouldRepaint(before));
    EXPECT_TRUE(SingleGraphPainter(0.41, kMath, kGreen, 1).shouldRepaint(before));
}

TEST(WaveToPiePainter, BeforeTheMorphOnlyWavesAreDrawn)
{
    const QImage image = render(WaveToPiePainter(0, 0, 0, 1), {300, 100});
    // The first wave starts at the centre line, 0.4 W left of the centre.
    const QColor start = colourAt(image, 31, 50);
    EXPECT_GT(start.alpha(), 60);
    EXPECT_GT(start.blue(), start.green());
    // No pie: the centre, between the second and third wave, stays clear.
    EXPECT_LT(alphaAt(image, 150, 50), 8);
}

TEST(WaveToPiePainter, AfterTheMorphOnlyThePieIsDrawnAndItTurnsWithTheRotation)
{
    const QImage still = render(WaveToPiePainter(0, 1, 0, 1), {300, 100});
    // The centre disc is the dark blue of the pie's middle.
    const QColor middle = colourAt(still, 150, 50);
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_LT(middle.red(), 80);
    // Just clockwise of straight up lies the first, violet segment (radius 35).
    const QColor up = colourAt(still, 156, 25);
    EXPECT_GT(up.red(), up.green());
    // The waves are gone.
    EXPECT_EQ(alphaAt(still, 31, 50), 0);

    // Half a turn later the top is in the second, cyan segment.
    const QColor turned = colourAt(render(WaveToPiePainter(0, 1, 0.5, 1), {300, 100}), 156, 25);
    EXPECT_GT(turned.green(), turned.red());
}

TEST(WaveToPiePainter, TheWavesFadeAsThePieGrows)
{
    const QImage early = render(WaveToPiePainter(0, 0.2, 0, 1), {300, 100});
    const QImage late = render(WaveToPiePainter(0, 0.8, 0, 1), {300, 100});
    EXPECT_GT(alphaAt(early, 150, 50), 0);
    // Pie radius 35 m: at m = 0.2 it ends 7 from the centre; at 0.8 it reaches 28.
    EXPECT_LT(alphaAt(early, 150, 30), alphaAt(late, 150, 30));
}

TEST(WaveToPiePainter, AnyOfItsThreeInputsAsksForARepaint)
{
    const WaveToPiePainter before(0.1, 0.2, 0.3, 1);
    EXPECT_FALSE(WaveToPiePainter(0.1, 0.2, 0.3, 1).shouldRepaint(before));
    EXPECT_TRUE(WaveToPiePainter(0.15, 0.2, 0.3, 1).shouldRepaint(before));
    EXPECT_TRUE(WaveToPiePainter(0.1, 0.25, 0.3, 1).shouldRepaint(before));
    EXPECT_TRUE(WaveToPiePainter(0.1, 0.2, 0.35, 1).shouldRepaint(before));
}

TEST(ParticleFlowPainter, NothingIsDrawnUntilTheSourcesAreHalfWayIn)
{
    for (double sources : {0.0, 0.3, 0.49})
        EXPECT_TRUE(blank(render(ParticleFlowPainter(0.25, sources, 1), {300, 160}))) << sources;
}

TEST(ParticleFlowPainter, ParticlesLeaveEachSourceInItsColour)
{
    const QImage image = render(ParticleFlowPainter(0, 1, 1), {300, 160});
    // At phase 0 the first particle of each source sits on it.
    struct Case {
        QPoint at;
        int leadingChannel; // 0 red, 1 green, 2 blue
    } cases[] = {{{60, 35}, 0}, {{240, 35}, 0}, {{60, 125}, 1}, {{240, 125}, 2}};
    for (const Case &c : cases) {
        const QColor colour = colourAt(image, c.at.x(), c.at.y());
        EXPECT_GT(colour.alpha(), 100) << c.at.x() << "," << c.at.y();
        const int channels[] = {colour.red(), colour.green(), colour.blue()};
        EXPECT_EQ(std::max_element(channels, channels + 3) - channels, c.leadingChannel) << c.at.x() << "," << c.at.y();
    }
    // Half-visible sources draw their particles fainter.
    const QImage faint = render(ParticleFlowPainter(0, 0.75, 1), {300, 160});
    EXPECT_LT(alphaAt(faint, 60, 35), alphaAt(image, 60, 35));
}

TEST(ParticleFlowPainter, ThePhaseAndTheSourcesAskForARepaint)
{
    const ParticleFlowPainter before(0.1, 0.6, 1);
    EXPECT_FALSE(ParticleFlowPainter(0.1, 0.6, 1).shouldRepaint(before));
    EXPECT_TRUE(ParticleFlowPainter(0.2, 0.6, 1).shouldRepaint(before));
    EXPECT_TRUE(ParticleFlowPainter(0.1, 0.7, 1).shouldRepaint(before));
}

TEST(PainterLayer, ItsPictureIsWhatThePainterDrawsAndAnUnchangedPainterDrawsNothingAgain)
{
    // Drawn straight onto a canvas with room around the rectangle, as the modules draw.
    auto straight = [](const SingleGraphPainter &painter) {
        QImage image(240, 95, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(30, 30);
        painter.paint(p, QSizeF(180, 35));
        return image;
    };
    auto layered = [](PainterLayer<SingleGraphPainter> &layer) {
        QImage image(240, 95, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(30, 30);
        layer.paint(p);
        return image;
    };
    auto largestGap = [](const QImage &a, const QImage &b) {
        int gap = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                gap = std::max(gap, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
        return gap;
    };

    PainterLayer<SingleGraphPainter> layer(30);
    // Just after its start the ball flies high, its glow above the rectangle.
    const SingleGraphPainter rising(0.08, kMath, kGreen, 1);
    EXPECT_TRUE(layer.setPainter(rising, QSizeF(180, 35)));
    EXPECT_LE(largestGap(layered(layer), straight(rising)), 2) << "the picture keeps what reaches past the rectangle";
    EXPECT_EQ(layer.drawings(), 1);

    const struct {
        const char *name;
        SingleGraphPainter painter;
        QSizeF size;
        bool changes;
    } frames[] = {
        {"the same progress", SingleGraphPainter(0.08, kMath, kGreen, 1), {180, 35}, false},
        {"a new progress", SingleGraphPainter(0.3, kMath, kGreen, 1), {180, 35}, true},
        {"the same progress again", SingleGraphPainter(0.3, kMath, kGreen, 1), {180, 35}, false},
        {"a new size", SingleGraphPainter(0.3, kMath, kGreen, 1.1), {198, 38.5}, true},
    };
    int drawings = 1;
    for (const auto &f : frames) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(layer.setPainter(f.painter, f.size), f.changes);
        const QImage picture = layered(layer);
        drawings += f.changes ? 1 : 0;
        EXPECT_EQ(layer.drawings(), drawings);
        if (f.size == QSizeF(180, 35)) {
            EXPECT_LE(largestGap(picture, straight(f.painter)), 2);
        }
    }
}

namespace {

// A paint device that draws nothing and notes each picture a painting draws, by its key.
class PictureKeys : public QPaintDevice
{
public:
    QList<qint64> keys() const { return m_engine.keys; }
    void clear() { m_engine.keys.clear(); }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 300;
        case PdmHeight:
            return 160;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &pixmap, const QRectF &) override { keys << pixmap.cacheKey(); }
        void drawImage(const QRectF &, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
        {
            keys << image.cacheKey();
        }
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        Type type() const override { return QPaintEngine::User; }
        QList<qint64> keys;
    };
    mutable Engine m_engine;
};

} // namespace

TEST(ParticleFlowPainter, OnceALoopHasRunAFrameBlursNothingAnew)
{
    // One loop of the particles at sixty frames a second.
    PictureKeys device;
    for (int frame = 0; frame < 120; ++frame) {
        QPainter p(&device);
        ParticleFlowPainter(frame / 120.0, 1, 1).paint(p, QSizeF(300, 160));
    }
    const QList<qint64> loop = device.keys();
    const QSet<qint64> made(loop.cbegin(), loop.cend());
    // A frame between those: four sources of five particles, each a small and a large glow.
    for (const double phase : {0.1234, 0.5678, 0.9}) {
        SCOPED_TRACE(phase);
        device.clear();
        {
            QPainter p(&device);
            ParticleFlowPainter(phase, 1, 1).paint(p, QSizeF(300, 160));
        }
        ASSERT_EQ(device.keys().size(), 40);
        for (const qint64 key : device.keys())
            EXPECT_TRUE(made.contains(key)) << "a disc blurred anew";
    }
}

namespace {

// What `draw` paints on a 60 x 60 canvas.
QImage drawnOnCanvas(const std::function<void(QPainter &)> &draw)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// The alpha of `image` under a true Gaussian blur of `sigma`, as a picture.
QImage gaussianAlpha(const QImage &image, double sigma)
{
    const int reach = int(std::ceil(4 * sigma));
    std::vector<double> kernel(2 * reach + 1);
    double sum = 0;
    for (int i = -reach; i <= reach; ++i)
        sum += kernel[i + reach] = std::exp(-i * i / (2 * sigma * sigma));
    const int w = image.width(), h = image.height();
    std::vector<double> across(size_t(w) * h), out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int i = -reach; i <= reach; ++i)
                if (x + i >= 0 && x + i < w)
                    a += kernel[i + reach] * qAlpha(image.pixel(x + i, y));
            across[size_t(y) * w + x] = a / sum;
        }
    QImage blurred(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int i = -reach; i <= reach; ++i)
                if (y + i >= 0 && y + i < h)
                    a += kernel[i + reach] * across[size_t(y + i) * w + x];
            const int alpha = int(std::lround(a / sum));
            blurred.setPixel(x, y, qRgba(alpha, alpha, alpha, alpha));
        }
    return blurred;
}

int largestAlphaGap(const QImage &a, const QImage &b)
{
    int gap = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            gap = std::max(gap, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
    return gap;
}

} // namespace

TEST(ParticleFlowPainter, ADiscDrawnFromItsPictureLooksAsOneBlurredWhereItLies)
{
    const struct {
        QPointF centre;
        double radius;
        QColor color;
        double sigma;
    } cases[] = {
        {{30.5, 30.5}, 3, QColor(0xFFE91E63), 2},
        {{20.5, 35.5}, 6, QColor(233, 30, 99, 77), 6},
        {{30.5, 30.5}, 2.25, QColor(33, 150, 243, 204), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radius);
        const QImage picture =
            drawnOnCanvas([&](QPainter &p) { LoginPaint::blurredDisc(p, c.centre, c.radius, c.color, c.sigma); });
        const QImage disc = drawnOnCanvas([&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.color);
            p.drawEllipse(c.centre, c.radius, c.radius);
        });
        EXPECT_GT(largestAlphaGap(picture, QImage(60, 60, QImage::Format_ARGB32_Premultiplied)), 0);
        // A translucent colour's opacity is laid on after the blur rather than before: a few
        // levels of 255 apart at most.
        EXPECT_LE(largestAlphaGap(picture, PaintEffects::blurred(disc, c.sigma)), 3);
    }
}

TEST(WaveToPiePainter, AWideGlowBlurredSmallLooksAsOneBlurredAtFullSize)
{
    QPainterPath wave(QPointF(5, 30));
    wave.cubicTo(QPointF(20, 5), QPointF(40, 55), QPointF(55, 30));
    for (const double sigma : {2.0, 4.0, 4.4, 6.0}) {
        SCOPED_TRACE(sigma);
        auto stroke = [&](QPainter &p) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(159, 125, 255, 51), 6, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(wave);
        };
        const QImage small =
            drawnOnCanvas([&](QPainter &p) { LoginPaint::blurred(p, wave.boundingRect().adjusted(-3, -3, 3, 3), sigma, stroke); });
        // As close to a true Gaussian as three box blurs at full size come: five levels of 255.
        EXPECT_LE(largestAlphaGap(small, gaussianAlpha(drawnOnCanvas(stroke), sigma)), 5);
    }
}
