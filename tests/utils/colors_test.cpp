/*
 * Checks the colour helpers for opacity and mixing. Scaling multiplies the alpha a colour already
 * has, setting replaces it, and mixing interpolates all four channels; factors outside the range 0
 * to 1 are clamped.
 */
#include "utils/colors.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorsTest, WithOpacityScalesTheColoursOwnOpacityAndAtOpacitySetsIt)
{
    struct Case {
        QColor color;
        qreal opacity;
        int scaled; // alpha of withOpacity, 0..255
        int set;    // alpha of atOpacity
    };
    // Alpha rounds to the nearest step: 255 * 0.5 = 127.5 gives 128. Scaling 200 by 2.0 would be
    // 400 and stops at 255. Setting 0.8 on a fully transparent colour gives 0.8 * 255 = 204,
    // whereas scaling leaves it at 0.
    const Case cases[] = {
        {QColor(255, 255, 255), 0.5, 128, 128},
        {QColor(255, 255, 255, 128), 0.5, 64, 128},
        {QColor(10, 20, 30, 0), 0.8, 0, 204},
        {QColor(10, 20, 30, 200), 1.0, 200, 255},
        {QColor(10, 20, 30, 200), 2.0, 255, 255},
        {QColor(10, 20, 30, 200), -1.0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.color.name(QColor::HexArgb).toStdString() + " at " + std::to_string(c.opacity));
        const QColor scaled = Colors::withOpacity(c.color, c.opacity);
        EXPECT_EQ(scaled.alpha(), c.scaled);
        // QColor::rgb() leaves the alpha out, so this compares the red, green and blue parts
        // alone.
        EXPECT_EQ(scaled.rgb(), c.color.rgb()) << "only the opacity changes";
        EXPECT_EQ(Colors::atOpacity(c.color, c.opacity).alpha(), c.set);
    }
}

TEST(ColorsTest, LerpMixesEveryChannelAndStaysBetweenItsEnds)
{
    const QColor from(0, 0, 0, 0);
    const QColor to(200, 100, 50, 255);
    EXPECT_EQ(Colors::lerp(from, to, 0), from);
    EXPECT_EQ(Colors::lerp(from, to, 1), to);
    EXPECT_EQ(Colors::lerp(from, to, 0.5).rgba(), qRgba(100, 50, 25, 128));
    EXPECT_EQ(Colors::lerp(from, to, 3), to);
    EXPECT_EQ(Colors::lerp(from, to, -1), from);
}

} // namespace
