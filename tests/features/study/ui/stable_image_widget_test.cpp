/*
 * Checks how a picture is measured, loaded, cached and laid out by StableImageWidget, and how the
 * full-screen viewer zooms and closes. Small helpers make real PNG bytes in memory and loaders
 * that count their calls, so no file or network is needed. The size cache and Qt's pixmap cache
 * are shared by the whole process, so the tests that need a cold one clear it first.
 */
#include "features/study/ui/stable_image_widget.h"

#include "features/study/ui/dialog_image_utils.h"
#include "features/study/ui/study_screens_fixture.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QCoroTimer>
#include <QPixmapCache>

#include <chrono>

#include <gtest/gtest.h>

namespace {

// Encodes a plain picture of the given pixel size, so the code under test has a real PNG to read
// its size from.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Makes a loader that gives these bytes, or nullopt to play a failed load. When calls is given, it
// must outlive the loader.
StableImageWidget::Loader giving(std::optional<QByteArray> bytes, int *calls = nullptr)
{
    // A coroutine lambda reads its captures from the lambda object, so that object has to stay
    // alive until the task ends.
    return [bytes, calls]() -> QCoro::Task<std::optional<QByteArray>> {
        if (calls)
            ++*calls;
        // Suspending, even for 1 ms, makes the answer come after the widget's constructor has
        // returned, which lets a test see the loading phase.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return bytes;
    };
}

} // namespace

TEST(StableImageWidget, ABoxOf300By250BoundsAndDrawsEachShape)
{
    // The bound is the box kept for the picture and drawn is the picture inside it. 1000x100
    // scales by 0.3 to 300x30, but the bound is held at 40 high; 100x1000 scales to 25x250 and is
    // held at 40 wide.
    struct Case {
        QSize pixels;
        QSizeF bound;
        QSizeF drawn;
    };
    const Case cases[] = {
        {{1000, 200}, {300, 60}, {300, 60}},
        {{1000, 100}, {300, 40}, {300, 30}},
        {{100, 1000}, {40, 250}, {25, 250}},
        {{500, 500}, {250, 250}, {250, 250}},
        {{600, 400}, {300, 200}, {300, 200}},
    };
    for (const Case &c : cases) {
        const QSizeF bound = StableImageWidget::displaySize(c.pixels, 300, 250);
        EXPECT_EQ(bound, c.bound) << c.pixels.width() << "x" << c.pixels.height();
        EXPECT_EQ(StableImageWidget::fitted(c.pixels, bound), c.drawn) << c.pixels.width() << "x" << c.pixels.height();
    }
    // While the size is unknown, the whole box is taken.
    EXPECT_EQ(StableImageWidget::displaySize(std::nullopt, 300, 250), QSizeF(300, 250));
}

TEST(StableImageWidget, TheViewLoadsOnceAndShowsTheFinalSizeInOneStep)
{
    StableImageWidget::clearSizeCache();
    int calls = 0;
    StableImageWidget view(QStringLiteral("v1"), std::nullopt, 300, 250, giving(png(1000, 200), &calls), {});
    EXPECT_EQ(view.phase(), StableImageWidget::Phase::loading);
    EXPECT_EQ(view.boxSize(), QSizeF(300, 150)) << "the loading box is W wide and 0.6 H high";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return view.phase() == StableImageWidget::Phase::shown; }));
    EXPECT_EQ(view.boxSize(), QSizeF(300, 60));
    EXPECT_EQ(view.drawnSize(), QSizeF(300, 60));
    EXPECT_EQ(calls, 1);

    // In both caches: shown at once, without the loader.
    int again = 0;
    // This loader would give nothing if it ran, so a shown picture and a count of 0 both prove it
    // was left alone.
    StableImageWidget cached(QStringLiteral("v1"), png(1000, 200), 300, 250, giving(std::nullopt, &again), {});
    EXPECT_EQ(cached.phase(), StableImageWidget::Phase::shown);
    EXPECT_EQ(cached.boxSize(), QSizeF(300, 60));
    EXPECT_EQ(again, 0);

    // Nothing to show: the broken box, not retried.
    int failing = 0;
    StableImageWidget failed(QStringLiteral("v2"), std::nullopt, 300, 250, giving(std::nullopt, &failing), {});
    ASSERT_TRUE(TestEnv::waitUntil([&] { return failed.phase() == StableImageWidget::Phase::failed; }));
    // The extra time would let a second attempt show up in the count.
    TestEnv::pump(20);
    EXPECT_EQ(failing, 1);
}

TEST(StableImageWidget, The301stSizePushesOutTheOldest)
{
    StableImageWidget::clearSizeCache();
    const QByteArray bytes = png(3, 2);
    // The loop includes its upper bound, so it stores 301 sizes, s0 to s300. One more than fits
    // drops s0 and leaves s1 as the oldest.
    for (int i = 0; i <= StableImageWidget::kSizeEntries; ++i)
        ASSERT_TRUE(StableImageWidget::readSize(QStringLiteral("s%1").arg(i), bytes));
    EXPECT_EQ(StableImageWidget::sizeCacheCount(), 300);
    EXPECT_FALSE(StableImageWidget::cachedSize(QStringLiteral("s0")));
    EXPECT_EQ(StableImageWidget::cachedSize(QStringLiteral("s1")), QSize(3, 2));
    EXPECT_FALSE(StableImageWidget::readSize(QStringLiteral("junk"), QByteArrayLiteral("not an image")));
}

TEST(StableImageWidget, AnImageDecodedAheadIsFoundAtItsWidth)
{
    QPixmapCache::clear();
    const QByteArray bytes = png(1200, 800);
    // 300 wide at a ratio of 2.0 is 600 device pixels, half of the source, hence 600x400.
    const QPixmap ahead = StableImageWidget::provider(QStringLiteral("p1"), bytes, 300, 2.0);
    EXPECT_EQ(ahead.size(), QSize(600, 400)) << "decoded at width times the ratio, never at full size";
    QPixmap found;
    // The key takes the width in device pixels, 600, and not the 300 of the layout.
    EXPECT_TRUE(QPixmapCache::find(StableImageWidget::providerKey(QStringLiteral("p1"), 600), &found));
    // Equal cacheKey() values mean the very same pixmap came back. A ratio of 1.0 needs 300
    // pixels, which is a different entry.
    EXPECT_EQ(StableImageWidget::provider(QStringLiteral("p1"), bytes, 300, 2.0).cacheKey(), ahead.cacheKey());
    EXPECT_NE(StableImageWidget::provider(QStringLiteral("p1"), bytes, 300, 1.0).cacheKey(), ahead.cacheKey());
}

namespace {
// GoogleTest does not allow TEST and TEST_F under one suite name, so the tests that need the app's
// screens get a suite of their own.
class ImageViewerTest : public StudyScreensTest
{
};
} // namespace

TEST_F(ImageViewerTest, TheViewerZoomsBetweenItsBoundsAndATapOrTheCloseButtonClosesIt)
{
    // The task ends when the viewer closes, so it is started without waiting and awaited after the
    // click.
    auto shown = RunTask::startTask(DialogImageUtils::showFullScreenImage(screen, png(400, 300)));
    ASSERT_TRUE(waitForRoute(QStringLiteral("image_viewer")));
    auto *view = current()->findChild<FullScreenImageView *>();
    ASSERT_NE(view, nullptr);
    const QRectF fitted = view->pictureRect();
    EXPECT_NEAR(fitted.width(), 390 - 80, 1) << "fitted 40 pixels in from the edges";
    view->setZoom(10);
    EXPECT_DOUBLE_EQ(view->zoom(), 3.0);
    view->setZoom(0.1);
    EXPECT_DOUBLE_EQ(view->zoom(), 0.5);
    // Ten pixels from the left is outside the picture, whose fitted edge is 40 pixels in.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 400));
    ASSERT_TRUE(RunTask::waitFor(shown));

    auto again = RunTask::startTask(DialogImageUtils::showFullScreenImage(screen, png(400, 300)));
    ASSERT_TRUE(waitForRoute(QStringLiteral("image_viewer")));
    auto *second = current()->findChild<FullScreenImageView *>();
    ASSERT_NE(second, nullptr);
    TestEnv::pump(10);
    // QRect counts its right edge as the last pixel inside, hence the extra 1: the button stands
    // 20 from the right and 50 down.
    EXPECT_EQ(second->closeButton()->geometry().topRight(), QPoint(second->width() - 20 - 1, 50));
    QTest::mouseClick(second->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(RunTask::waitFor(again));
}

TEST(StableImageWidget, OnACardNarrowerThanItsBoxThePictureShrinksAndStaysCentred)
{
    // A phone card leaves less than the box and its padding: the picture must not push the
    // card's column wider than the card (which shifted it off centre).
    StableImageWidget::clearSizeCache();
    QWidget card;
    auto *row = new QHBoxLayout(&card);
    row->setContentsMargins(20, 20, 20, 0);
    row->addStretch();
    auto *view = new StableImageWidget(QStringLiteral("n1"), png(1000, 500), 300, 250, giving(std::nullopt), {});
    row->addWidget(view);
    row->addStretch();
    // With margins of 20 on both sides, 600 has room to spare, 330 leaves 290 and 200 leaves 160,
    // so the last two force the picture to shrink.
    for (const int width : {600, 330, 200}) {
        card.resize(width, 400);
        card.show();
        TestEnv::pump(5);
        const QRect g = view->geometry();
        EXPECT_LE(g.right(), width - 20) << width;
        EXPECT_NEAR(g.center().x(), width / 2.0, 1.5) << width;
        // The picture keeps its proportions inside the padding.
        const double drawnWidth = std::min(300, g.width() - 2 * StableImageWidget::kPadding);
        // The source is twice as wide as high, so the height is half the drawn width plus the
        // padding above and below, rounded up.
        EXPECT_EQ(view->heightForWidth(g.width()), int(std::ceil(drawnWidth / 2 + 2 * StableImageWidget::kPadding))) << width;
    }
}
