/*
 * Pins down how PDF annotations are drawn, hit and dragged, mostly by exact numbers. The painter
 * tests build drawings in page fractions from 0 to 1, render them to an image and read single
 * pixels, so the expected values follow from the 600 x 800 page size. Further tests call the
 * colour, distance and repaint helpers directly. The drag tests feed a tracker pixel movements
 * between a press and a release, and the last one checks the reading direction of note text.
 */
#include "features/pdf_editor/annotation_note_drag.h"
#include "features/pdf_editor/annotation_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Each call makes a new shared list, even from equal contents. The repaint test relies on this to
// get a second list that differs only by its pointer.
std::shared_ptr<const QList<PdfAnnotation>> drawings(QList<PdfAnnotation> list)
{
    return std::make_shared<const QList<PdfAnnotation>>(std::move(list));
}

// A stroke across the middle of the page, painted on a transparent image.
QImage painted(QSize size, const AnnotationPainter::Input &input)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the checks for an alpha of 0 need this fill.
    image.fill(Qt::transparent);
    QPainter p(&image);
    AnnotationPainter::paint(p, QSizeF(size), input);
    return image;
}

// On a 600 x 800 page this line runs from x 60 to x 540 at y 400, so the pixel at (300, 400) lies
// on the middle of the stroke.
PdfAnnotation across(double width, const QString &color = QStringLiteral("#FF0000"))
{
    return PdfAnnotation::drawing(color, 1, {{0.1, 0.5}, {0.9, 0.5}}, width);
}

} // namespace

TEST(AnnotationPainter, WidthsFollowThePageMeasure)
{
    // The measure is the root of half the sum of the squared sides: 600² + 800² is 1,000,000, half
    // of that is 500,000, and its root is 707.1068. A width of 0.006 then gives 4.2426 pixels.
    EXPECT_NEAR(strokePx(QSizeF(600, 800), 1), 707.1068, 1e-3);
    EXPECT_NEAR(strokePx(QSizeF(600, 800), 0.006), 4.2426, 1e-3);
}

TEST(AnnotationPainter, ColoursReadSixHexDigitsWithOrWithoutHashAndFallBackToYellow)
{
    // With eight digits the first two are dropped and the last six give the colour, so #80112233
    // reads as 11 22 33. Its 80 does not affect the opacity, which comes from the second argument
    // alone.
    const struct {
        const char *hex;
        QColor rgb;
    } cases[] = {
        {"#00BFFF", QColor(0, 191, 255)}, {"00BFFF", QColor(0, 191, 255)}, {"#80112233", QColor(0x11, 0x22, 0x33)},
        {"#zz0000", QColor(255, 255, 0)}, {"", QColor(255, 255, 0)},        {"#", QColor(255, 255, 0)},
    };
    for (const auto &c : cases) {
        const QColor got = annotationColor(QString::fromLatin1(c.hex), 0.4);
        // rgb() reports full opacity whatever the colour's alpha is, so this compares the three
        // colour channels only.
        EXPECT_EQ(got.rgb(), c.rgb.rgb()) << c.hex;
        EXPECT_NEAR(got.alphaF(), 0.4, 0.01) << c.hex;
    }
}

TEST(AnnotationPainter, HitsComeWithinHalfTheWidthPlusTheReachOfASegment)
{
    const PdfAnnotation line = PdfAnnotation::drawing(QStringLiteral("#000000"), 1, {{0.2, 0.2}, {0.6, 0.2}}, 0.01);
    // Half of the line's width of 0.01 plus a fixed reach of 0.02 gives 0.025, in page fractions.
    // The third case goes 0.6 and 0.8 of that past the end point, which by the 3-4-5 triangle is
    // the full reach less a hair. The fourth is 0.025 across and 0.001 down, just too far.
    const double reach = 0.005 + 0.02;
    const struct {
        QPointF point;
        bool hit;
    } cases[] = {
        {{0.4, 0.2 + reach - 1e-9}, true},
        {{0.4, 0.2 + reach + 1e-4}, false},
        // Beyond the end, measured to the end point.
        {{0.6 + reach * 0.6, 0.2 + reach * 0.8 - 1e-6}, true},
        {{0.6 + reach, 0.2 + 0.001}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(drawingHitTest(line, c.point), c.hit) << c.point.x() << "," << c.point.y();
    // A single point makes no segment, so it cannot be hit even at its own position.
    const PdfAnnotation dot = PdfAnnotation::drawing(QStringLiteral("#000000"), 1, {{0.2, 0.2}}, 0.01);
    EXPECT_FALSE(drawingHitTest(dot, QPointF(0.2, 0.2)));
    // Both ends are the same point, so there is no length to project onto. The result must be the
    // plain distance to that point, 5 for offsets 3 and 4.
    EXPECT_NEAR(distToSegment(QPointF(3, 4), QPointF(0, 0), QPointF(0, 0)), 5, 1e-12);
}

TEST(AnnotationPainter, HighlighterWidthsAndTheLiveStrokeAreTranslucent)
{
    const QSize size(600, 800);
    // A width of 0.04 or more is drawn at 0.4 opacity, and 0.4 x 255 is 102. Below that a stored
    // drawing is opaque, while a live stroke has 0.7, about 178.
    const struct {
        double width;
        bool live;
        int alpha;
    } cases[] = {{0.04, false, 102}, {0.039, false, 255}, {0.015, true, 178}, {0.05, true, 102}};
    for (const auto &c : cases) {
        AnnotationPainter::Input input;
        if (c.live) {
            input.livePoints = std::make_shared<const QList<AnnotationPoint>>(QList<AnnotationPoint>{{0.1, 0.5}, {0.9, 0.5}});
            input.color = QStringLiteral("#FF0000");
            input.strokeWidth = c.width;
        } else {
            input.drawings = drawings({across(c.width)});
        }
        const QColor centre = painted(size, input).pixelColor(300, 400);
        EXPECT_NEAR(centre.alpha(), c.alpha, 2) << c.width;
        // ARGB32 keeps colour apart from alpha, so red still reads 255 in a translucent stroke.
        EXPECT_EQ(centre.red(), 255) << c.width;
    }
}

TEST(AnnotationPainter, TheSelectedDrawingHasAHaloThreePixelsBeyondEachSide)
{
    // 0.006 on 600 x 800 draws 4.24 pixels, so its halo is 10.24 pixels wide.
    const PdfAnnotation stroke = across(0.006);
    AnnotationPainter::Input input;
    input.drawings = drawings({stroke});
    const QImage plain = painted(QSize(600, 800), input);
    input.selectedUgid = stroke.annotationUgid();
    const QImage selected = painted(QSize(600, 800), input);

    // The stroke reaches about 2.1 pixels from y 400 and the halo about 5.1. Row 404 is therefore
    // bare without a selection and inside the halo with one, and row 407 lies beyond both.
    EXPECT_EQ(plain.pixelColor(300, 404).alpha(), 0);
    const QColor halo = selected.pixelColor(300, 404);
    EXPECT_NEAR(halo.red(), 0x3B, 2);
    EXPECT_NEAR(halo.green(), 0x82, 2);
    EXPECT_NEAR(halo.blue(), 0xF6, 2);
    EXPECT_NEAR(halo.alpha(), 128, 2);
    EXPECT_EQ(selected.pixelColor(300, 407).alpha(), 0);
    // The opaque stroke lies over the halo, so its centre stays pure red.
    EXPECT_EQ(selected.pixelColor(300, 400).rgb(), QColor(255, 0, 0).rgb());

    // One point is never drawn.
    input.drawings = drawings({PdfAnnotation::drawing(QStringLiteral("#FF0000"), 1, {{0.5, 0.5}}, 0.05)});
    // With the selection cleared, no halo can colour the pixel. A width of 0.05 would cover about
    // 35 pixels if the lone point were drawn at all.
    input.selectedUgid.reset();
    EXPECT_EQ(painted(QSize(600, 800), input).pixelColor(300, 400).alpha(), 0);
}

TEST(AnnotationPainter, RepaintsOnlyForAnotherListSelectionStrokeColourOrWidth)
{
    AnnotationPainter::Input a;
    a.drawings = drawings({across(0.01)});
    AnnotationPainter::Input b = a;
    EXPECT_FALSE(AnnotationPainter::shouldRepaint(a, b));
    // The contents are equal but the list is another one, and that alone asks for a repaint. A
    // changed drawing must therefore come in a new list.
    b.drawings = drawings(*a.drawings);
    EXPECT_TRUE(AnnotationPainter::shouldRepaint(a, b));
    // Each change is made to a fresh copy of the same input, so every one must cause a repaint by
    // itself. For the live points, an empty list already counts as different from no list.
    for (auto change : std::initializer_list<std::function<void(AnnotationPainter::Input &)>>{
             [](auto &i) { i.selectedUgid = QStringLiteral("x"); },
             [](auto &i) { i.livePoints = std::make_shared<const QList<AnnotationPoint>>(); },
             [](auto &i) { i.color = QStringLiteral("#000000"); }, [](auto &i) { i.strokeWidth = 0.02; }}) {
        AnnotationPainter::Input c = a;
        change(c);
        EXPECT_TRUE(AnnotationPainter::shouldRepaint(a, c));
    }
}

TEST(NoteDragTracker, SmallMovesAreATapAndALargerOneMovesFromTheCrossingEvent)
{
    // Movements arrive in pixels and positions are fractions of this box, so 2 pixels across is 2
    // / 400 = 0.005 and 8 pixels down is 8 / 800 = 0.01.
    const QSizeF box(400, 800);
    NoteDragTracker tracker;
    tracker.press(QStringLiteral("n"));
    EXPECT_FALSE(tracker.move(QPointF(3, 0), QPointF(0.5, 0.5), box).position);
    // A press that never became a drag gives back the note's id on release, which is how the
    // caller knows it was a tap.
    EXPECT_EQ(tracker.release(), QStringLiteral("n"));

    tracker.press(QStringLiteral("n"));
    NoteDragTracker::Step step = tracker.move(QPointF(3, 0), QPointF(0.5, 0.5), box);
    EXPECT_FALSE(step.pushUndo);
    EXPECT_FALSE(step.position);
    // This event brings the total to 5: one snapshot, and only its own 2 pixels move the note.
    step = tracker.move(QPointF(2, 0), QPointF(0.5, 0.5), box);
    EXPECT_TRUE(step.pushUndo);
    ASSERT_TRUE(step.position);
    EXPECT_DOUBLE_EQ(step.position->x(), 0.5 + 2.0 / 400);
    // The caller passes in the note's current position each time, so the last result is fed back
    // for the moves to add up. The undo snapshot is asked for once in a drag, not again here.
    step = tracker.move(QPointF(8, 8), *step.position, box);
    EXPECT_FALSE(step.pushUndo);
    EXPECT_DOUBLE_EQ(step.position->y(), 0.5 + 8.0 / 800);
    // After a drag the release gives no id, so the drop is not taken for a tap.
    EXPECT_FALSE(tracker.release());

    // Past the right and bottom edges it stops at 0.95.
    tracker.press(QStringLiteral("n"));
    step = tracker.move(QPointF(900, 900), QPointF(0.9, 0.9), box);
    EXPECT_EQ(step.position, QPointF(0.95, 0.95));
    tracker.cancel();
    EXPECT_FALSE(tracker.isActive());
    EXPECT_FALSE(tracker.release());
}

TEST(NoteDragTracker, DirectionTurnsRightToLeftAboveFortyPercentOfStrongWords)
{
    // Two right-to-left words out of five are exactly 40 percent and stay left to right; three out
    // of six are 50 percent and turn. Digits and dots have no direction of their own, and a text
    // without any directed word falls back to left to right.
    const struct {
        const char *text;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"one two three سلام دنیا", Qt::LeftToRight},
        {"one two three سلام دنیا خوب", Qt::RightToLeft},
        {"שלום", Qt::RightToLeft},
        {"123 ...", Qt::LeftToRight},
        {"", Qt::LeftToRight},
    };
    for (const auto &c : cases)
        EXPECT_EQ(noteDirectionOf(QString::fromUtf8(c.text)), c.direction) << c.text;
}
