// Where the charts put things: scales, bars and their rounded ends, points, ring slices with
// what lies under a point, radar spokes, in both reading directions.
#include "widgets/common/charts/chart_geometry.h"

#include <gtest/gtest.h>

namespace {

// With these sizes four categories get slots of 100, and one unit on a scale from 0 to 100 is 2
// pixels high.
const QRectF kPlot(0, 0, 400, 200);

} // namespace

TEST(ChartGeometryTest, ScalesRoundToReadableSteps)
{
    const ChartScale s = ChartScale::nice(0, 87);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 100);
    EXPECT_EQ(s.ticks, (QList<double>{0, 25, 50, 75, 100}));
    // Both ends move outwards to a multiple of the step: with a step of 20, -12 becomes -20 and 40
    // stays.
    EXPECT_EQ(ChartScale::nice(-12, 40).ticks, (QList<double>{-20, 0, 20, 40}));
    // The top is kept above the bottom so that a ratio over the range has something to divide by.
    EXPECT_EQ(ChartScale::nice(0, 0).max, 1) << "an empty range";
    EXPECT_DOUBLE_EQ(ChartScale::nice(0.1, 0.73).max, 0.8);
    EXPECT_EQ(ChartScale::stepped(0, 100, 25).ticks, (QList<double>{0, 25, 50, 75, 100}));
    EXPECT_DOUBLE_EQ(ChartScale::stepped(0, 100, 25).ratio(40), 0.4);
}

TEST(ChartGeometryTest, BarsStandOnTheBaselineInReadingOrder)
{
    const ChartScale scale = ChartScale::stepped(0, 100, 50);
    // The slot is 100 wide and the bar takes half of it, centred, so it starts at 25. The value 50
    // is half of the scale: 100 high, with its top at 100.
    const QRectF first = ChartGeometry::barRect(kPlot, 0, 4, 0, 1, 50, scale, 0.5, Qt::LeftToRight);
    EXPECT_EQ(first, QRectF(25, 100, 50, 100));
    const QRectF firstRtl = ChartGeometry::barRect(kPlot, 0, 4, 0, 1, 50, scale, 0.5, Qt::RightToLeft);
    EXPECT_EQ(firstRtl, QRectF(325, 100, 50, 100)) << "the first category at the right";
    // Two series share a slot side by side; the first series stands at the reading start.
    EXPECT_EQ(ChartGeometry::barRect(kPlot, 1, 4, 0, 2, 100, scale, 0.8, Qt::LeftToRight), QRectF(110, 0, 40, 200));
    // From the right, the second slot covers 200 to 300 and its bars 210 to 290. The first series
    // takes the right half, starting at 250.
    EXPECT_EQ(ChartGeometry::barRect(kPlot, 1, 4, 0, 2, 100, scale, 0.8, Qt::RightToLeft).left(), 250);
    // Below zero a bar hangs from the baseline; past the range it stops at the edge.
    const ChartScale signedScale = ChartScale::stepped(-50, 50, 50);
    // Zero lies in the middle of this scale, at y = 100, and -25 is a quarter of the range, so the
    // bar reaches 50 further down.
    EXPECT_EQ(ChartGeometry::barRect(kPlot, 0, 1, 0, 1, -25, signedScale, 1, Qt::LeftToRight), QRectF(0, 100, 400, 50));
    EXPECT_EQ(ChartGeometry::barRect(kPlot, 0, 1, 0, 1, 500, scale, 1, Qt::LeftToRight).top(), 0);
}

TEST(ChartGeometryTest, ABarIsRoundedOnlyAtTheEndAwayFromTheBaseline)
{
    const QRectF bar(0, 0, 40, 100);
    const QPainterPath up = ChartGeometry::roundedBar(bar, 10, false);
    // The corner's arc has its centre at (10, 10). The tested point is about 13.4 away from it,
    // more than the radius of 10, and so outside the shape.
    EXPECT_FALSE(up.contains(QPointF(0.5, 0.5))) << "the top corner is cut";
    EXPECT_TRUE(up.contains(QPointF(0.5, 99.5))) << "the foot is square";
    // The flag turns the bar over for values below zero: the rounded end is then at the bottom.
    const QPainterPath down = ChartGeometry::roundedBar(bar, 10, true);
    EXPECT_TRUE(down.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(down.contains(QPointF(0.5, 99.5)));
    EXPECT_TRUE(ChartGeometry::roundedBar(QRectF(0, 0, 6, 2), 10, false).boundingRect().width() <= 6.01) << "the radius fits the bar";
}

TEST(ChartGeometryTest, PointsRunAlongThePlotFromTheReadingStart)
{
    const ChartScale scale = ChartScale::stepped(0, 100, 25);
    // Five points make four steps of 100, so the first and the last stand on the plot's edges.
    EXPECT_EQ(ChartGeometry::linePoint(kPlot, 0, 5, 50, scale, Qt::LeftToRight), QPointF(0, 100));
    EXPECT_EQ(ChartGeometry::linePoint(kPlot, 4, 5, 100, scale, Qt::LeftToRight), QPointF(400, 0));
    EXPECT_EQ(ChartGeometry::linePoint(kPlot, 0, 5, 0, scale, Qt::RightToLeft), QPointF(400, 200));
    EXPECT_EQ(ChartGeometry::linePoint(kPlot, 0, 1, 0, scale, Qt::LeftToRight).x(), 200) << "a lone point in the middle";
    // 110 is 1.1 steps from the left and 2.9 from the right, which round to 1 and 3.
    EXPECT_EQ(ChartGeometry::nearestIndex(kPlot, 110, 5, Qt::LeftToRight), 1);
    EXPECT_EQ(ChartGeometry::nearestIndex(kPlot, 110, 5, Qt::RightToLeft), 3);
    // A pointer outside the plot is held to the nearest end, while a chart without points answers
    // -1.
    EXPECT_EQ(ChartGeometry::nearestIndex(kPlot, -50, 5, Qt::LeftToRight), 0);
    EXPECT_EQ(ChartGeometry::nearestIndex(kPlot, 10, 0, Qt::LeftToRight), -1);
}

TEST(ChartGeometryTest, SlicesShareTheRingAndThePointerFindsTheOneUnderIt)
{
    // The total is 4, so one part is 90 degrees. The zero keeps its place in the list, so an index
    // still refers to the value it came from.
    const QList<ChartGeometry::SliceAngles> slices = ChartGeometry::sliceAngles({1, 0, 3});
    ASSERT_EQ(slices.size(), 3);
    EXPECT_DOUBLE_EQ(slices.at(0).span, 90);
    EXPECT_DOUBLE_EQ(slices.at(1).span, 0) << "an empty value takes no room";
    EXPECT_DOUBLE_EQ(slices.at(2).start, 90);
    EXPECT_DOUBLE_EQ(slices.at(2).span, 270);

    const QPointF c(100, 100);
    // The point is 30 right of the centre and 40 above it: a distance of 50, between the radii 40
    // and 80, at about 37 degrees clockwise from the top.
    EXPECT_EQ(ChartGeometry::sliceAt(QPointF(130, 60), c, 80, 40, slices), 0) << "upper right: the first quarter";
    EXPECT_EQ(ChartGeometry::sliceAt(QPointF(40, 100), c, 80, 40, slices), 2);
    EXPECT_EQ(ChartGeometry::sliceAt(QPointF(110, 100), c, 80, 40, slices), -1) << "in the hole";
    EXPECT_EQ(ChartGeometry::sliceAt(QPointF(190, 100), c, 80, 40, slices), -1) << "outside";
    EXPECT_EQ(ChartGeometry::sliceAt(QPointF(110, 100), c, 80, 0, slices), 0) << "a pie has no hole";

    // Gaps between slices belong to none; a progress ring fills its share of the total.
    const QList<ChartGeometry::SliceAngles> gapped = ChartGeometry::sliceAngles({1, 1}, 0, 10);
    // Each half is 180 degrees and gives up 10 at its end, so the next slice still starts at 180.
    // The angle 175 tested below falls into that gap.
    EXPECT_DOUBLE_EQ(gapped.at(0).span, 170);
    EXPECT_DOUBLE_EQ(gapped.at(1).start, 180);
    EXPECT_EQ(ChartGeometry::sliceAt(ChartGeometry::polar(c, 60, 175), c, 80, 40, gapped), -1);
    const QList<ChartGeometry::SliceAngles> progress = ChartGeometry::sliceAngles({30}, 0, 0, 120.0);
    // The last argument replaces the sum as the whole: 30 of 120 is a quarter.
    EXPECT_DOUBLE_EQ(progress.at(0).span, 90);
    EXPECT_DOUBLE_EQ(ChartGeometry::sliceAngles({150}, 0, 0, 120.0).at(0).span, 360) << "never past the whole";
    // With a sum of zero there is no share to compute, and the slices stay empty.
    EXPECT_DOUBLE_EQ(ChartGeometry::sliceAngles({0, 0}).at(0).span, 0);
}

TEST(ChartGeometryTest, RadarSpokesStartUpAndTurnWithTheReadingDirection)
{
    const QPointF c(100, 100);
    const QPointF up = ChartGeometry::radarPoint(c, 50, 0, 4, 1, Qt::LeftToRight);
    EXPECT_NEAR(up.x(), 100, 1e-9);
    EXPECT_NEAR(up.y(), 50, 1e-9);
    EXPECT_NEAR(ChartGeometry::radarPoint(c, 50, 1, 4, 1, Qt::LeftToRight).x(), 150, 1e-9) << "clockwise: the second to the right";
    EXPECT_NEAR(ChartGeometry::radarPoint(c, 50, 1, 4, 1, Qt::RightToLeft).x(), 50, 1e-9) << "right to left: to the left";
    // The third of four spokes points straight down, and half of the radius 50 puts it 25 below
    // the centre.
    EXPECT_NEAR(ChartGeometry::radarPoint(c, 50, 2, 4, 0.5, Qt::LeftToRight).y(), 125, 1e-9);
}

TEST(ChartGeometryTest, AChangeRunsFromTheOldValuesAndNewOnesComeFromZero)
{
    // The third value has no old one and starts from 0, so halfway to 8 it is 4.
    EXPECT_EQ(ChartGeometry::between({10, 20}, {20, 40, 8}, 0.5), (QList<double>{15, 30, 4}));
    // The result has the length of the new list, so old values without a successor drop out.
    EXPECT_EQ(ChartGeometry::between({10, 20, 30}, {20}, 1), (QList<double>{20}));
}
