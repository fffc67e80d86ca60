#include "widgets/login/animated_painters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <gtest/gtest.h>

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

TEST(PainterArea, AnUnchangedPainterSchedulesNoRepaint)
{
    int paints = 0;
    struct Counting : PainterArea<SingleGraphPainter> {
        int *count;
        explicit Counting(int *c) : count(c) {}
        bool event(QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*count;
            return PainterArea::event(e);
        }
    } area(&paints);
    area.resize(180, 35);
    area.show();
    QCoreApplication::processEvents();
    area.setPainter(SingleGraphPainter(0.5, kMath, kGreen, 1));
    QCoreApplication::processEvents();
    const int afterFirst = paints;
    EXPECT_GT(afterFirst, 0);
    area.setPainter(SingleGraphPainter(0.5, kMath, kGreen, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, afterFirst);
    area.setPainter(SingleGraphPainter(0.6, kMath, kGreen, 1));
    QCoreApplication::processEvents();
    EXPECT_GT(paints, afterFirst);
}
