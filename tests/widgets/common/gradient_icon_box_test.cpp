// The menu tile: a rounded box in the tint at 20 %, and the icon in the tint, fading to 70 %
// towards the bottom right, at half the tile's size in its middle.
#include "widgets/common/gradient_icon_box.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(GradientIconBox, DrawsATintedRoundedBoxWithTheIconShadedInItsMiddle)
{
    const QColor blue(0, 0, 255);
    GradientIconBox tile("round/favorite", blue, 100);
    ASSERT_EQ(tile.size(), QSize(100, 100));
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    tile.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    const auto alphaAt = [&](int x, int y) { return image.pixelColor(x, y).alpha(); };
    // Outside the rounded corner (radius 30) only the faint glow shows.
    EXPECT_LT(alphaAt(5, 5), 30);
    EXPECT_LT(alphaAt(94, 94), 30);
    // Inside the box, away from the icon: the tint at about a fifth, with the glow under it.
    for (const QPoint at : {QPoint(50, 4), QPoint(3, 50), QPoint(96, 50), QPoint(50, 96)}) {
        const QColor c = image.pixelColor(at);
        EXPECT_EQ(c.red(), 0) << at.x() << "," << at.y();
        EXPECT_EQ(c.blue(), 255) << at.x() << "," << at.y();
        EXPECT_GE(c.alpha(), 45) << at.x() << "," << at.y();
        EXPECT_LE(c.alpha(), 110) << at.x() << "," << at.y();
    }
    // On the heart: the tint itself, not white, and lighter towards the bottom right.
    const QColor upperLeft = image.pixelColor(40, 44);
    const QColor lowerRight = image.pixelColor(56, 54);
    for (const QColor &c : {upperLeft, lowerRight}) {
        EXPECT_LE(c.red(), 10);
        EXPECT_LE(c.green(), 10);
        EXPECT_GE(c.blue(), 245);
        EXPECT_GE(c.alpha(), 200);
    }
    EXPECT_GT(upperLeft.alpha(), lowerRight.alpha() + 8);
    // The icon stays within its half-size square.
    EXPECT_EQ(image.pixelColor(20, 50), image.pixelColor(20, 52)) << "plain box left of the icon";
}
