/*
 * Checks that work asked for after a widget's next paint runs once, in the order asked, and not at
 * all if the widget goes first. Paints and queued steps write to the same list, so that list shows
 * their order.
 */
#include "toolkit/post_frame.h"

#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class Screen : public QWidget
{
public:
    // Must be set before the first paint, because paintEvent follows it unchecked.
    QStringList *events = nullptr;

protected:
    void paintEvent(QPaintEvent *) override { *events << QStringLiteral("paint"); }
};

} // namespace

TEST(PostFrameTest, RunsAfterTheFirstPaintInTheOrderAskedAndNeverTwice)
{
    // Declared before the screen so that it outlives the widget that writes to it.
    QStringList events;
    Screen screen;
    screen.events = &events;
    PostFrame::afterNextPaint(&screen, [&] { events << QStringLiteral("first step"); });
    PostFrame::afterNextPaint(&screen, [&] { events << QStringLiteral("second step"); });
    TestEnv::pump(20);
    EXPECT_TRUE(events.isEmpty()) << "nothing runs before the screen shows";

    screen.resize(200, 200);
    screen.show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return events.contains(QStringLiteral("second step")); }));
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.at(0), QStringLiteral("paint"));
    EXPECT_EQ(events.indexOf(QStringLiteral("first step")) + 1, events.indexOf(QStringLiteral("second step")));

    // Asks for another paint, which would run a step again if it had stayed queued.
    screen.update();
    TestEnv::pump(50);
    EXPECT_EQ(events.count(QStringLiteral("first step")), 1);
}

TEST(PostFrameTest, ScreenGoneBeforeItsFrameRunsNothing)
{
    bool ran = false;
    auto *screen = new QWidget;
    PostFrame::afterNextPaint(screen, [&] { ran = true; });
    PostFrame::nextTurn(screen, [&] { ran = true; });
    delete screen;
    TestEnv::pump(20);
    EXPECT_FALSE(ran);
}
