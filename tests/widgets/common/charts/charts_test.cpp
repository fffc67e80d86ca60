// The chart widgets as a learner sees them: value labels always or on hover, faded bars,
// the reading order, the slice under the pointer standing out and named in the centre, both
// palettes, and a change that runs from the old values to the new.
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/chart_legend.h"
#include "widgets/common/charts/line_chart.h"
#include "widgets/common/charts/radar_chart.h"
#include "widgets/common/charts/ring_chart.h"

#include "support/paint_recorder.h"
#include "support/test_env.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The default hovered of -1 means nothing is under the pointer. The paint functions take the hover
// from here, so a test can show a hovered chart without a widget or a mouse event. The fixed
// 10-pixel font keeps text sizes from following the platform's default.
ChartPaint context(Qt::LayoutDirection direction = Qt::LeftToRight, int hovered = -1)
{
    ChartPaint c;
    c.direction = direction;
    c.hovered = hovered;
    c.font.setPixelSize(10);
    return c;
}

// Paints on a recorder instead of a bitmap and returns the texts run together without a separator,
// so one string comparison checks which texts appeared, in what order, and that nothing extra did.
QString paintedTexts(const std::function<void(QPainter &)> &paint)
{
    PaintRecorder recorder;
    QPainter p(&recorder);
    paint(p);
    p.end();
    return recorder.texts();
}

QImage painted(QSize size, const std::function<void(QPainter &)> &paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from full transparency lets the tests read an
    // alpha of 0 as nothing painted there.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p);
    p.end();
    return image;
}

// On the scale from 0 to 60, the bar of 30 reaches half the plot's height, 45 three quarters and
// 15 one quarter. Tests that sample pixels or rows count on these proportions.
BarChartSpec weekBars()
{
    BarChartSpec spec;
    spec.labels = {"Mo", "Tu", "We"};
    spec.series = {BarSeries{"focus", {30, 45, 15}, QColor(0xFF818CF8), {}, {}}};
    spec.scale = ChartScale::stepped(0, 60, 30);
    spec.valueText = [](double v) { return QStringLiteral("%1m").arg(v); };
    return spec;
}

} // namespace

TEST(ChartsTest, BarLabelsShowAlwaysOrForTheHoveredBarInReadingOrder)
{
    BarChartSpec spec = weekBars();
    const QRectF area(0, 0, 300, 160);
    spec.valueLabels = BarChartSpec::ValueLabels::always;
    EXPECT_EQ(paintedTexts([&](QPainter &p) { BarChart::paint(p, area, spec, context()); }), QStringLiteral("30m45m15mMoTuWe"));
    spec.valueLabels = BarChartSpec::ValueLabels::onHover;
    EXPECT_EQ(paintedTexts([&](QPainter &p) { BarChart::paint(p, area, spec, context()); }), QStringLiteral("MoTuWe"));
    EXPECT_EQ(paintedTexts([&](QPainter &p) { BarChart::paint(p, area, spec, context(Qt::LeftToRight, 1)); }), QStringLiteral("45mMoTuWe"));
    // The second bar is still hovered here, yet no value appears: this mode outranks the hover.
    spec.valueLabels = BarChartSpec::ValueLabels::none;
    EXPECT_EQ(paintedTexts([&](QPainter &p) { BarChart::paint(p, area, spec, context(Qt::LeftToRight, 1)); }), QStringLiteral("MoTuWe"));

    // Right to left, Monday stands at the right.
    spec.valueLabels = BarChartSpec::ValueLabels::none;
    const auto labelSpan = [&](Qt::LayoutDirection d, const QString &only) {
        // Blanks the other labels instead of removing them, so the chart keeps its three places
        // while textSpan covers just the one label asked for. Each place takes about 100 of the
        // 300 pixels, hence the limits of 100 and 200 below.
        BarChartSpec one = spec;
        for (QString &l : one.labels)
            l = l == only ? l : QString();
        PaintRecorder recorder;
        QPainter p(&recorder);
        BarChart::paint(p, area, one, context(d));
        p.end();
        return recorder.textSpan();
    };
    EXPECT_LT(labelSpan(Qt::LeftToRight, "Mo").center().x(), 100);
    EXPECT_GT(labelSpan(Qt::RightToLeft, "Mo").center().x(), 200);
}

TEST(ChartsTest, ABarsOwnOpacityFadesItAlone)
{
    BarChartSpec spec = weekBars();
    spec.labels.clear();
    spec.grid = false;
    spec.valueLabels = BarChartSpec::ValueLabels::none;
    // Two opacities for three bars: the third has no entry and must fall back to full opacity.
    spec.series[0].opacities = {1.0, 0.25};
    const QImage image = painted(QSize(300, 120), [&](QPainter &p) { BarChart::paint(p, QRectF(0, 0, 300, 120), spec, context()); });
    // Row 115 is near the foot of the 120-pixel image, low enough to cross even the bar of 15, and
    // columns 50, 150 and 250 are the middles of the three places. An opacity of 0.25 gives 0.25 ×
    // 255 = 63.75, hence 64 with a small tolerance.
    const int y = 115;
    const int first = qAlpha(image.pixel(50, y));
    const int second = qAlpha(image.pixel(150, y));
    const int third = qAlpha(image.pixel(250, y));
    EXPECT_EQ(first, 255);
    EXPECT_NEAR(second, 64, 2);
    EXPECT_EQ(third, 255) << "a bar without its own opacity is whole";
}

TEST(ChartsTest, TheSliceUnderThePointerStandsOutAndTheCentreNamesIt)
{
    RingChart ring;
    ring.resize(200, 200);
    // Set before the spec, so no running change is in play while the hover checks run.
    ring.setChangeDuration(0);
    RingChartSpec spec;
    // Slices run clockwise from the top in proportion to their values: 30 of 40 covers 0 to 270
    // degrees, and 10 of 40 the remaining upper left quarter.
    spec.slices = {{30, QColor(0xFF4ADE80), "Known"}, {10, QColor(0xFFEF4444), "Unknown"}};
    spec.centreText = "40";
    spec.centreShowsHovered = true;
    ring.setSpec(spec);
    std::vector<int> seen;
    QObject::connect(&ring, &ChartView::hoveredChanged, [&](int i) { seen.push_back(i); });

    // Seen from the centre at (100, 100), this point is 60 right and 30 up, about 63 degrees
    // clockwise from the top, so in the first slice. The next is 60 left and 40 up, about 304
    // degrees, in the second.
    ring.hoverAt(QPointF(160, 70));
    EXPECT_EQ(ring.hoveredIndex(), 0);
    ring.hoverAt(QPointF(40, 60));
    EXPECT_EQ(ring.hoveredIndex(), 1);
    ring.hoverAt(QPointF(100, 100));
    EXPECT_EQ(ring.hoveredIndex(), -1) << "the hole";
    EXPECT_EQ(seen, (std::vector<int>{0, 1, -1}));

    const QRectF area(0, 0, 200, 200);
    EXPECT_EQ(paintedTexts([&](QPainter &p) { RingChart::paint(p, area, spec, context()); }), QStringLiteral("40"));
    // The static paint takes its hover from the context, not from the widget above. Hovering index
    // 1 replaces the centre's 40 by the slice's share and name: 10 / 40 = 25%.
    EXPECT_EQ(paintedTexts([&](QPainter &p) { RingChart::paint(p, area, spec, context(Qt::LeftToRight, 1)); }), QStringLiteral("25%Unknown"));

    // The hovered slice reaches further out than the others.
    const QImage still = painted(QSize(200, 200), [&](QPainter &p) { RingChart::paint(p, area, spec, context()); });
    const QImage hovered = painted(QSize(200, 200), [&](QPainter &p) { RingChart::paint(p, area, spec, context(Qt::LeftToRight, 0)); });
    const RingChart::Layout l = RingChart::layoutOf(area, spec);
    // layoutOf is given no hover, so outer is the radius at rest. A point 3 pixels past it at 45
    // degrees, within the first slice's span, is empty at rest and covered once that slice is
    // hovered.
    const QPoint beyond = ChartGeometry::polar(l.centre, l.outer + 3, 45).toPoint();
    EXPECT_EQ(qAlpha(still.pixel(beyond)), 0);
    EXPECT_GT(qAlpha(hovered.pixel(beyond)), 200);

    ring.setInteractive(false);
    // The same point gave index 0 above, so the -1 comes from switching interaction off, not from
    // missing the ring.
    ring.hoverAt(QPointF(160, 70));
    EXPECT_EQ(ring.hoveredIndex(), -1);
}

TEST(ChartsTest, AProgressRingFillsItsShareOverTheTrack)
{
    RingChartSpec spec;
    // Against the total of 100, the single slice fills 25 / 100 × 360 = 90 degrees instead of the
    // full circle.
    spec.slices = {{25, QColor(0xFF4ADE80), {}}};
    spec.total = 100;
    spec.hoverGrow = 0;
    const QRectF area(0, 0, 100, 100);
    ChartPaint c = context();
    c.palette.track = QColor(0, 0, 255);
    const QImage image = painted(QSize(100, 100), [&](QPainter &p) { RingChart::paint(p, area, spec, c); });
    const RingChart::Layout l = RingChart::layoutOf(area, spec);
    // Halfway between the two radii, the samples keep clear of the band's edges. 45 degrees lies
    // inside the filled quarter, 180 well outside it.
    const double mid = (l.outer + l.inner) / 2;
    EXPECT_EQ(QColor(image.pixel(ChartGeometry::polar(l.centre, mid, 45).toPoint())).green(), 0xDE) << "the first quarter filled";
    EXPECT_EQ(QColor(image.pixel(ChartGeometry::polar(l.centre, mid, 180).toPoint())).blue(), 255) << "the rest is the track";
}

TEST(ChartsTest, TheLineChartLabelsItsPointsAndASparklineDrawsNoFrame)
{
    LineChartSpec spec;
    // Five labels are set, but the longest series decides how many appear: five while "avg" is
    // there, two once only "you" with its two points is left.
    spec.xLabels = {"P1", "P2", "P3", "P4", "P5"};
    spec.series = {LineSeries{"you", {10, 20}, QColor(0xFFA78BFA), 2, 3, 0.1, {}, false},
                   LineSeries{"avg", {20, 10, 15, 20, 25}, QColor(0xFF4ADE80), 1, 0, 0, {4, 4}, false}};
    spec.scale = ChartScale::stepped(0, 50, 25);
    spec.touch = false;
    EXPECT_EQ(paintedTexts([&](QPainter &p) { LineChart::paint(p, QRectF(0, 0, 300, 150), spec, context()); }), QStringLiteral("P1P2P3P4P5"));
    spec.series.removeLast();
    EXPECT_EQ(paintedTexts([&](QPainter &p) { LineChart::paint(p, QRectF(0, 0, 300, 150), spec, context()); }), QStringLiteral("P1P2"))
        << "labels only under the points there are";

    const LineChartSpec spark = LineChartSpec::sparkline({1, 4, 2, 8}, QColor(Qt::white));
    EXPECT_TRUE(paintedTexts([&](QPainter &p) { LineChart::paint(p, QRectF(0, 0, 80, 24), spark, context(Qt::LeftToRight, 2)); }).isEmpty());
    LineChart chart;
    chart.resize(80, 24);
    chart.setSpec(spark);
    // This is the middle of the chart, so the -1 does not come from pointing beside it.
    chart.hoverAt(QPointF(40, 12));
    EXPECT_EQ(chart.hoveredIndex(), -1) << "a sparkline takes no touch";
}

TEST(ChartsTest, LineScaleLabelsTouchTextsAndCrowdedPointLabels)
{
    LineChartSpec spec;
    spec.series = {LineSeries{"count", {1, 2, 3, 4}, QColor(0xFF10B981), 2, 0, 0, {}, true}};
    spec.scale = ChartScale::stepped(0, 4, 2);
    spec.scaleLabels = true;
    // The scale steps through 0, 2 and 4. The text for 4 is empty, so the expected string ends at
    // 2x.
    spec.scaleText = [](double v) { return v >= 4 ? QString() : QStringLiteral("%1x").arg(v); };
    spec.touch = false;
    const QRectF area(0, 0, 300, 120);
    EXPECT_EQ(paintedTexts([&](QPainter &p) { LineChart::paint(p, area, spec, context()); }), QStringLiteral("0x2x"))
        << "an empty label shows nothing";
    // The labels stand at the reading start, beside the plot, not over it.
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(d));
        PaintRecorder recorder;
        QPainter p(&recorder);
        LineChart::paint(p, area, spec, context(d));
        p.end();
        // Uses the same area, spec, font and direction as the paint call; with other arguments the
        // edge compared below could differ from the painted one.
        const QRectF plot = LineChart::plotRect(area, spec, context().font, d);
        if (d == Qt::LeftToRight)
            EXPECT_LE(recorder.textSpan().right(), plot.left());
        else
            EXPECT_GE(recorder.textSpan().left(), plot.right());
        EXPECT_GE(recorder.textSpan().top(), area.top()) << "the top label stays inside";
    }

    // The touched point's own text, else each series' value there.
    spec.touch = true;
    // Index 2 is the third point, whose value is 3. That bare value shows until a touchText is
    // set, whose result then takes its place.
    EXPECT_EQ(paintedTexts([&](QPainter &p) { LineChart::paint(p, area, spec, context(Qt::LeftToRight, 2)); }), QStringLiteral("0x2x3"));
    spec.touchText = [](int i) { return QStringLiteral("day %1").arg(i); };
    EXPECT_EQ(LineChart::touchTextOf(spec, 2), QStringLiteral("day 2"));
    EXPECT_EQ(paintedTexts([&](QPainter &p) { LineChart::paint(p, area, spec, context(Qt::LeftToRight, 2)); }), QStringLiteral("0x2xday 2"));

    // Labels under points too close together: the later ones stay, one running into them goes.
    LineChartSpec days;
    // The parentheses make 30 points of value 1; braces would make a list of two values, 30 and 1.
    days.series = {LineSeries{"count", QList<double>(30, 1), QColor(), 2, 0, 0, {}, false}};
    days.xLabels = QStringList(30, QString());
    days.xLabels[0] = "AAAA";
    days.xLabels[28] = "BBBB";
    days.xLabels[29] = "CCCC";
    days.touch = false;
    // On 200 pixels, 30 points stand about 7 pixels apart, so BBBB and CCCC under neighbouring
    // points collide, while AAAA is far off at the other end. On 1800 pixels the step is about 60
    // and all three fit.
    EXPECT_EQ(paintedTexts([&](QPainter &p) { LineChart::paint(p, QRectF(0, 0, 200, 80), days, context()); }), QStringLiteral("AAAACCCC"));
    EXPECT_EQ(paintedTexts([&](QPainter &p) { LineChart::paint(p, QRectF(0, 0, 1800, 80), days, context()); }), QStringLiteral("AAAABBBBCCCC"));
}

TEST(ChartsTest, ALineFillFadesTowardsTheBaselineWhenAskedTo)
{
    LineChartSpec spec;
    // Both values equal the scale's top, so the fill spans the plot from its upper edge to the
    // baseline and both sampled rows, 10 and 95, lie inside it.
    spec.series = {LineSeries{"count", {4, 4}, QColor(0, 0, 255), 1, 0, 1, {}, false}};
    spec.scale = ChartScale::stepped(0, 4, 0);
    spec.touch = false;
    const QRectF area(0, 0, 100, 100);
    // Holds spec by reference, so the second call paints with the changed base opacity.
    const auto alphas = [&] {
        const QImage image = painted(QSize(100, 100), [&](QPainter &p) { LineChart::paint(p, area, spec, context()); });
        return std::pair(qAlpha(image.pixel(50, 10)), qAlpha(image.pixel(50, 95)));
    };
    const auto [evenTop, evenBase] = alphas();
    EXPECT_EQ(evenTop, evenBase);
    spec.series[0].fillOpacityAtBase = 0;
    const auto [top, base] = alphas();
    EXPECT_GT(top, 200);
    EXPECT_LT(base, 20);
}

TEST(ChartsTest, TheRadarTitlesItsAxesAndScalesToItsLargestValue)
{
    RadarChartSpec spec;
    spec.axes = {"Day", "Night", "Bold Top", "Bold Bottom", "Image Top", "Image Bottom"};
    spec.sets = {RadarDataSet{"you", {0.7, 0.3, 0, 0, 0, 0}, QColor(0xFF818CF8), 2, 0.2}};
    EXPECT_EQ(paintedTexts([&](QPainter &p) { RadarChart::paint(p, QRectF(0, 0, 300, 240), spec, context()); }),
              QStringLiteral("DayNightBold TopBold BottomImage TopImage Bottom"));
    EXPECT_DOUBLE_EQ(RadarChart::maxOf(spec), 0.7);
    // Without a max, the largest value in the sets is the chart's outer limit; a max that is set
    // replaces it, even when no value reaches it.
    spec.max = 1;
    EXPECT_DOUBLE_EQ(RadarChart::maxOf(spec), 1);
    // The first value reaches up the first spoke, in either direction.
    const QImage image = painted(QSize(300, 240), [&](QPainter &p) { RadarChart::paint(p, QRectF(0, 0, 300, 240), spec, context()); });
    const double radius = RadarChart::radiusIn(QRectF(0, 0, 300, 240), spec, context().font);
    // With max 1, the value 0.7 reaches 70% of the radius above the centre at (150, 120). The
    // sample at 0.35 is halfway there; y grows downwards, hence the minus.
    const QPoint inside(150, int(120 - radius * 0.35));
    EXPECT_GT(qAlpha(image.pixel(inside)), 0);
}

TEST(ChartsTest, BothPalettesAndAFixedOneColourTheFrame)
{
    EXPECT_NE(ChartPalette::of(true).text, ChartPalette::of(false).text);
    EXPECT_EQ(ChartPalette::of(false).seriesColor(0), QColor(0xFF818CF8));
    // Index 9 landing on the colour of index 1 means the colours repeat with a period that divides
    // 8.
    EXPECT_EQ(ChartPalette::of(false).seriesColor(9), ChartPalette::of(false).seriesColor(1)) << "colours come round again";
    EXPECT_EQ(ChartPalette::of(true).seriesColor(3, QColor(Qt::red)), QColor(Qt::red)) << "the caller's colour wins";
    BarChart chart;
    ChartPalette fixed = ChartPalette::dark();
    fixed.text = QColor(1, 2, 3);
    chart.setChartPalette(fixed);
    EXPECT_EQ(chart.chartPalette().text, QColor(1, 2, 3));
    // A fixed palette holds until nullopt takes it away.
    chart.setChartPalette(std::nullopt);
    EXPECT_EQ(chart.chartPalette().text, ChartPalette::dark().text) << "the default look";
}

TEST(ChartsTest, AChangeRunsFromTheDrawnValuesToTheNewOnes)
{
    BarChart chart;
    chart.resize(300, 160);
    chart.show();
    BarChartSpec spec = weekBars();
    spec.valueLabels = BarChartSpec::ValueLabels::none;
    // The order matters: the first spec goes in without a duration, so the bars stand at 30, 45
    // and 15 at once. Only the step to 60 gets ten seconds, of which the 50 ms pumped are a tiny
    // part.
    chart.setChangeDuration(0);
    chart.setSpec(spec);
    spec.series[0].values = {60, 60, 60};
    chart.setChangeDuration(10'000);
    chart.setSpec(spec);
    TestEnv::pump(50);
    const QImage early = chart.grab().toImage();
    // Early in the change the first bar stands near its old 30, far below the new 60.
    const QRectF plot = BarChart::plotRect(QRectF(chart.rect()), spec, QFont(), Qt::LeftToRight);
    // A fifth of the way down the plot is the level of 48 on the scale: above a bar of 30, below
    // the top of a bar of 60, and between the steps at 30 and 60.
    const int high = int(plot.top() + plot.height() * 0.2);
    EXPECT_EQ(qAlpha(early.pixel(50, high)), 0);
    // Setting the same spec again without a duration brings the bars to 60 at once instead of
    // waiting out the ten seconds.
    chart.setChangeDuration(0);
    chart.setSpec(spec);
    TestEnv::pump(20);
    EXPECT_GT(qAlpha(chart.grab().toImage().pixel(50, high)), 0);
}

TEST(ChartsTest, TheLegendListsItsEntriesInReadingOrder)
{
    ChartLegend legend;
    const QColor you(0xFF818CF8);
    const QColor average(0xFFEF4444);
    legend.setEntries({{you, "You"}, {average, "Average"}});
    legend.resize(300, legend.sizeHint().height());
    PaintRecorder recorder;
    legend.render(&recorder);
    EXPECT_EQ(recorder.texts(), QStringLiteral("YouAverage"));

    // Where each entry's dot stands along the middle line.
    const auto dotsAt = [&](Qt::LayoutDirection d) {
        legend.setLayoutDirection(d);
        QImage image(legend.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        legend.render(&image);
        // -1 stands for a colour not found. The scan goes from left to right in both directions of
        // reading and keeps the first exact match, so each result is the left edge of a dot.
        int youX = -1, averageX = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, image.height() / 2);
            if (c == you && youX < 0)
                youX = x;
            if (c == average && averageX < 0)
                averageX = x;
        }
        return std::pair(youX, averageX);
    };
    const auto [ltrYou, ltrAverage] = dotsAt(Qt::LeftToRight);
    ASSERT_GE(ltrYou, 0);
    ASSERT_GE(ltrAverage, 0);
    EXPECT_LT(ltrYou, ltrAverage);
    const auto [rtlYou, rtlAverage] = dotsAt(Qt::RightToLeft);
    EXPECT_GT(rtlYou, rtlAverage);
    // Both positions are left edges, so the dot's width has to be added: a dot starting at 20
    // mirrors to one starting at 272, and 20 + 272 + 8 = 300.
    EXPECT_NEAR(ltrYou + rtlYou + 8, 300, 3) << "mirrored about the middle (a dot is 8 wide)";
}
