/*
 * Drives a PdfPageImage through base and tile renders with a scripted page source and a fake
 * clock, so debounce limits are checked to the millisecond. The image files numbered requests with
 * the source; a test answers them by index, in an order it picks, with a red value that later
 * tells which result is on screen. Answers reach the image once the event loop is pumped. The
 * source's made and freed counters check that replaced and late pictures are released.
 */
#include "features/pdf_editor/ui/pdf_page_image.h"

#include "fake_page_source.h"
#include "features/pdf_editor/pdf_zoom.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// The page box inside a viewport, as the page area sets it up at zoom 1.
class PdfPageImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewport.resize(600, 800);
        image = new PdfPageImage(&viewport);
        image->setViewport(&viewport);
        image->setTransform(&transform);
        image->setGeometry(0, 0, 600, 800);
        viewport.show();
    }
    void TearDown() override
    {
        // Open requests are answered and delivered while the image still exists. Deleting a null
        // image is harmless, which lets a test delete it earlier and clear the pointer.
        source->answerAll();
        TestEnv::pump();
        delete image;
        TestEnv::pump();
    }
    // Zooms about the top-left corner, as the page area moves the page widget.
    void zoom(double s)
    {
        // The box size stays at 600x800, so zooming does not count as a resize of the base
        // picture. Just the transform and the widget's geometry change.
        transform.setMatrix(QTransform(s, 0, 0, s, 0, 0));
        image->setGeometry(0, 0, int(600 * s), int(800 * s));
    }
    QRgb shown(QPoint at)
    {
        return image->grab().toImage().pixel(at);
    }

    FakeClock clock;
    QWidget viewport;
    PdfZoomTransform transform;
    std::shared_ptr<FakePageSource> source = std::make_shared<FakePageSource>(3);
    PdfPageImage *image = nullptr;
};

} // namespace

TEST_F(PdfPageImageTest, BaseRendersAtTheBoxAndAResizeRedrawsAfterTheDebounce)
{
    image->setPage(source, 2);
    image->setBoxSize(QSizeF(600, 800));
    // The first size renders without a wait, as the clock has not moved yet. Pages count from 1 in
    // the image and from 0 in the request, so page 2 arrives as 1. An empty region means the whole
    // page.
    ASSERT_EQ(source->requests().size(), 1u);
    EXPECT_EQ(source->requests()[0].page, 1);
    EXPECT_EQ(source->requests()[0].fullSize, QSize(600, 800));
    EXPECT_TRUE(source->requests()[0].region.isEmpty());
    source->answer(0, 60);
    TestEnv::pump();
    EXPECT_EQ(image->baseImage().size(), QSize(600, 800));

    image->setBoxSize(QSizeF(601, 800));
    // One millisecond short of the delay there must be no second request; the next single step
    // brings it.
    clock.advance(PdfPageImage::kBaseDelayMs - 1);
    EXPECT_EQ(source->requests().size(), 1u) << "the old picture stays, stretched, meanwhile";
    EXPECT_EQ(image->baseImage().size(), QSize(600, 800));
    clock.advance(1);
    ASSERT_EQ(source->requests().size(), 2u);
    EXPECT_EQ(source->requests()[1].fullSize, QSize(601, 800));
    source->answer(1, 61);
    TestEnv::pump();
    EXPECT_EQ(image->baseImage().size(), QSize(601, 800));
    EXPECT_EQ(source->counts().freed, 1) << "the replaced picture is released";
}

TEST_F(PdfPageImageTest, LateResultsNeverShowAndEveryImageIsFreedOnce)
{
    image->setPage(source, 1);
    image->setBoxSize(QSizeF(600, 800));
    // A second size while the first render runs waits for the debounce, then supersedes it.
    image->setBoxSize(QSizeF(590, 790));
    clock.advance(PdfPageImage::kBaseDelayMs);
    ASSERT_EQ(source->requests().size(), 2u);
    EXPECT_TRUE(source->requests()[0].token.isCancelled());
    // The newer request is answered first and the cancelled one after it, so a result wrongly
    // accepted late would turn the red value from 40 to 200.
    source->answer(1, 40);
    TestEnv::pump();
    source->answer(0, 200);
    TestEnv::pump();
    EXPECT_EQ(image->baseImage().size(), QSize(590, 790));
    EXPECT_EQ(qRed(image->baseImage().pixel(0, 0)), 40) << "the late result of the first render shows";
    EXPECT_EQ(source->counts().made, 2);
    EXPECT_EQ(source->counts().freed, 1) << "the late result is released at once";

    // Turning the page cancels the old page's renders; their late results never show.
    zoom(2);
    clock.advance(PdfPageImage::kTileDelayMs);
    ASSERT_EQ(source->requests().size(), 3u);
    EXPECT_FALSE(source->requests()[2].region.isEmpty());
    image->setPage(source, 3);
    EXPECT_TRUE(source->requests()[2].token.isCancelled());
    ASSERT_EQ(source->requests().size(), 4u) << "the new page renders at once";
    EXPECT_EQ(source->requests()[3].page, 2);
    source->answer(2, 90);
    TestEnv::pump();
    EXPECT_FALSE(image->hasTile());
    EXPECT_TRUE(image->baseImage().isNull()) << "the old page's picture went with it";
    source->answer(3, 30);
    TestEnv::pump();
    EXPECT_EQ(qRed(image->baseImage().pixel(0, 0)), 30);
    // Four answers made four pictures. The late 200, the old page's 40 and its late tile 90 are
    // freed, which leaves the 30 on screen as the one still held.
    EXPECT_EQ(source->counts().made, 4);
    EXPECT_EQ(source->counts().freed, 3);

    delete image;
    // TearDown deletes the image too, so the pointer must be cleared here.
    image = nullptr;
    EXPECT_EQ(source->counts().freed, 4) << "closing the page releases what it showed";
}

TEST_F(PdfPageImageTest, TileAppearsAboveZoomOneOhFiveAndCoversTheVisiblePart)
{
    image->setPage(source, 1);
    image->setBoxSize(QSizeF(600, 800));
    source->answer(0);
    // At exactly 1.05 no tile is due; the limit itself is excluded.
    zoom(1.05);
    clock.advance(PdfPageImage::kTileDelayMs);
    EXPECT_EQ(source->requests().size(), 1u);
    zoom(1.06);
    clock.advance(PdfPageImage::kTileDelayMs - 1);
    EXPECT_EQ(source->requests().size(), 1u);
    clock.advance(1);
    ASSERT_EQ(source->requests().size(), 2u);
    const FakePageSource::Request tile = source->requests()[1];
    // The tile is cut from the page at its zoomed size: 600 * 1.06 = 636 by 800 * 1.06 = 848.
    EXPECT_EQ(tile.fullSize, QSize(636, 848));
    // The viewport shows the box's first 600 / 1.06 pixels; the tile adds its margin inside the page.
    EXPECT_EQ(tile.region.topLeft(), QPoint(0, 0));
    EXPECT_GT(tile.region.width(), 600);
    source->answer(1, 10);
    TestEnv::pump();
    ASSERT_TRUE(image->hasTile());
    EXPECT_EQ(image->tileImageSize(), tile.region.size());
    EXPECT_EQ(qRed(shown(QPoint(5, 5))), 10) << "the tile is drawn over the base";

    // A one-pixel pan inside the margin renders nothing new; zooming back drops the tile.
    image->move(-1, 0);
    // The region starts at 0 and is at least 601 wide, so the columns 1 to 600 now in view are
    // still inside it.
    transform.setMatrix(QTransform(1.06, 0, 0, 1.06, -1, 0));
    clock.advance(PdfPageImage::kTileDelayMs);
    EXPECT_EQ(source->requests().size(), 2u);
    zoom(1);
    clock.advance(PdfPageImage::kTileDelayMs);
    EXPECT_FALSE(image->hasTile());
    // The freed picture is the tile; the base stays.
    EXPECT_EQ(source->counts().freed, 1);
}

TEST_F(PdfPageImageTest, FailedRenderKeepsThePreviousPicture)
{
    DiagCapture diag;
    image->setPage(source, 1);
    image->setBoxSize(QSizeF(600, 800));
    source->answer(0, 70);
    TestEnv::pump();
    image->setBoxSize(QSizeF(500, 700));
    clock.advance(PdfPageImage::kBaseDelayMs);
    // The third argument makes the answer a failure. The base must keep the red value 70 of the
    // first render, although the box has changed size since.
    source->answer(1, 0, true);
    TestEnv::pump();
    EXPECT_EQ(qRed(image->baseImage().pixel(0, 0)), 70);
    EXPECT_TRUE(diag.contains(QStringLiteral("[PdfPageImage] page 1 render failed: scripted failure")));
    EXPECT_TRUE(diag.contains(QStringLiteral("[PdfPageImage] p1 base 500x700")));

    // A page outside the document asks for nothing and stays white.
    image->setPage(source, 9);
    // The document has 3 pages. The count stays at the two earlier requests, and the white pixel
    // shows that the picture with red 70 went away with its page.
    EXPECT_EQ(source->requests().size(), 2u);
    EXPECT_EQ(shown(QPoint(10, 10)), qRgb(255, 255, 255));
}
