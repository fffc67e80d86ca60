/*
 * Checks the PDF renderer on small documents made in memory, comparing its images, text and errors
 * with what was drawn. Most tests follow one path: PdfFixtures draws a page, a second pass may
 * turn or crop it, opened() loads the bytes, and runTask waits for each asynchronous render or
 * text read. Positions are compared as fractions of the page as shown, after turning and cropping,
 * so they hold at any zoom. The render work goes through one shared PdfRenderWorker, whose job
 * counter shows whether cancelled or repeated requests cost anything.
 */
#include "features/pdf_editor/engine/pdf_renderer.h"

#include "features/pdf_editor/engine/pdf_fixtures.h"
#include "platform/pdf_document_backend.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

// Page size in points. The sides differ, so a quarter turn shows in the size alone.
constexpr QSizeF kPage(400, 300);

// Something to tell places apart: a grid of lines, a filled corner and a line of text.
void busyPage(QPainter &p, int)
{
    p.setPen(QPen(Qt::darkBlue, 1.5));
    // The lines lean 50 points to the right on their way down, so a shift in either direction
    // changes the pixels they cover.
    for (int x = 10; x < 400; x += 37)
        p.drawLine(x, 0, x + 50, 300);
    // The turning test looks for this block in its four possible corners.
    p.fillRect(QRectF(0, 0, 60, 40), Qt::red);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(80, 150), QStringLiteral("Region check 0123456789"));
}

// Waits until the document is open. A document that cannot be opened throws PdfRenderError out of
// here and fails the calling test.
std::shared_ptr<PdfRenderer> opened(const QByteArray &bytes)
{
    return runTask(PdfRenderer::open(bytes));
}

// Returns a copy of the document whose first page carries the given /Rotate. Other pages keep
// theirs.
QByteArray rotated(const QByteArray &bytes, int degrees)
{
    return PdfFixtures::edited(bytes, [degrees](QPDF &pdf) {
        PdfFixtures::pageObject(pdf, 0).replaceKey("/Rotate", QPDFObjectHandle::newInteger(degrees));
    });
}

// The pixels that something was drawn on (anything clearly darker than the white page).
QRect inkBounds(const QImage &image)
{
    // Starts as a null rectangle, and united() with a null one gives the other, so the first dark
    // pixel sets the bounds. A page with no ink returns null.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb requires an image with 32 bits per pixel.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(row[x]) < 160)
                ink = ink.united(QRect(x, y, 1, 1));
    }
    return ink;
}

// The share of pixels whose colour differs by more than a quarter of the range in some channel.
// Glyphs land on whole pixels, so one drawn in a region may sit a pixel from where the whole
// page put it; a misplaced or rescaled region moves every edge.
double shareOfDifferentPixels(const QImage &a, const QImage &b)
{
    // Both images are read at the coordinates of the first, so the second must be at least as
    // large. Callers check the sizes beforehand.
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 64)
                ++different;
        }
    // The area must not be zero. Multiplying as qint64 keeps a large image from overflowing int.
    return double(different) / (qint64(a.width()) * a.height());
}

} // namespace

TEST(PdfRendererTest, RegionEqualsTheSameAreaOfTheFullRender)
{
    // Page sizes in whole points and not, turned and cropped; regions from corners to the far
    // edge at zooms up to five, where a misplaced clip is furthest off.
    struct Case {
        QSizeF page;
        int rotation;
        bool cropped;
        double zoom;
        QRect region; // as fractions of the full size, in thousandths
    };
    const Case cases[] = {
        {kPage, 0, false, 2, {150, 150, 375, 333}},
        {kPage, 0, false, 2, {0, 0, 1000, 1000}},
        {kPage, 0, false, 2, {875, 833, 125, 167}}, // touching the bottom-right corner
        {kPage, 0, false, 1, {0, 0, 300, 300}},
        {kPage, 0, false, 4, {208, 647, 0, 0}}, // one pixel
        {kPage, 0, false, 5, {400, 300, 500, 400}},
        {kPage, 90, false, 2, {83, 500, 833, 375}},
        {kPage, 180, false, 1.5, {12, 33, 500, 300}},
        {kPage, 270, false, 3, {416, 0, 584, 1000}},
        {{595.276, 841.89}, 0, false, 1.37, {210, 130, 600, 500}},
        {{595.276, 841.89}, 0, false, 5, {620, 700, 360, 250}},
        {{595.276, 841.89}, 90, false, 2.5, {300, 400, 650, 500}},
        {{612.5, 791.3}, 0, true, 3.3, {450, 480, 520, 490}},
        {{612.5, 791.3}, 270, true, 5, {100, 600, 300, 380}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.page.width() << "x" << c.page.height() << " rotation " << c.rotation
                                        << (c.cropped ? " cropped" : "") << " zoom " << c.zoom << " region "
                                        << c.region.x() << "," << c.region.y() << " " << c.region.width() << "x"
                                        << c.region.height());
        // The drawing is made for 400x300, so it is stretched to fill the page of the case.
        // Otherwise regions near the far edge of a larger page would compare white with white.
        const QByteArray plain = PdfFixtures::drawn(1, c.page, [&c](QPainter &p, int) {
            p.save();
            p.scale(c.page.width() / kPage.width(), c.page.height() / kPage.height());
            busyPage(p, 0);
            p.restore();
        });
        const QByteArray bytes = PdfFixtures::edited(plain, [&c](QPDF &pdf) {
            QPDFObjectHandle page = PdfFixtures::pageObject(pdf, 0);
            if (c.rotation)
                page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(c.rotation));
            // Each side loses a different, fractional amount. A renderer that took the origin as
            // zero, or rounded it, would shift the region against the whole page.
            if (c.cropped)
                page.replaceKey("/CropBox", PdfFixtures::rectangle(13.7, 21.3, c.page.width() - 9.1, c.page.height() - 4.4));
        });
        auto renderer = opened(bytes);
        // This size is already turned and cropped, so regions are measured on the page as the
        // reader sees it.
        const QSizeF shown = renderer->pageSize(0);
        // The size is cut to whole pixels: 595.276 points at zoom 1.37 are 815.5 and give 815. The
        // whole page and the region are both rendered against this same size, so the cut affects
        // them alike.
        const QSize full(int(shown.width() * c.zoom), int(shown.height() * c.zoom));
        const auto across = [&](int thousandths) { return full.width() * thousandths / 1000; };
        const auto down = [&](int thousandths) { return full.height() * thousandths / 1000; };
        // A QRect made from two points includes both, hence the -1. On an 800 pixel width, 150 and
        // 375 thousandths give columns 120 to 419, 300 in all. With a width of 0 the right edge
        // would fall left of the start, so max() keeps one pixel: at 1600x1200 that case is the
        // pixel at 332,776.
        const QRect region(QPoint(across(c.region.left()), down(c.region.top())),
                           QPoint(std::max(across(c.region.left()), across(c.region.left() + c.region.width()) - 1),
                                  std::max(down(c.region.top()), down(c.region.top() + c.region.height()) - 1)));
        const std::optional<QImage> whole = runTask(renderer->render(0, full));
        const std::optional<QImage> part = runTask(renderer->render(0, full, region));
        ASSERT_TRUE(whole && part);
        ASSERT_EQ(whole->size(), full);
        // Stops here on a wrong size, because the comparison below reads both images by the same
        // coordinates.
        ASSERT_EQ(part->size(), region.size());
        // One pixel in a hundred may differ, which leaves room for glyphs that snap differently.
        // For the one-pixel region this means that its pixel has to match.
        EXPECT_LE(shareOfDifferentPixels(whole->copy(region), *part), 0.01);
    }
}

TEST(PdfRendererTest, TurnedPagesAreDrawnTurnedClockwise)
{
    // The red block sits at the top-left of the unturned page.
    struct Case {
        int rotation;
        QPoint redPixel;
    };
    // The pixel 30,30 of the 400x300 page is followed round clockwise. At 90 degrees it lands at
    // 299-30 = 269 across and 30 down, at 180 at 399-30 = 369 and 299-30 = 269, and at 270 at 30
    // across and 399-30 = 369 down. A turn the other way would swap the 90 and 270 positions.
    const Case cases[] = {{0, {30, 30}}, {90, {269, 30}}, {180, {369, 269}}, {270, {30, 369}}};
    const QByteArray plain = PdfFixtures::drawn(1, kPage, busyPage);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        auto renderer = opened(rotated(plain, c.rotation));
        ASSERT_EQ(renderer->pageRotation(0), c.rotation);
        const QSize shown = renderer->pageSize(0).toSize();
        EXPECT_EQ(shown, c.rotation % 180 ? QSize(300, 400) : QSize(400, 300));
        const std::optional<QImage> image = runTask(renderer->render(0, shown));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixel(c.redPixel), qRgb(255, 0, 0));
    }
}

TEST(PdfRendererTest, TransparentPagesComeOutOnTheBackground)
{
    const QByteArray bytes = PdfFixtures::drawn(1, kPage, [](QPainter &p, int) {
        // Black at alpha 128 leaves 127/255 of what lies beneath it: 255 becomes 127 and 0 stays
        // 0.
        p.fillRect(QRectF(100, 100, 100, 100), QColor(0, 0, 0, 128));
    });
    auto renderer = opened(bytes);
    struct Case {
        QColor background;
        QRgb corner;
        QRgb halfBlack;
    };
    const Case cases[] = {
        {Qt::white, qRgb(255, 255, 255), qRgb(127, 127, 127)},
        {QColor(0, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 127)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        const std::optional<QImage> image = runTask(renderer->render(0, {400, 300}, {}, c.background));
        ASSERT_TRUE(image);
        // The background must be blended in, not left for whoever paints the image later.
        EXPECT_FALSE(image->hasAlphaChannel());
        // This pixel lies outside the drawn square, so it shows the bare background and has to
        // match exactly.
        EXPECT_EQ(image->pixel(5, 5), c.corner);
        const QRgb mid = image->pixel(150, 150);
        // The blended values may be off by 2, since rounding in the blend can differ.
        EXPECT_NEAR(qRed(mid), qRed(c.halfBlack), 2);
        EXPECT_NEAR(qGreen(mid), qGreen(c.halfBlack), 2);
        EXPECT_NEAR(qBlue(mid), qBlue(c.halfBlack), 2);
    }
    // Thumbnails are always on white.
    const std::optional<QImage> thumb = runTask(renderer->thumbnail(0, {40, 30}));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->pixel(2, 2), qRgb(255, 255, 255));
}

TEST(PdfRendererTest, CharacterBoxesLieOnTheDrawnTextOfTurnedAndCroppedPages)
{
    struct Case {
        int rotation;
        bool cropped;
    };
    const Case cases[] = {{0, false}, {90, false}, {180, false}, {270, false}, {0, true}, {90, true}, {270, true}};
    // The letter H has straight edges and nothing below the baseline, so its ink fills most of its
    // box and the two can be compared closely.
    const QByteArray plain = PdfFixtures::drawn(1, kPage, [](QPainter &p, int) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        p.setFont(font);
        p.drawText(QPointF(70, 90), QStringLiteral("HHHHHHH"));
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (c.cropped ? " cropped" : ""));
        const QByteArray bytes = PdfFixtures::edited(plain, [&c](QPDF &pdf) {
            QPDFObjectHandle page = PdfFixtures::pageObject(pdf, 0);
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(c.rotation));
            // The text stays inside the crop. Its baseline, 90 points below the top, is 210 above
            // the bottom, between 120 and 280, and it starts at 70, right of 40.
            if (c.cropped)
                page.replaceKey("/CropBox", PdfFixtures::rectangle(40, 120, 330, 280));
        });
        auto renderer = opened(bytes);
        const std::optional<PdfPageText> text = runTask(renderer->pageText(0));
        ASSERT_TRUE(text);
        ASSERT_EQ(text->text.trimmed(), QStringLiteral("HHHHHHH"));
        ASSERT_EQ(text->charBoxes.size(), text->text.size());
        // Joins the boxes of the letters alone. The text may end in line breaks or spaces, whose
        // boxes would distort the union.
        QRectF letters;
        for (qsizetype i = 0; i < text->text.size(); ++i)
            if (text->text.at(i) == u'H')
                letters = letters.united(text->charBoxes.at(i));

        // Rendered at twice the size, so that one pixel of error in the ink bounds weighs less.
        const QSize size = (renderer->pageSize(0) * 2).toSize();
        const std::optional<QImage> image = runTask(renderer->render(0, size));
        ASSERT_TRUE(image);
        const QRect ink = inkBounds(*image);
        // Character boxes are fractions of the shown page, so the pixel bounds are divided by the
        // image size to match.
        const QRectF inkFraction(ink.x() / double(size.width()), ink.y() / double(size.height()),
                                 ink.width() / double(size.width()), ink.height() / double(size.height()));
        // The boxes hold the ink and are not much larger than it.
        EXPECT_TRUE(letters.adjusted(-0.01, -0.01, 0.01, 0.01).contains(inkFraction))
            << "boxes " << letters.x() << "," << letters.y() << " " << letters.width() << "x" << letters.height()
            << " ink " << inkFraction.x() << "," << inkFraction.y() << " " << inkFraction.width() << "x"
            << inkFraction.height();
        // Without this upper limit, boxes as large as the whole page would pass the check above.
        EXPECT_LT(letters.width() * letters.height(), 2.0 * inkFraction.width() * inkFraction.height());
    }
}

TEST(PdfRendererTest, PageTextHasOneBoxPerUnitAndOneLineFeedPerBreak)
{
    // Two lines, "AB" on a baseline 60 points below the top and "CD" 60 points lower.
    const QByteArray bytes = PdfFixtures::withContent(kPage, "BT /F1 20 Tf 50 240 Td (AB) Tj 0 -60 Td (CD) Tj ET");
    auto renderer = opened(bytes);
    const std::optional<PdfPageText> text = runTask(renderer->pageText(0));
    ASSERT_TRUE(text);
    ASSERT_EQ(text->text, QStringLiteral("AB\nCD"));
    // Five units: A, B, the line feed, C and D. The line feed has a box of its own, which puts C
    // at index 3.
    ASSERT_EQ(text->charBoxes.size(), 5);
    const QRectF a = text->charBoxes[0], b = text->charBoxes[1], c = text->charBoxes[3];
    EXPECT_LT(a.right(), b.right());
    // Boxes count downwards from the top of the page, so the lower line has the larger values.
    EXPECT_GT(c.top(), a.bottom());
    // The text starts 50 points from the left of 400. Its baseline at 240 of 300, counted from the
    // bottom in the page content, is 60 from the top.
    EXPECT_NEAR(a.left(), 50.0 / 400, 0.02);
    EXPECT_NEAR(a.bottom(), 60.0 / 300, 0.02);

    // Read once: a second read is not another pass over the characters.
    const quint64 before = PdfRenderWorker::instance().jobsStarted();
    const std::optional<PdfPageText> again = runTask(renderer->pageText(0));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, text->text);
    EXPECT_LE(PdfRenderWorker::instance().jobsStarted() - before, 2u);

    // A page without text gives a result with blank text. An empty optional is what cancelled
    // reads return.
    auto blankPage = opened(PdfFixtures::drawn(1, kPage, [](QPainter &, int) {}));
    const std::optional<PdfPageText> blank = runTask(blankPage->pageText(0));
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->text.trimmed().isEmpty());
}

TEST(PdfRendererTest, CharacterBoxesMatchTheRenderersBoxForEachCharacter)
{
    // Repeated letters in both cases, punctuation, spaces and a letter whose lower case is two
    // units (read one place at a time); glyphs placed one by one, and whole lines shown at once.
    struct Case {
        const char *name;
        QString firstLine;
        bool wholeLines;
    };
    const Case cases[] = {
        {"mixed", QStringLiteral("Aa bB, aAbb. \u0130stanbul (x+1)=2"), false},
        {"one case", QStringLiteral("zzz yyy zzz"), false},
        {"lines shown at once", QStringLiteral("Aa bB, aAbb. (x+1)=2"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.wholeLines
                               ? PdfFixtures::withContent(kPage, "BT /F1 16 Tf 30 240 Td (" + c.firstLine.toLatin1() +
                                                                     ") Tj 0 -60 Td (second line, AAA aaa) Tj ET")
                               : PdfFixtures::drawn(1, kPage, [&c](QPainter &p, int) {
                                     QFont font(QStringLiteral("DejaVu Sans"));
                                     font.setPixelSize(16);
                                     p.setFont(font);
                                     p.drawText(QPointF(30, 60), c.firstLine);
                                     p.drawText(QPointF(30, 120), QStringLiteral("second line, AAA aaa"));
                                 });
        auto renderer = opened(bytes);
        const std::optional<PdfPageText> text = runTask(renderer->pageText(0));
        ASSERT_TRUE(text);
        ASSERT_EQ(text->charBoxes.size(), text->text.size());

        // The renderer's own answer, one character at a time; right as it is for a page that is
        // not turned and starts at the origin.
        QBuffer buffer(&bytes);
        // The document reads from this buffer, so the buffer is declared first and outlives it.
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument oracle;
        oracle.load(&buffer);
        const QString raw = oracle.getAllText(0).text();
        QList<QRectF> expected;
        // The index counts characters while expected grows by text units, so the loop runs until
        // every unit of the raw text has a box.
        for (int index = 0; expected.size() < raw.size(); ++index) {
            const QPdfSelection one = oracle.getSelectionAtIndex(0, index, 1);
            QRectF box;
            // One character can come back as several polygons. Their union is its box.
            for (const QPolygonF &polygon : one.bounds())
                box = box.united(polygon.boundingRect());
            const QRectF fraction(box.x() / kPage.width(), box.y() / kPage.height(), box.width() / kPage.width(),
                                  box.height() / kPage.height());
            // A character of several units repeats its box for each of them. One that reports no
            // text still adds an entry, which keeps the list in step and lets the loop end.
            for (qsizetype unit = 0; unit < std::max<qsizetype>(1, one.text().size()); ++unit)
                expected.append(box.isNull() ? QRectF() : fraction);
        }
        // Counts places in the renderer's text, while i counts places in the raw text. They drift
        // apart by one at each \r\n.
        qsizetype shown = 0;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // The raw text breaks lines with \r\n and the renderer with \n alone. For "A\r\nB" the
            // raw places 0, 2 and 3 are matched with 0, 1 and 2.
            if (raw.at(i) == u'\r' && i + 1 < raw.size() && raw.at(i + 1) == u'\n')
                continue;
            ASSERT_LT(shown, text->text.size());
            const QRectF got = text->charBoxes.at(shown), want = expected.at(i);
            EXPECT_NEAR(got.left(), want.left(), 1e-6) << "character " << i;
            EXPECT_NEAR(got.top(), want.top(), 1e-6) << "character " << i;
            EXPECT_NEAR(got.right(), want.right(), 1e-6) << "character " << i;
            EXPECT_NEAR(got.bottom(), want.bottom(), 1e-6) << "character " << i;
            ++shown;
        }
        // Catches extra characters at the end of the renderer's text, which the loop would not
        // reach.
        EXPECT_EQ(shown, text->text.size());
        // Guards against both sides agreeing on the wrong text or on none.
        EXPECT_TRUE(text->text.contains(c.firstLine.left(3)));
    }
}

TEST(PdfRendererTest, CancelledQueuedWorkNeverRuns)
{
    auto renderer = opened(PdfFixtures::drawn(1, kPage, busyPage));
    // Hold the renderer's thread until everything below is queued.
    std::promise<void> release;
    // A shared future can be copied, which lets the posted lambda hold its own copy.
    std::shared_future<void> released = release.get_future().share();
    PdfRenderWorker::instance().post([released] { released.wait(); });

    const quint64 before = PdfRenderWorker::instance().jobsStarted();
    PdfCancelToken renderToken, textToken;
    // QCoro tasks start when they are called, so these three lines already queue their work behind
    // the blocked job, before anything awaits them.
    QCoro::Task<std::optional<QImage>> cancelled = renderer->render(0, {800, 600}, {}, Qt::white, renderToken);
    QCoro::Task<std::optional<PdfPageText>> cancelledText = renderer->pageText(0, textToken);
    QCoro::Task<std::optional<QImage>> kept = renderer->render(0, {80, 60});
    // Both cancels come while the worker is still blocked, so neither job can have begun.
    renderToken.cancel();
    textToken.cancel();
    // The release has to come before the first runTask, which would otherwise wait for a worker
    // that is itself waiting.
    release.set_value();

    // Cancelled work ends with an empty optional and does not throw.
    EXPECT_FALSE(runTask(std::move(cancelled)).has_value());
    EXPECT_FALSE(runTask(std::move(cancelledText)).has_value());
    const std::optional<QImage> image = runTask(std::move(kept));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(80, 60));
    // Of the three requests, the one that was kept accounts for the single job.
    EXPECT_EQ(PdfRenderWorker::instance().jobsStarted() - before, 1u);
}

TEST(PdfRendererTest, UnreadableDocumentsAndMissingPagesAreRenderErrors)
{
    QTemporaryDir dir;
    // Nothing creates this file, so the path is valid but leads nowhere.
    const QString missing = dir.filePath(QStringLiteral("missing.pdf"));
    EXPECT_THROW(runTask(PdfRenderer::open(QByteArray("not a pdf at all"))), PdfRenderError);
    EXPECT_THROW(runTask(PdfRenderer::open(QByteArray())), PdfRenderError);
    EXPECT_THROW(runTask(PdfRenderer::openFile(missing)), PdfRenderError);

    auto renderer = opened(PdfFixtures::drawn(2, kPage, busyPage));
    ASSERT_EQ(renderer->pageCount(), 2);
    // The nearest indexes outside the two pages, one on each side.
    for (int page : {-1, 2}) {
        SCOPED_TRACE(page);
        EXPECT_THROW(runTask(renderer->render(page, {40, 30})), PdfRenderError);
        EXPECT_THROW(runTask(renderer->pageText(page)), PdfRenderError);
        // The size is answered directly, without a task, so the error comes from the call itself.
        EXPECT_THROW(renderer->pageSize(page), PdfRenderError);
    }
    EXPECT_THROW(runTask(renderer->render(0, {0, 30})), PdfRenderError);
    // The region begins at 500, beyond the 400 pixel width, so it shares nothing with the page.
    EXPECT_THROW(runTask(renderer->render(0, {400, 300}, {500, 0, 10, 10})), PdfRenderError);
}

// Without the PDF module a sound document fails to open as a broken one does, from bytes and from
// a file alike; with the module back the same bytes open.
TEST(PdfRendererTest, WithoutThePdfModuleEveryDocumentFailsToOpenAsABrokenOne)
{
    const QByteArray bytes = PdfFixtures::drawn(1, kPage, busyPage);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("doc.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out buffered data, so the renderer finds the complete document.
    file.close();
    // Turns the outcome into text, so that a refusal and a success can be compared in the same
    // way. Exceptions other than PdfRenderError pass through and fail the test.
    auto refusal = [](QCoro::Task<std::shared_ptr<PdfRenderer>> opening) -> std::string {
        try {
            runTask(std::move(opening));
        } catch (const PdfRenderError &e) {
            return e.what();
        }
        return "opened";
    };
    // The override is shared by the whole process. The checks under it are EXPECT, not ASSERT, so
    // a failed one still lets control reach the line that puts the real module back.
    PdfDocumentBackend::setOverride(&PdfDocumentBackend::unavailable());
    const std::string expected = "the document cannot be opened: the PDF module did not load";
    EXPECT_EQ(refusal(PdfRenderer::open(bytes)), expected);
    EXPECT_EQ(refusal(PdfRenderer::openFile(file.fileName())), expected);
    PdfDocumentBackend::setOverride(nullptr);
    EXPECT_EQ(refusal(PdfRenderer::open(bytes)), "opened");
}

TEST(PdfRendererTest, FilesOpenLikeTheirBytes)
{
    // The page is turned so that opening from a file is shown to read the rotation too.
    const QByteArray bytes = rotated(PdfFixtures::drawn(1, kPage, busyPage), 90);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("doc.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto fromFile = runTask(PdfRenderer::openFile(file.fileName()));
    auto fromBytes = opened(bytes);
    EXPECT_EQ(fromFile->pageRotation(0), 90);
    const std::optional<QImage> a = runTask(fromFile->render(0, {300, 400}));
    const std::optional<QImage> b = runTask(fromBytes->render(0, {300, 400}));
    ASSERT_TRUE(a && b);
    // Both images come from the same document at the same size, so they must be equal to the
    // pixel, with no tolerance.
    EXPECT_EQ(*a, *b);
}

TEST(PdfRendererTest, RotationIsReadAsTheRendererTurnsThePage)
{
    struct Case {
        const char *name;
        int pageRotate;     // 1 for none on the page
        int inheritedRotate; // 1 for none on the page tree
        int expected;
    };
    // Rotations are brought into 0 to 359: -90 + 360 = 270 and 450 - 360 = 90. An angle that is no
    // multiple of 90, such as 45, counts as no turn. The marker 1 is no quarter turn either, so it
    // cannot be mistaken for a rotation under test.
    const Case cases[] = {
        {"own", 90, 1, 90},
        {"inherited", 1, 270, 270},
        {"own over inherited", 180, 90, 180},
        {"negative", -90, 1, 270},
        {"more than a turn", 450, 1, 90},
        {"not a quarter turn", 45, 1, 0},
    };
    const QByteArray plain = PdfFixtures::drawn(1, kPage, busyPage);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = PdfFixtures::edited(plain, [&c](QPDF &pdf) {
            QPDFObjectHandle page = PdfFixtures::pageObject(pdf, 0);
            // A /Rotate on the page hides the inherited one, so it is removed before the case
            // decides what to set.
            page.removeKey("/Rotate");
            if (c.pageRotate != 1)
                page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(c.pageRotate));
            // /Rotate can be inherited in PDF: a page without its own takes the value from the
            // page tree above it.
            if (c.inheritedRotate != 1)
                pdf.getRoot().getKey("/Pages").replaceKey("/Rotate", QPDFObjectHandle::newInteger(c.inheritedRotate));
        });
        auto renderer = opened(bytes);
        EXPECT_EQ(renderer->pageRotation(0), c.expected);
        // The renderer agrees: a quarter turn swaps the shown sides.
        EXPECT_EQ(renderer->pageSize(0).toSize(), c.expected % 180 ? QSize(300, 400) : QSize(400, 300));
    }
}

TEST(PdfRendererTest, ThumbnailsFitTheirBoxButNeverDropBelow72Dpi)
{
    struct Case {
        QSizeF page;
        QSize box;
        QSize expected;
    };
    // The scale is the smaller of the two side ratios, but at least 1. For 2000x1000 the ratios
    // are 3.27 and 1.263, so the width becomes 612 * 1.263, rounded to 773. A box of 100x100, or
    // an empty one, would give less than 1 and so keeps the page size.
    const Case cases[] = {
        {{612, 792}, {100, 100}, {612, 792}},     // a small box still gets 72 dpi
        {{612, 792}, {1224, 1584}, {1224, 1584}}, // 144 dpi fits exactly
        {{612, 792}, {2000, 1000}, {773, 1000}},  // the height decides
        {{400, 300}, {0, 0}, {400, 300}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PdfRenderer::thumbnailSize(c.page, c.box), c.expected);

    auto renderer = opened(PdfFixtures::drawn(1, kPage, busyPage));
    const std::optional<QImage> thumb = runTask(renderer->thumbnail(0, {800, 800}));
    ASSERT_TRUE(thumb);
    // The ratios are 2 and 2.67, so the width decides and the height stays below the box: 300 * 2
    // = 600.
    EXPECT_EQ(thumb->size(), QSize(800, 600));
}
