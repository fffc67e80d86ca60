/*
 * Exercises the touch-style gestures of lists and pages: long press, pull to refresh, slide to
 * reveal, row swipe, reordering by a handle and page swipes. Helpers send mouse and wheel events
 * synchronously to a chosen widget, so a gesture is complete when `drag` returns, and only timers
 * and coroutines need waiting for. Each test builds its own widgets, attaches the gesture object
 * and reads back its state and signals. Rows are located through `visualRect`, so a measured
 * height holds only while the list is scrolled as it was then.
 */
#include "toolkit/handle_reorder.h"
#include "toolkit/long_press.h"
#include "toolkit/pull_to_refresh.h"
#include "toolkit/row_swipe.h"
#include "toolkit/slide_reveal.h"
#include "toolkit/swipe_pager.h"

#include "support/test_env.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Follows Qt's rules for mouse events: a move has no changed button and a release reports none
// held. The event goes to `w` even when `at` lies outside it.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Press at `from`, move in a few steps to `to`, release there.
void drag(QWidget *w, QPoint from, QPoint to)
{
    // Several moves let the gesture pass its slop and then follow the pointer. From x 250 to 150
    // they land on 225, 200, 175 and 150; multiplying before dividing makes the last one hit `to`
    // exactly.
    mouse(w, QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 4; ++i)
        mouse(w, QEvent::MouseMove, from + (to - from) * i / 4);
    mouse(w, QEvent::MouseButtonRelease, to);
}

// A positive `dy` turns the wheel away from the user, which scrolls up; at the top of a list there
// is nothing left to scroll.
void wheel(QWidget *w, int dy)
{
    const QPoint at(10, 10);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// A list of `rows` rows 50 px high, in a 300 × 400 window.
struct ListFixture {
    // Rows are 50 px high, so 30 of them overflow the 400 px view and can scroll, while 6 fit
    // without a scroll bar. EXPECT is used because ASSERT does not compile in a constructor.
    explicit ListFixture(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            auto *item = new QStandardItem(QString::number(i));
            item->setSizeHint(QSize(300, 50));
            model.appendRow(item);
        }
        view.setModel(&model);
        view.setUniformItemSizes(true);
        view.resize(300, 400);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Item views receive their mouse events on the viewport, and `visualRect` uses its
    // coordinates.
    QWidget *vp() { return view.viewport(); }
    QStandardItemModel model;
    QListView view;
};

TEST(LongPress, FiresOnlyForAPressHeldStillAndThenEatsItsRelease)
{
    struct Case {
        const char *what;
        QPoint moveTo;
        int holdMs;
        bool fires;
    };
    // Movement is measured from the press at (20, 20): (25, 22) still counts as held, (40, 20)
    // does not. All the points lie on the button, so without a long press the release is an
    // ordinary click.
    const Case cases[] = {
        {"held still", QPoint(20, 20), LongPress::kHoldMs + 150, true},
        {"within the slop", QPoint(25, 22), LongPress::kHoldMs + 150, true},
        {"moved away", QPoint(40, 20), LongPress::kHoldMs + 150, false},
        {"let go early", QPoint(20, 20), LongPress::kHoldMs / 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QPushButton button("deck");
        button.resize(100, 60);
        button.show();
        LongPress press(&button);
        QSignalSpy fired(&press, &LongPress::longPressed);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        mouse(&button, QEvent::MouseButtonPress, QPoint(20, 20));
        mouse(&button, QEvent::MouseMove, c.moveTo);
        // Runs the event loop, so the hold timer can fire while the button is still down.
        QTest::qWait(c.holdMs);
        mouse(&button, QEvent::MouseButtonRelease, c.moveTo);
        EXPECT_EQ(fired.count(), c.fires ? 1 : 0);
        EXPECT_EQ(clicked.count(), c.fires ? 0 : 1) << "a long press is no click";
    }
}

TEST(PullToRefresh, StartsOnlyAtTheTopAndNeverTwiceAtOnce)
{
    ListFixture list(30);
    int started = 0;
    bool hold = true;
    // The refresh lasts as long as `hold` is true, checked every 10 ms, so the test decides when
    // it ends. Awaiting the timer suspends the coroutine and leaves the event loop free.
    PullToRefresh pull(&list.view, [&]() -> QCoro::Task<> {
        ++started;
        while (hold) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(10);
            co_await tick;
        }
    });
    // Scrolled down: neither a pull nor the wheel counts.
    list.view.verticalScrollBar()->setValue(200);
    // Longer than `kPullPx`, so the scroll position is the only thing that can refuse it.
    drag(list.vp(), QPoint(150, 20), QPoint(150, 20 + PullToRefresh::kPullPx + 10));
    wheel(list.vp(), 240);
    EXPECT_EQ(started, 0);

    list.view.verticalScrollBar()->setValue(0);
    drag(list.vp(), QPoint(150, 20), QPoint(150, 20 + PullToRefresh::kPullPx / 2));
    EXPECT_EQ(started, 0) << "a short pull";
    drag(list.vp(), QPoint(150, 20), QPoint(150, 20 + PullToRefresh::kPullPx + 10));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return started == 1; }));
    EXPECT_TRUE(pull.isRefreshing());
    EXPECT_TRUE(pull.indicator()->isVisible());
    // Both other ways to start a refresh are tried while one is running; the pump gives a second
    // one time to show up in `started`.
    wheel(list.vp(), PullToRefresh::kWheelNotch);
    QTest::keyClick(&list.view, Qt::Key_F5);
    TestEnv::pump(30);
    EXPECT_EQ(started, 1) << "one at a time";
    hold = false;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !pull.isRefreshing(); }));
    EXPECT_FALSE(pull.indicator()->isVisible());

    // `hold` is false by now, so a refresh ends at its first check and may never be seen running.
    // Waiting on the count together with `isRefreshing` covers that. The std::function wrappers
    // give the two lambdas one type for the list.
    for (auto start : {std::function<void()>([&] { wheel(list.vp(), PullToRefresh::kWheelNotch); }),
                       std::function<void()>([&] { QTest::keyClick(&list.view, Qt::Key_F5); })}) {
        const int before = started;
        start();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return started == before + 1 && !pull.isRefreshing(); }));
    }
}

TEST(SlideReveal, ARowSlidTowardItsStartShowsItsPanelUntilTheListScrolls)
{
    ListFixture list(30);
    int made = 0;
    // Makes the panel for a row that slides open; `made` counts the calls.
    SlideReveal slide(&list.view, [&](const QModelIndex &, QWidget *parent) {
        ++made;
        return new QWidget(parent);
    });
    const QModelIndex row1 = list.model.index(1, 0);
    const int y = list.view.visualRect(row1).center().y();

    // Ten pixels to the left are too few, and 150 to the right go the wrong way; the 100 px to the
    // left further down open the row.
    drag(list.vp(), QPoint(250, y), QPoint(240, y));
    EXPECT_FALSE(slide.openIndex().isValid()) << "too short to be a slide";
    drag(list.vp(), QPoint(100, y), QPoint(250, y));
    EXPECT_FALSE(slide.openIndex().isValid()) << "toward the end";

    drag(list.vp(), QPoint(250, y), QPoint(150, y));
    ASSERT_EQ(slide.openIndex(), row1);
    ASSERT_NE(slide.panel(), nullptr);
    EXPECT_EQ(slide.panel()->width(), qRound(list.view.visualRect(row1).width() * SlideReveal::kPanelShare));
    EXPECT_EQ(slide.panel()->geometry().right(), list.view.visualRect(row1).right()) << "at the row's end side";
    // The open row is shifted by exactly the panel's width, and the other rows stay in place.
    EXPECT_EQ(slide.offset(row1), slide.panel()->width());
    EXPECT_EQ(slide.offset(list.model.index(2, 0)), 0);

    list.view.verticalScrollBar()->setValue(10);
    EXPECT_FALSE(slide.openIndex().isValid()) << "a scroll closes it";

    // `y` was measured with the list at the top, so the list goes back there before the next drag.
    list.view.verticalScrollBar()->setValue(0);
    slide.setEnabled(false);
    drag(list.vp(), QPoint(250, y), QPoint(150, y));
    EXPECT_FALSE(slide.openIndex().isValid()) << "off: no slide";
    // One panel for one opened row: the drags refused so far did not call the factory.
    EXPECT_EQ(made, 1);

    slide.setEnabled(true);
    // Mirrored, the same leftward drag is refused, a rightward one opens the row, and the panel
    // sits at the row's left.
    list.view.setLayoutDirection(Qt::RightToLeft);
    drag(list.vp(), QPoint(250, y), QPoint(150, y));
    EXPECT_FALSE(slide.openIndex().isValid()) << "right to left: the start is on the right";
    drag(list.vp(), QPoint(100, y), QPoint(200, y));
    ASSERT_EQ(slide.openIndex(), row1);
    EXPECT_EQ(slide.panel()->x(), list.view.visualRect(row1).left());
}

TEST(RowSwipe, ARowSlidPastItsShareActsShortOfHalfItSpringsBackAndItMirrorsInRightToLeft)
{
    ListFixture list(30);
    const int w = list.view.visualRect(list.model.index(1, 0)).width();
    const int y = list.view.visualRect(list.model.index(1, 0)).center().y();
    // Distances derive from the row's width and the two shares, kept a few pixels off each limit
    // so rounding cannot move a case across it. A row let go under half the open width springs
    // back, between there and the dismiss share it stays open, and past the dismiss share it acts
    // and closes.
    struct Case {
        const char *what;
        Qt::LayoutDirection direction;
        int dx; // from the row's middle
        // Empty when no action is expected.
        std::optional<RowSwipe::Side> acted;
        bool open;
    } cases[] = {
        {"within the slop: no slide", Qt::LeftToRight, 4, std::nullopt, false},
        {"short of half the open width springs back", Qt::LeftToRight, int(w * RowSwipe::kOpenShare / 2) - 6, std::nullopt, false},
        {"past half the open width stays open", Qt::LeftToRight, int(w * RowSwipe::kOpenShare), std::nullopt, true},
        {"short of the dismiss share stays open", Qt::LeftToRight, -int(w * RowSwipe::kDismissShare) + 6, std::nullopt, true},
        {"right past the dismiss share runs the start action", Qt::LeftToRight, int(w * RowSwipe::kDismissShare) + 2,
         RowSwipe::Side::start, false},
        {"left past it runs the end action", Qt::LeftToRight, -int(w * RowSwipe::kDismissShare) - 2, RowSwipe::Side::end, false},
        {"right to left: left is the start", Qt::RightToLeft, -int(w * RowSwipe::kDismissShare) - 2, RowSwipe::Side::start, false},
        {"right to left: right is the end", Qt::RightToLeft, int(w * RowSwipe::kDismissShare) + 2, RowSwipe::Side::end, false},
    };
    for (const Case &c : cases) {
        // A new object for each case, so a row left open by one case does not reach the next.
        RowSwipe swipe(&list.view);
        // Without animation the final offset can be read as soon as the drag returns.
        swipe.setAnimated(false);
        list.view.setLayoutDirection(c.direction);
        QList<std::pair<int, RowSwipe::Side>> acted;
        QObject::connect(&swipe, &RowSwipe::triggered, [&](const QModelIndex &i, RowSwipe::Side side) { acted.append({i.row(), side}); });
        // From the middle there is room to slide either way. The sign of `dx` is a screen
        // direction, which the layout direction turns into start or end.
        const QPoint from(w / 2, y);
        drag(list.vp(), from, from + QPoint(c.dx, 0));
        if (c.acted) {
            ASSERT_EQ(acted.size(), 1) << c.what;
            EXPECT_EQ(acted[0].first, 1) << c.what;
            EXPECT_EQ(acted[0].second, *c.acted) << c.what;
        } else {
            EXPECT_TRUE(acted.isEmpty()) << c.what;
        }
        EXPECT_EQ(swipe.openIndex().isValid(), c.open) << c.what;
        // An open row settles at the open width, not where it was let go: the drag that stops 6 px
        // short of the dismiss share also ends at `kOpenShare` of the width, negative when slid
        // left.
        const int expected = c.open ? int(std::lround((c.dx > 0 ? 1 : -1) * RowSwipe::kOpenShare * w)) : 0;
        EXPECT_EQ(swipe.offset(list.model.index(1, 0)), expected) << c.what;
    }
    list.view.setLayoutDirection(Qt::LeftToRight);
}

TEST(RowSwipe, HeldARowSlidOutIsHandedToItsOwnerAndATapOnAnOpenActionStillActs)
{
    ListFixture list(30);
    const int w = list.view.visualRect(list.model.index(1, 0)).width();
    const int y = list.view.visualRect(list.model.index(1, 0)).center().y();
    RowSwipe swipe(&list.view);
    swipe.setAnimated(false);
    // With this on, a row slid past the dismiss share emits `dismissed` in place of `triggered`,
    // and its offset returns to 0.
    swipe.setHoldsDismissed(true);
    QList<std::pair<int, RowSwipe::Side>> triggered, dismissed;
    QObject::connect(&swipe, &RowSwipe::triggered, [&](const QModelIndex &i, RowSwipe::Side side) { triggered.append({i.row(), side}); });
    QObject::connect(&swipe, &RowSwipe::dismissed, [&](const QModelIndex &i, RowSwipe::Side side) { dismissed.append({i.row(), side}); });
    drag(list.vp(), QPoint(w / 2, y), QPoint(w / 2 - int(w * RowSwipe::kDismissShare) - 2, y));
    // The extra parentheses stop the macro from splitting the pair's type at its comma.
    EXPECT_EQ(dismissed, (QList<std::pair<int, RowSwipe::Side>>{{1, RowSwipe::Side::end}}));
    EXPECT_TRUE(triggered.isEmpty());
    EXPECT_FALSE(swipe.openIndex().isValid());
    EXPECT_EQ(swipe.offset(list.model.index(1, 0)), 0) << "the owner paints the row from here";

    // Only as far as the open width, so the row stays open and its action can be tapped.
    drag(list.vp(), QPoint(w / 2, y), QPoint(w / 2 - int(w * RowSwipe::kOpenShare), y));
    ASSERT_TRUE(swipe.openIndex().isValid());
    const QPoint action = swipe.actionRect(list.model.index(1, 0)).center();
    mouse(list.vp(), QEvent::MouseButtonPress, action);
    mouse(list.vp(), QEvent::MouseButtonRelease, action);
    // A tap on the uncovered action goes through `triggered` even while dismissed rows are held,
    // and `dismissed` stays at one.
    EXPECT_EQ(triggered, (QList<std::pair<int, RowSwipe::Side>>{{1, RowSwipe::Side::end}}));
    EXPECT_EQ(dismissed.size(), 1);
}

TEST(RowSwipe, AnOpenRowRunsItsActionOnATapThereAndClosesOnATapBesideOrAScroll)
{
    ListFixture list(30);
    // Says which sides of a row have an action: row 3 has the end one only, the others both.
    RowSwipe swipe(&list.view, [](const QModelIndex &index, RowSwipe::Side side) {
        return index.row() != 3 || side == RowSwipe::Side::end;
    });
    swipe.setAnimated(false);
    QList<RowSwipe::Side> acted;
    QObject::connect(&swipe, &RowSwipe::triggered, [&](const QModelIndex &, RowSwipe::Side side) { acted.append(side); });
    const QModelIndex row = list.model.index(1, 0);
    const int y = list.view.visualRect(row).center().y();
    drag(list.vp(), QPoint(250, y), QPoint(150, y));
    ASSERT_EQ(swipe.openIndex(), row);
    const QRect action = swipe.actionRect(row);
    EXPECT_EQ(action.right(), list.view.visualRect(row).right()) << "the end action is uncovered at the right";
    // x 20 is still on the open row but far from its action, which lies at the right, so the tap
    // closes the row and runs nothing.
    mouse(list.vp(), QEvent::MouseButtonPress, QPoint(20, y));
    mouse(list.vp(), QEvent::MouseButtonRelease, QPoint(20, y));
    EXPECT_FALSE(swipe.openIndex().isValid()) << "a tap beside the action closes the row";
    EXPECT_TRUE(acted.isEmpty());

    drag(list.vp(), QPoint(250, y), QPoint(150, y));
    ASSERT_EQ(swipe.openIndex(), row);
    // The rectangle is asked for again because the row was closed and reopened since `action` was
    // read.
    mouse(list.vp(), QEvent::MouseButtonPress, swipe.actionRect(row).center());
    mouse(list.vp(), QEvent::MouseButtonRelease, swipe.actionRect(row).center());
    EXPECT_EQ(acted, QList<RowSwipe::Side>{RowSwipe::Side::end});
    EXPECT_FALSE(swipe.openIndex().isValid());

    drag(list.vp(), QPoint(250, y), QPoint(150, y));
    list.view.verticalScrollBar()->setValue(10);
    EXPECT_FALSE(swipe.openIndex().isValid()) << "a scroll closes it";
    list.view.verticalScrollBar()->setValue(0);

    // A row without a start action does not slide that way; a mostly-down drag is no swipe.
    const int y3 = list.view.visualRect(list.model.index(3, 0)).center().y();
    // Sliding right would uncover the start action, which row 3 lacks, so even 200 px do not open
    // it.
    drag(list.vp(), QPoint(50, y3), QPoint(250, y3));
    EXPECT_FALSE(swipe.openIndex().isValid());
    // 50 px left against 80 px down: the vertical part is larger, so the list row does not take
    // it.
    drag(list.vp(), QPoint(250, y), QPoint(200, y + 80));
    EXPECT_FALSE(swipe.openIndex().isValid());
    // Still the one tap from above; closing, scrolling and the refused drags added no action.
    EXPECT_EQ(acted.size(), 1);
}

TEST(HandleReorder, APressOnTheHandleDragsAtOnceAndTheDropNamesItsSlot)
{
    ListFixture list(6);
    // The handle is a strip 44 px wide at the row's right end. Presses at x 280 fall in it, while
    // x 100 at the end of the test is on the tile beside it.
    HandleReorder reorder(&list.view, [&](const QModelIndex &index) {
        const QRect r = list.view.visualRect(index);
        return QRect(r.right() - 44, r.top(), 44, r.height());
    });
    QSignalSpy started(&reorder, &HandleReorder::dragStarted);
    QSignalSpy dropped(&reorder, &HandleReorder::dropped);
    auto rowY = [&](int row) { return list.view.visualRect(list.model.index(row, 0)).center().y(); };

    struct Case {
        const char *what;
        int from;
        int toY; // offset from the centre of row `from`, in rows
        int slot;
    };
    // `slot` counts the dragged row's old place, so letting go just below the middle of row 2
    // gives 3, the slot behind itself, which leaves the order unchanged.
    const Case cases[] = {
        {"first to last", 0, 6, 6},
        {"down one, past the next row's middle", 1, 1, 3},
        {"up to the top", 4, -5, 0},
        {"let go where it was", 2, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        started.clear();
        dropped.clear();
        mouse(list.vp(), QEvent::MouseButtonPress, QPoint(280, rowY(c.from)));
        // Checked before any move is sent: the press alone starts the drag.
        ASSERT_EQ(started.count(), 1) << "no long press needed";
        EXPECT_EQ(started[0][0].toInt(), c.from);
        EXPECT_TRUE(reorder.isDragging());
        // Aims 5 px beyond the target row's centre, or 1 px below its own for no travel, and
        // clamps to the 300 px the rows fill. Row 1 is centred at 74, so one row down is 129, past
        // row 2's middle, and gives slot 3. Row 0 would reach 329 and is held at 299 for slot 6;
        // row 4 would reach -31 and is held at 1 for slot 0.
        const QPoint to(280, std::clamp(rowY(c.from) + c.toY * 50 + (c.toY > 0 ? 5 : c.toY < 0 ? -5 : 1), 1, 299));
        mouse(list.vp(), QEvent::MouseMove, to);
        mouse(list.vp(), QEvent::MouseButtonRelease, to);
        ASSERT_EQ(dropped.count(), 1);
        EXPECT_EQ(dropped[0][0].toInt(), c.from);
        EXPECT_EQ(dropped[0][1].toInt(), c.slot);
    }

    started.clear();
    mouse(list.vp(), QEvent::MouseButtonPress, QPoint(100, rowY(1)));
    mouse(list.vp(), QEvent::MouseButtonRelease, QPoint(100, rowY(1)));
    EXPECT_EQ(started.count(), 0) << "the tile itself does not drag";
}

TEST(SwipePager, SwipesTurnPagesOnlyWhileOnAndNeverClickWhatIsUnder)
{
    SwipePager pager;
    pager.resize(400, 300);
    QList<QPushButton *> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons << new QPushButton(QString::number(i));
        pager.addPage(buttons.last());
    }
    pager.setCurrentIndex(1);
    pager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pager));
    QSignalSpy clicked(buttons[1], &QPushButton::clicked);

    // Sent to the button filling the page, not to the pager, which therefore has to notice swipes
    // that land on its children. A quarter of the 400 px width is 100, so 150 px turn the page.
    drag(buttons[1], QPoint(300, 150), QPoint(150, 150));
    EXPECT_EQ(pager.currentIndex(), 2) << "a swipe to the left is the next page";
    drag(buttons[2], QPoint(100, 150), QPoint(300, 150));
    EXPECT_EQ(pager.currentIndex(), 1);
    drag(buttons[1], QPoint(200, 150), QPoint(160, 150));
    EXPECT_EQ(pager.currentIndex(), 1) << "under a quarter of the width";
    // Button 1 got the press and release of two drags, one of them too short to turn the page, and
    // neither may count as a click.
    EXPECT_EQ(clicked.count(), 0);

    pager.setSwipeEnabled(false);
    // 200 px would turn the page if swiping were on.
    drag(buttons[1], QPoint(300, 150), QPoint(100, 150));
    EXPECT_EQ(pager.currentIndex(), 1);

    pager.setSwipeEnabled(true);
    pager.setLayoutDirection(Qt::RightToLeft);
    // In the mirrored layout a drag to the right moves forward, from page 1 to 2.
    drag(buttons[1], QPoint(100, 150), QPoint(300, 150));
    EXPECT_EQ(pager.currentIndex(), 2) << "right to left: the next page lies to the left";
}

} // namespace
