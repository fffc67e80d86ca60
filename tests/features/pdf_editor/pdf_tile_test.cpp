/*
 * Checks how computePdfTile picks the part of a zoomed page to render: it takes the page box and
 * visible area in box pixels plus a scale, and gives back a rectangle in device pixels with its
 * counterpart in box pixels. An empty result means either that the current tile still serves or
 * that there is nothing to draw, so the tests pass no current tile unless reuse is the question.
 */
#include "features/pdf_editor/pdf_tile.h"

#include <gtest/gtest.h>

#include <QList>

TEST(PdfTileTest, OversizedTileShrinksAboutItsCentreUnderTheCap)
{
    // Zoom 5 at ratio 2 on a 600 x 800 box, all of it visible.
    const auto spec = computePdfTile(std::nullopt, 0, QSizeF(600, 800), QRectF(0, 0, 600, 800), 10);
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->fullWidth, 6000);
    EXPECT_EQ(spec->fullHeight, 8000);
    // The full 6000 x 8000 is 48,000,000 pixels, three times the cap, so both sides shrink by the
    // square root of 3 and are rounded down: 3464 and 4618. Centring then gives x = (6000 - 3464)
    // / 2 = 1268.
    EXPECT_EQ(spec->width, 3464);
    EXPECT_EQ(spec->height, 4618);
    EXPECT_EQ(spec->x, 1268);
    EXPECT_EQ(spec->y, 1691);
    EXPECT_LE(double(spec->width) * spec->height, kPdfTileMaxPixels);
    EXPECT_DOUBLE_EQ(spec->rect.left(), 126.8);
    EXPECT_DOUBLE_EQ(spec->rect.top(), 169.1);
    EXPECT_DOUBLE_EQ(spec->rect.width(), 346.4);
}

TEST(PdfTileTest, MarginIsFifteenPercentOfTheShorterSideAndStaysOnThePage)
{
    struct Case {
        QRectF visible;
        int x, y, w, h;
    } cases[] = {
        // 200 x 100 visible: a margin of 15 on each side, at 4 device pixels a box pixel.
        {QRectF(100, 200, 200, 100), 340, 740, 920, 520},
        // At the top-left corner the margin is cut at the page's edge.
        {QRectF(0, 0, 200, 100), 0, 0, 860, 460},
        // At the bottom-right corner too.
        {QRectF(400, 700, 200, 100), 1540, 2740, 860, 460},
    };
    for (const Case &c : cases) {
        const auto spec = computePdfTile(std::nullopt, 0, QSizeF(600, 800), c.visible, 4);
        ASSERT_TRUE(spec);
        EXPECT_EQ(QList<int>({spec->x, spec->y, spec->width, spec->height}), QList<int>({c.x, c.y, c.w, c.h}))
            << c.visible.x() << "," << c.visible.y();
        EXPECT_EQ(spec->rect, QRectF(c.x / 4.0, c.y / 4.0, c.w / 4.0, c.h / 4.0));
    }
}

TEST(PdfTileTest, MarginIsDroppedBeforeTheTileShrinks)
{
    // Visible 1000 x 1000 at scale 4 is exactly 16,000,000 pixels; the margin would pass the cap.
    const auto spec = computePdfTile(std::nullopt, 0, QSizeF(3000, 3000), QRectF(1000, 1000, 1000, 1000), 4);
    ASSERT_TRUE(spec);
    // A margin of 150 would make the tile 1300 box pixels wide, or 5200 x 5200 device pixels,
    // which is why only the visible square remains.
    EXPECT_EQ(QList<int>({spec->x, spec->y, spec->width, spec->height}), QList<int>({4000, 4000, 4000, 4000}));
}

TEST(PdfTileTest, CurrentTileServesWhileTheScaleHoldsAndItCoversTheView)
{
    const QSizeF box(600, 800);
    const QRectF visible(100, 100, 200, 200);
    // The margin is 30, so this tile spans 70 to 330 on both axes. A pan by 40 moves the right
    // edge of the view to 340 and needs a new tile.
    const auto first = computePdfTile(std::nullopt, 0, box, visible, 4);
    ASSERT_TRUE(first);
    struct Case {
        const char *what;
        QRectF visible;
        double scale;
        bool newTile;
    } cases[] = {
        {"same view", visible, 4, false},
        {"pan by 1 pixel inside the margin", visible.translated(1, 0), 4, false},
        {"scale within half a percent", visible, 4.02, false},
        {"scale beyond half a percent", visible, 4.03, true},
        {"pan past the margin", visible.translated(40, 0), 4, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(computePdfTile(first->rect, 4, box, c.visible, c.scale).has_value(), c.newTile) << c.what;
    // Zoom 2.00 to 2.01 at ratio 1 reuses; 2.02 does not.
    const auto two = computePdfTile(std::nullopt, 0, box, visible, 2);
    EXPECT_FALSE(computePdfTile(two->rect, 2, box, visible, 2.01));
    EXPECT_TRUE(computePdfTile(two->rect, 2, box, visible, 2.02));
}

TEST(PdfTileTest, NothingToDrawGivesNoTile)
{
    EXPECT_FALSE(computePdfTile(std::nullopt, 0, QSizeF(0, 800), QRectF(0, 0, 10, 10), 2));
    // The whole page would be 0.6 x 0.8 device pixels here, less than one pixel either way.
    EXPECT_FALSE(computePdfTile(std::nullopt, 0, QSizeF(600, 800), QRectF(0, 0, 10, 10), 0.001));
    EXPECT_FALSE(computePdfTile(std::nullopt, 0, QSizeF(600, 800), QRectF(700, 900, 10, 10), 2));
}
