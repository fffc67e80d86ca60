/*
 * Drives a sideways scroll area with simulated mouse input and checks that dragging scrolls it, a
 * quick release flings it, and buttons inside are clicked only by a real click. Events go to the
 * top-level window, so Qt finds the widget under the pointer as it would for a user. The last
 * argument of the QTest calls is a wait in milliseconds before the event; these waits set the
 * pointer's speed and so decide whether a release flings.
 */
#include "toolkit/drag_scroll.h"

#include "support/test_env.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A strip of wide buttons in a sideways area, shown in its own window.
struct Strip {
    explicit Strip(Qt::LayoutDirection direction)
    {
        // Set before the children exist; they inherit the direction, which puts the row's start on
        // the right in right-to-left.
        window.setLayoutDirection(direction);
        window.resize(400, 120);
        area = new QScrollArea(&window);
        area->setGeometry(0, 0, 400, 120);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        for (int i = 0; i < 6; ++i) {
            auto *b = new QPushButton(QStringLiteral("sample %1").arg(i));
            b->setFixedSize(200, 90);
            QObject::connect(b, &QPushButton::clicked, b, [this] { ++clicks; });
            layout->addWidget(b);
            buttons << b;
        }
        // Comes after the buttons are added: `setWidget` takes ownership of the row and sizes it
        // to its size hint, which needs the filled layout.
        area->setWidget(row);
        DragScroll::install(area);
        window.show();
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        TestEnv::pump();
    }
    QWindow *handle() { return window.windowHandle(); }
    QScrollBar *bar() const { return area->horizontalScrollBar(); }
    QPoint at(QWidget *w) const { return w->mapTo(&window, w->rect().center()); }

    QWidget window;
    QScrollArea *area = nullptr;
    QList<QPushButton *> buttons;
    int clicks = 0;
};

} // namespace

TEST(DragScroll, AMouseDragMovesTheStripWithThePointerAndClicksNothing)
{
    // Towards the strip's end: leftwards in a left-to-right layout, rightwards in a right-to-left one.
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Strip strip(direction);
        const int towardsEnd = direction == Qt::LeftToRight ? -1 : 1;
        // Leaves room for the 150 px drag, so the edge cannot be what stops it.
        ASSERT_GT(strip.bar()->maximum(), 300);
        ASSERT_EQ(strip.bar()->value(), 0);
        const QPoint start = strip.at(strip.buttons[1]);
        QTest::mousePress(strip.handle(), Qt::LeftButton, {}, start);
        QTest::mouseMove(strip.handle(), start + QPoint(towardsEnd * 10, 0), 16);
        EXPECT_EQ(strip.bar()->value(), 0) << "a jiggle within the start distance moves nothing";
        for (int dx = 30; dx <= 150; dx += 30)
            QTest::mouseMove(strip.handle(), start + QPoint(towardsEnd * dx, 0), 16);
        // Distance counts from the press, so the 10 px that moved nothing at first are included:
        // 150, not 140.
        EXPECT_EQ(strip.bar()->value(), 150) << "the content follows the pointer one to one";
        // Held still before letting go: no fling, and the button under the press is not clicked.
        QTest::mouseRelease(strip.handle(), Qt::LeftButton, {}, start + QPoint(towardsEnd * 150, 0), 200);
        TestEnv::pump(100);
        EXPECT_EQ(strip.bar()->value(), 150);
        EXPECT_EQ(strip.clicks, 0);
        // The button got the press, so the drag also has to let it up again, not just withhold the
        // click.
        EXPECT_FALSE(strip.buttons[1]->isDown());

        // Dragged back past the start it stops at the edge.
        const QPoint back = strip.at(strip.buttons[1]);
        QTest::mousePress(strip.handle(), Qt::LeftButton, {}, back);
        // Pulls 400 px back on a strip scrolled by 150, so an unclamped value would be -250.
        for (int dx = 40; dx <= 400; dx += 40)
            QTest::mouseMove(strip.handle(), back - QPoint(towardsEnd * dx, 0), 16);
        QTest::mouseRelease(strip.handle(), Qt::LeftButton, {}, back - QPoint(towardsEnd * 400, 0), 200);
        EXPECT_EQ(strip.bar()->value(), 0);

        // A plain click still clicks.
        QTest::mouseClick(strip.handle(), Qt::LeftButton, {}, strip.at(strip.buttons[0]));
        EXPECT_EQ(strip.clicks, 1);
    }
}

TEST(DragScroll, AFlingCarriesOnAfterTheReleaseAndAPressStopsIt)
{
    Strip strip(Qt::LeftToRight);
    const QPoint start = strip.at(strip.buttons[1]);
    QTest::mousePress(strip.handle(), Qt::LeftButton, {}, start);
    // Steps of 20 px every 10 ms make the 2000 px/s, and the 1 ms before the release leaves no
    // pause to lose it in.
    for (int dx = 20; dx <= 120; dx += 20)
        QTest::mouseMove(strip.handle(), start - QPoint(dx, 0), 10);
    QTest::mouseRelease(strip.handle(), Qt::LeftButton, {}, start - QPoint(120, 0), 1);
    const int released = strip.bar()->value();
    EXPECT_EQ(released, 120);
    // About 2000 px/s: a quarter of a second's worth, easing out.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return strip.bar()->value() > released + 100; }, 2000));
    const QPoint again(200, 60);
    QTest::mousePress(strip.handle(), Qt::LeftButton, {}, again);
    // Read after the press, since the strip was still moving until then.
    const int held = strip.bar()->value();
    TestEnv::pump(200);
    EXPECT_EQ(strip.bar()->value(), held) << "a press holds the strip where it is";
    QTest::mouseRelease(strip.handle(), Qt::LeftButton, {}, again);

    // A drag mostly up and down is not the strip's.
    QTest::mousePress(strip.handle(), Qt::LeftButton, {}, again);
    // The 20 px sideways would show in the bar if the strip took the drag; the 40 px downward
    // outweigh them.
    QTest::mouseMove(strip.handle(), again + QPoint(-20, 40), 16);
    QTest::mouseRelease(strip.handle(), Qt::LeftButton, {}, again + QPoint(-20, 40), 16);
    EXPECT_EQ(strip.bar()->value(), held);
}
