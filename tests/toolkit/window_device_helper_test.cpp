/*
 * Pins the tablet limit on bare sizes, where the shorter side counts whichever way round it lies,
 * and on a widget inside a window that is resized.
 */
#include "toolkit/window_device_helper.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(DeviceHelperTest, ShortestSideOfAtLeast600CountsAsTablet)
{
    struct Case {
        QSizeF size;
        bool tablet;
    } cases[] = {
        {{600, 900}, true},
        {{599.9, 900}, false},
        {{1400, 599.9}, false},
        {{600, 600}, true},
        {{0, 0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceHelper::isTablet(c.size), c.tablet) << c.size.width() << "x" << c.size.height();
}

TEST(DeviceHelperTest, WindowSizeDecidesForEveryWidgetInItAndFollowsResizes)
{
    QWidget window;
    auto *inner = new QWidget(&window);
    // By its own 100 by 100 the child would be no tablet, so a yes must come from the window.
    inner->resize(100, 100);
    window.resize(600, 800);
    EXPECT_TRUE(DeviceHelper::isTablet(inner));
    window.resize(599, 800);
    EXPECT_FALSE(DeviceHelper::isTablet(inner));
}
