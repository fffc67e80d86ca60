/*
 * Pins down the zoom arithmetic, in which a view is a QTransform holding one scale and an offset.
 * nextZoomStep picks a scale, zoomTo applies it about a focus, and the clamp keeps the scale
 * within 1 to 5 and the page over the viewport. PdfZoomTransform holds such a matrix and signals
 * its changes.
 */
#include "features/pdf_editor/pdf_zoom.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using PdfZoom::Direction;

TEST(PdfZoomTest, StepsMustExceedTheScaleByMoreThanAHundredth)
{
    // A step too close to the current scale is skipped, so that a zoom command has a visible
    // effect: from 1.24 the step 1.25 is only 0.01 away and 1.5 is taken. At or beyond the largest
    // step, zooming in gives 5.
    struct Case {
        Direction direction;
        double from, to;
    } cases[] = {
        {Direction::in, 1, 1.25},   {Direction::in, 1.24, 1.5}, {Direction::in, 4, 5},    {Direction::in, 5, 5},
        {Direction::in, 7, 5},      {Direction::out, 2, 1.5},   {Direction::out, 1.26, 1}, {Direction::out, 1, 1},
        {Direction::out, 5, 4},     {Direction::out, 2.51, 2},  {Direction::in, 2.995, 4},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PdfZoom::nextZoomStep(c.direction, c.from), c.to)
            << (c.direction == Direction::in ? "in from " : "out from ") << c.from;
}

TEST(PdfZoomTest, ClampKeepsTheContentOverTheViewport)
{
    // An offset may run from size - size * scale to 0. At scale 3 on 100 that is -200 to 0, so 10
    // becomes 0 and -500 becomes -200. The scale is limited first: 9 becomes 5, and -1000 is then
    // cut to 100 - 500 = -400.
    struct Case {
        QTransform in;
        QTransform out;
    } cases[] = {
        {QTransform(3, 0, 0, 3, 10, 10), QTransform(3, 0, 0, 3, 0, 0)},
        {QTransform(3, 0, 0, 3, -500, -500), QTransform(3, 0, 0, 3, -200, -200)},
        {QTransform(3, 0, 0, 3, -50, -120), QTransform(3, 0, 0, 3, -50, -120)},
        {QTransform(9, 0, 0, 9, -1000, 0), QTransform(5, 0, 0, 5, -400, 0)},
        {QTransform(0.5, 0, 0, 0.5, 20, 20), QTransform()},
        {QTransform(1, 0, 0, 1, -30, 0), QTransform()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PdfZoom::clampPdfTransform(c.in, QSizeF(100, 100)), c.out) << c.in.m11() << " " << c.in.dx();
}

TEST(PdfZoomTest, ZoomingKeepsThePointUnderTheFocusAndReturnsToIdentity)
{
    const QSizeF size(400, 300);
    const QPointF focal(100, 60);
    QTransform m = PdfZoom::zoomTo(QTransform(), focal, size, 2);
    // The offset that holds the focus still is focal * (1 - 2), here -100 and -60, well within the
    // clamp's range.
    EXPECT_EQ(m, QTransform(2, 0, 0, 2, -100, -60));
    EXPECT_EQ(m.map(QPointF(100, 60)), focal);

    const QPointF centre(200, 150);
    QTransform walk;
    // Three steps in go through 1.25 and 1.5 to 2, and three steps out retrace them to 1, where
    // the clamp leaves no offset.
    for (int i = 0; i < 3; ++i)
        walk = PdfZoom::zoomTo(walk, centre, size, PdfZoom::nextZoomStep(Direction::in, PdfZoom::scaleOf(walk)));
    EXPECT_DOUBLE_EQ(PdfZoom::scaleOf(walk), 2);
    EXPECT_EQ(walk.map(QPointF(200, 150)), centre);
    for (int i = 0; i < 3; ++i)
        walk = PdfZoom::zoomTo(walk, centre, size, PdfZoom::nextZoomStep(Direction::out, PdfZoom::scaleOf(walk)));
    EXPECT_TRUE(walk.isIdentity());

    // Near an edge the clamp wins over the focus.
    EXPECT_EQ(PdfZoom::zoomTo(QTransform(), QPointF(0, 0), size, 3).map(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(PdfZoom::zoomTo(QTransform(), QPointF(400, 300), size, 3), QTransform(3, 0, 0, 3, -800, -600));
}

TEST(PdfZoomTest, ZoomKeysNeedCommandOrControl)
{
    struct Case {
        int key;
        bool modifier;
        std::optional<PdfZoomCommand> command;
    } cases[] = {
        {Qt::Key_Equal, true, PdfZoomCommand::zoomIn}, {Qt::Key_Plus, true, PdfZoomCommand::zoomIn},
        {Qt::Key_Minus, true, PdfZoomCommand::zoomOut}, {Qt::Key_0, true, PdfZoomCommand::reset},
        {Qt::Key_Equal, false, std::nullopt},          {Qt::Key_Minus, false, std::nullopt},
        {Qt::Key_0, false, std::nullopt},              {Qt::Key_1, true, std::nullopt},
        {Qt::Key_Underscore, true, std::nullopt},      {Qt::Key_A, true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PdfZoom::zoomCommandFor(c.key, c.modifier), c.command) << c.key << " " << c.modifier;
}

TEST(PdfZoomTest, SharedTransformTellsOnlyRealChanges)
{
    PdfZoomTransform transform;
    QSignalSpy changed(&transform, &PdfZoomTransform::changed);
    // A new transform is already the identity, so setting that is no change and sends no signal.
    transform.setMatrix(QTransform());
    EXPECT_EQ(changed.count(), 0);
    transform.setMatrix(QTransform(2, 0, 0, 2, -5, 0));
    transform.setMatrix(QTransform(2, 0, 0, 2, -5, 0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(transform.scale(), 2);
}
