/*
 * Counts how often the ink layer really strokes: the count must stay the same across plain
 * repaints and an equal input, and go up by one for a changed selection and by one more for a new
 * size.
 */
#include "features/pdf_editor/ui/annotation_ink_layer.h"
#include "support/test_env.h"

#include <QTest>

#include <gtest/gtest.h>

// Moving things above the ink repaints its kept picture; only another input strokes again.
TEST(AnnotationInkLayer, StrokesAgainOnlyWhenThePictureChanges)
{
    QWidget page;
    page.resize(300, 400);
    auto *ink = new AnnotationInkLayer(&page);
    ink->setGeometry(page.rect());
    AnnotationPainter::Input input;
    input.drawings = std::make_shared<const QList<PdfAnnotation>>(
        QList<PdfAnnotation>{PdfAnnotation::drawing(QStringLiteral("#FF0000"), 1, {{0.1, 0.5}, {0.9, 0.5}}, 0.02)});
    ink->setInput(input);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TestEnv::pump(20);
    const int first = ink->paintCount();
    EXPECT_GE(first, 1);
    // The stroke runs from x 0.1 to 0.9 at y 0.5, so on 300 x 400 its middle is pixel (150, 200);
    // after the resize to 150 x 200 the same point is (75, 100).
    EXPECT_EQ(ink->grab().toImage().pixelColor(150, 200).red(), 255);

    ink->repaint();
    ink->setInput(input);
    ink->repaint();
    EXPECT_EQ(ink->paintCount(), first);

    input.selectedUgid = input.drawings->first().annotationUgid();
    ink->setInput(input);
    ink->repaint();
    EXPECT_EQ(ink->paintCount(), first + 1);
    ink->resize(150, 200);
    ink->repaint();
    EXPECT_EQ(ink->paintCount(), first + 2);
    EXPECT_EQ(ink->grab().toImage().pixelColor(75, 100).red(), 255);
}
