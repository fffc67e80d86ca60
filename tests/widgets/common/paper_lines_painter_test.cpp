/*
 * Checks the rules of ruled paper first as plain geometry from lines(), then as the ink that
 * paint() leaves on an image.
 */
#include "widgets/common/paper_lines_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(PaperLinesPainter, RulesALineEveryTwentyEightPixelsBetweenTheMargins)
{
    struct Case { QSizeF size; QList<qreal> ys; };
    // A rule needs y strictly below the height: 28 gives none, 29 gives one, and 56 still only the
    // one at 28. Rules run from x = 56 to width - 16, so a width of 60 would end at 44, before the
    // start.
    const Case cases[] = {
        {{300, 100}, {28, 56, 84}},
        {{300, 28}, {}},
        {{300, 29}, {28}},
        {{300, 56}, {28}},
        {{60, 100}, {}},  // narrower than both margins: nothing to rule
    };
    for (const Case &c : cases) {
        const QList<QLineF> lines = PaperLinesPainter::lines(c.size);
        ASSERT_EQ(lines.size(), c.ys.size()) << c.size.width() << "x" << c.size.height();
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].y1(), c.ys[i]);
            EXPECT_EQ(lines[i].y2(), c.ys[i]);
            EXPECT_EQ(lines[i].x1(), 56);
            EXPECT_EQ(lines[i].x2(), c.size.width() - 16);
        }
    }
}

TEST(PaperLinesPainter, PaintsFaintBrownInkOnlyOnTheRules)
{
    QImage image(300, 100, QImage::Format_ARGB32);
    // On a transparent image the alpha alone tells where ink fell.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        PaperLinesPainter().paint(painter, image.size());
    }
    const QColor onRule = image.pixelColor(150, 28);
    EXPECT_GT(onRule.alpha(), 0);
    EXPECT_LT(onRule.alpha(), 40);
    EXPECT_GT(onRule.red(), onRule.blue());
    // No margin line and nothing between the rules or outside them.
    for (const QPoint at : {QPoint(150, 42), QPoint(20, 28), QPoint(295, 28), QPoint(56, 5)})
        EXPECT_EQ(image.pixelColor(at).alpha(), 0) << at.x() << "," << at.y();
}
