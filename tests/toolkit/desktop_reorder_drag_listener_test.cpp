/*
 * Checks how the reorder listener tells a click from a drag on a list view, and which slot it
 * reports when a row is dropped. The fixture records the view's clicks and the listener's drag
 * starts and drops in three lists, which the tests compare after sending made-up mouse events
 * straight to the viewport. The listener's state carries over between gestures in a test, so each
 * gesture has to end with a release before the next begins.
 */
#include "toolkit/desktop_reorder_drag_listener.h"

#include "support/test_env.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Six rows of 40 pixels, with every click, drag start and drop the list reports.
class ReorderListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Six rows of 40 px take 240 px and fit in the 300 px view, so no row needs scrolling to
        // and `centreOf` gives a visible point for each.
        for (int i = 0; i < 6; ++i) {
            auto *item = new QStandardItem(QStringLiteral("row %1").arg(i));
            item->setSizeHint(QSize(200, 40));
            model.appendRow(item);
        }
        view.setModel(&model);
        view.setUniformItemSizes(true);
        view.setSelectionMode(QAbstractItemView::NoSelection);
        view.resize(220, 300);
        listener = new DesktopReorderDragListener(&view);
        QObject::connect(&view, &QListView::clicked, [this](const QModelIndex &i) { clicks << i.row(); });
        QObject::connect(listener, &DesktopReorderDragListener::dragStarted, [this](int row) { starts << row; });
        QObject::connect(listener, &DesktopReorderDragListener::reordered,
                         [this](int from, int to) { drops << std::make_pair(from, to); });
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QPoint centreOf(int row) const { return view.visualRect(model.index(row, 0)).center(); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              const QPointingDevice *device)
    {
        // `button` is the one that changed and `held` the state after the event: a move has no
        // changed button, a release no held one. A null `device` stands for the primary pointer,
        // which the slop test replaces with a touch screen.
        QMouseEvent event(type, QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), button, held, Qt::NoModifier,
                          device ? device : QPointingDevice::primaryPointingDevice());
        QApplication::sendEvent(view.viewport(), &event);
    }
    // A press on `row`, one move by `by`, a release there.
    void gesture(int row, QPoint by, Qt::MouseButton button = Qt::LeftButton, const QPointingDevice *device = nullptr)
    {
        // The single move covers the whole distance, so it has to both pass the slop and place the
        // row for the drop.
        const QPoint from = centreOf(row);
        send(QEvent::MouseButtonPress, from, button, button, device);
        send(QEvent::MouseMove, from + by, Qt::NoButton, button, device);
        send(QEvent::MouseButtonRelease, from + by, button, Qt::NoButton, device);
    }

    // Members are destroyed in reverse order, so the model outlives the view that reads it.
    QStandardItemModel model;
    QListView view;
    DesktopReorderDragListener *listener = nullptr;
    QList<int> clicks;
    QList<int> starts;
    QList<std::pair<int, int>> drops;
};

TEST_F(ReorderListTest, APressWithinTheSlopStaysAClickAndOnePastItDragsTheRow)
{
    const QPointingDevice touch(QStringLiteral("touch screen"), 42, QInputDevice::DeviceType::TouchScreen,
                                QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    // The limits lie between neighbouring cases: a mouse drags beyond 4 px, a finger beyond 18.
    // With 3 right and 3 down neither axis passes 4, but the combined distance does (about 4.2 in
    // a straight line), so the axes must not be tested separately.
    const struct {
        const char *what;
        QPoint by;
        const QPointingDevice *device;
        bool drags;
    } cases[] = {
        {"mouse 4 px", {4, 0}, nullptr, false},
        {"mouse 5 px", {5, 0}, nullptr, true},
        {"mouse 3 right 3 down", {3, 3}, nullptr, true},
        {"touch 10 px", {10, 0}, &touch, false},
        {"touch 18 px", {0, 18}, &touch, false},
        {"touch 19 px", {19, 0}, &touch, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so what the previous gesture recorded has to go first.
        clicks.clear();
        starts.clear();
        drops.clear();
        gesture(2, c.by, Qt::LeftButton, c.device);
        // As std::vector: Qt 6.4 compares two empty QList<int> through memcmp on null.
        const auto rows = [](const QList<int> &l) { return std::vector<int>(l.begin(), l.end()); };
        EXPECT_EQ(rows(clicks), c.drags ? std::vector<int>{} : std::vector<int>{2});
        EXPECT_EQ(rows(starts), c.drags ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(drops.size(), c.drags ? 1 : 0) << "a drag ends in one drop, a click in none";
        EXPECT_FALSE(listener->isDragging());
    }
}

// The slot is an insertion index counted while the dragged row is still in the list. It equals the
// number of row middles above the drop height: they lie near 20, 60, 100, 140, 180 and 220, so 160
// gives 4, 40 gives 1, 230 gives 6 and 5 gives 0. At 92 row 2 has not passed its own middle and
// gets slot 2.
TEST_F(ReorderListTest, TheDropNamesTheSlotCountingTheRowsOldPlace)
{
    // The dragged row's middle follows the pointer from where it was taken.
    const struct {
        int row;
        int toY; // the pointer's height at the drop
        std::pair<int, int> drop;
    } cases[] = {
        {1, 160, {1, 4}}, // between rows 3 and 4: before row 4
        {4, 40, {4, 1}},  // between rows 0 and 1
        {0, 230, {0, 6}}, // past the last row
        {3, 5, {3, 0}},   // above the first
        {2, 92, {2, 2}},  // near where it was
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        drops.clear();
        const QPoint from = centreOf(c.row);
        // Turns the target height into a distance from the row's centre: row 1 is centred near 59,
        // so a drop at 160 is a move of about 101.
        gesture(c.row, QPoint(0, c.toY - from.y()));
        ASSERT_EQ(drops.size(), 1);
        EXPECT_EQ(drops.first(), c.drop);
    }
}

TEST_F(ReorderListTest, SecondaryPressesAndADisabledListNeverDrag)
{
    gesture(1, {0, 60}, Qt::RightButton);
    listener->setEnabled(false);
    // Ten pixels are past the mouse slop, yet the release is still inside row 1, so the view
    // reports its click. The right-button gesture before adds none.
    gesture(1, {0, 10});
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(drops.isEmpty());
    EXPECT_EQ(clicks, QList<int>{1}) << "a disabled list's rows still click";

    listener->setEnabled(true);
    const QPoint from = centreOf(1);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, nullptr);
    // The move alone starts the drag, so the state can be checked before the release.
    send(QEvent::MouseMove, from + QPoint(0, 30), Qt::NoButton, Qt::LeftButton, nullptr);
    ASSERT_TRUE(listener->isDragging());
    EXPECT_EQ(listener->draggedRow(), 1);
    // Taken away mid-drag: no drop follows.
    listener->setEnabled(false);
    send(QEvent::MouseButtonRelease, from + QPoint(0, 30), Qt::LeftButton, Qt::NoButton, nullptr);
    EXPECT_TRUE(drops.isEmpty());
    EXPECT_FALSE(listener->isDragging());
}

} // namespace
