/*
 * Drives a MindMapBlock inside a scrolling note with synthetic clicks, keys, wheel turns and
 * pinches, and checks its two modes. Locked, a shield lies over the map and a plain wheel turn is
 * left to the note; open, the canvas pans and zooms and a done chip leads back. SetUp builds the
 * note and waits until the map has loaded, and each test then finds the controls by object name
 * and reads the state back from the block.
 */
#include "features/notebooks/ui/mind_map_block.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A map inside a scrolling note in a window 700 high.
class MindMapBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(420, 700);
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        // With 300 above the map and 1500 below it the note is far taller than the 700 high
        // window, so there is room to scroll.
        column->addSpacing(300);
        block = MindMapBlock::make(QStringLiteral("# Plants\n## Roots\n- take up water\n## Leaves\n### Veins\n## Seeds"), false, QString(), body);
        ASSERT_TRUE(block);
        column->addWidget(block);
        column->addSpacing(1500);
        scroll = new QScrollArea(&window);
        scroll->setWidget(body);
        scroll->setWidgetResizable(true);
        scroll->resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The map is not ready as soon as it is made. An assertion that fails here also keeps the
        // test body from running.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !block->isLoading(); }));
        TestEnv::pump(20);
    }

    template<typename T>
    T *find(const char *name) const
    {
        return block->findChild<T *>(QString::fromLatin1(name));
    }
    bool wheel(QWidget *on, int angle, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at = on->rect().center();
        QWheelEvent e(at, on->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(on, &e);
        return e.isAccepted();
    }
    void pinch(QWidget *on, Qt::NativeGestureType type, double value)
    {
        // Made once and never deleted, because the events only point to their device and it has to
        // outlive them.
        static const QPointingDevice *pad = new QPointingDevice(QStringLiteral("pad"), 42, QInputDevice::DeviceType::TouchPad,
                                                                QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position,
                                                                2, 0);
        const QPointF at = on->rect().center();
        QNativeGestureEvent e(type, pad, 2, at, at, on->mapToGlobal(at), value, QPointF());
        QApplication::sendEvent(on, &e);
    }

    // Owns the rest through Qt's parents: the window holds the scroll area, which holds the body
    // with the block. The pointers below are never deleted by hand.
    QWidget window;
    QScrollArea *scroll = nullptr;
    MindMapBlock *block = nullptr;
};

} // namespace

TEST(MindMapBlockMaking, AnOutlineWithoutHeadingsShowsNothing)
{
    EXPECT_FALSE(MindMapBlock::make(QStringLiteral("- just\n- items"), false, QString(), nullptr));
}

TEST_F(MindMapBlockTest, ItStartsLockedAtItsHeightWithTheToolbarBelow)
{
    EXPECT_FALSE(block->isInteractive());
    EXPECT_EQ(block->mapHeight(), 490) << "700 × 0.78 − 56";
    EXPECT_EQ(block->height(), 490 + MindMapBlock::kToolbarHeight + 2 * MindMapBlock::kMargin);
    EXPECT_TRUE(find<QAbstractButton>("mindMapShield")->isVisible());
    EXPECT_FALSE(find<QAbstractButton>("mindMapDone")->isVisible());
    EXPECT_EQ(find<QLabel>("mindMapPercent")->text(), "100%");
}

TEST_F(MindMapBlockTest, LockedTheWheelScrollsTheNoteUnlessCtrlIsHeld)
{
    QWidget *shield = find<QWidget>("mindMapShield");
    EXPECT_FALSE(wheel(shield, -120, Qt::NoModifier)) << "left to the note";
    EXPECT_EQ(block->zoomPercent(), 100);
    // The angle is counted at a third, so a turn of 60 gives 20 units, and 40 units make one zoom
    // step of 15%. Ctrl and Meta feed the same count: 20 and 20 reach the step, and 100 becomes
    // 85.
    EXPECT_TRUE(wheel(shield, -60, Qt::ControlModifier));
    EXPECT_EQ(block->zoomPercent(), 100) << "20 units are not yet a step";
    EXPECT_TRUE(wheel(shield, -60, Qt::MetaModifier));
    EXPECT_EQ(block->zoomPercent(), 85) << "40 units down zoom out";
    // 30 units down stop short of a step. The turn up starts from zero and reaches 30, and the
    // last 10 below complete the 40. Had the two turns been summed, they would cancel out and
    // those 10 would do nothing.
    wheel(shield, -90, Qt::ControlModifier);
    wheel(shield, 90, Qt::ControlModifier);
    EXPECT_EQ(block->zoomPercent(), 85) << "turning back starts the count again";
    wheel(shield, 30, Qt::ControlModifier);
    EXPECT_EQ(block->zoomPercent(), 100);
    EXPECT_EQ(find<QLabel>("mindMapPercent")->text(), "100%");

    // The begin event starts a new pinch. The changes after it count together: 0.1 is too little,
    // and another 0.05 brings the step.
    pinch(shield, Qt::BeginNativeGesture, 0);
    pinch(shield, Qt::ZoomNativeGesture, 0.1);
    EXPECT_EQ(block->zoomPercent(), 100);
    pinch(shield, Qt::ZoomNativeGesture, 0.05);
    EXPECT_EQ(block->zoomPercent(), 115) << "a pinch to 1.15 zooms in once";
    EXPECT_FALSE(block->isInteractive()) << "zooming does not open the map";
}

TEST_F(MindMapBlockTest, ClickEnterOrTheAccessibleActionOpensItAndEveryWayOutLocksIt)
{
    auto *shield = find<QAbstractButton>("mindMapShield");
    auto *done = find<QAbstractButton>("mindMapDone");
    const struct {
        const char *name;
        std::function<void()> open;
    } opens[] = {
        {"a click", [&] { QTest::mouseClick(shield, Qt::LeftButton, {}, shield->rect().center()); }},
        {"Enter", [&] { shield->setFocus(); QTest::keyClick(shield, Qt::Key_Return); }},
        {"the accessible action", [&] {
             QAccessibleInterface *a = QAccessible::queryAccessibleInterface(shield);
             ASSERT_TRUE(a && a->actionInterface());
             EXPECT_EQ(a->text(QAccessible::Name), "Explore map");
             a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             // The press shows for a moment before it clicks.
             ASSERT_TRUE(TestEnv::waitUntil([&] { return block->isInteractive(); }, 2000));
         }},
    };
    // Each way out runs after each way in, nine rounds on the same block, so every round has to
    // leave it locked for the next. The bar moves 30 further each time, which needs a note with
    // scroll room left.
    const struct {
        const char *name;
        std::function<void()> leave;
    } locks[] = {
        {"the done chip", [&] { QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center()); }},
        {"the pointer leaving", [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(block, &leave);
         }},
        {"the note scrolling", [&] { scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + 30); }},
    };
    for (const auto &o : opens)
        for (const auto &l : locks) {
            SCOPED_TRACE(std::string(o.name) + ", then " + l.name);
            o.open();
            // An ASSERT inside one of the lambdas returns from that lambda only, so this check is
            // what ends the test when opening failed.
            ASSERT_TRUE(block->isInteractive());
            EXPECT_FALSE(shield->isVisible());
            EXPECT_TRUE(done->isVisible());
            l.leave();
            EXPECT_FALSE(block->isInteractive());
            EXPECT_TRUE(shield->isVisible());
        }
}

TEST_F(MindMapBlockTest, OpenTheMapPansAndZoomsUnderThePointer)
{
    block->setInteractive(true);
    QWidget *canvas = find<QWidget>("mindMapCanvas");
    const QPoint from = canvas->rect().center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // No button caused the move, but the left one is held, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 25)), canvas->mapToGlobal(QPointF(from + QPoint(40, 25))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(40, 25));
    EXPECT_EQ(block->panOffset(), QPointF(40, 25));
    EXPECT_TRUE(wheel(canvas, -120, Qt::NoModifier)) << "open, the wheel is the map's";
    // A turn of 120 moves the map by 48, so y goes from 25 to -23 while x stays.
    EXPECT_EQ(block->panOffset(), QPointF(40, 25 - 48));
    EXPECT_TRUE(wheel(canvas, 120, Qt::ControlModifier));
    EXPECT_EQ(block->zoomPercent(), 115);

    // Buttons and wheel share one zoom: 115 goes up to 130, back to 115, and the reset returns it
    // to 100.
    QTest::mouseClick(find<QAbstractButton>("mindMapZoomIn"), Qt::LeftButton);
    EXPECT_EQ(find<QLabel>("mindMapPercent")->text(), "130%");
    QTest::mouseClick(find<QAbstractButton>("mindMapZoomOut"), Qt::LeftButton);
    QTest::mouseClick(find<QAbstractButton>("mindMapReset"), Qt::LeftButton);
    EXPECT_EQ(block->zoomPercent(), 100);
    EXPECT_TRUE(block->isInteractive()) << "the toolbar works in both modes";
}
