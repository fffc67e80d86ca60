/*
 * Checks where entries of the OverlayHost lie, what they cover and which controls they are told to
 * keep clear of. The fixture sets the route stack 40 pixels down the window, so window and stack
 * coordinates differ and a mix-up shows in the numbers. Stacking is judged by asking the window
 * which widget a point lands on, placement by mapping rectangles back to the window. The last test
 * needs no widgets: it works through the arithmetic of liftClear on plain rectangles.
 */
#include "toolkit/overlay_host.h"

#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window whose route stack stands below a 40-pixel band, as under the mini audio bar.
class OverlayHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Route::setAnimationsEnabled(false);
        window.resize(400, 800);
        navigator = new Navigator(&window);
        navigator->setGeometry(0, 40, 400, 760);
        host = new OverlayHost(&window);
        host->setRouteStack(navigator);
        page = new QWidget;
        RunTask::startTask(navigator->push(new PageRoute(page, QStringLiteral("page"))));
        window.show();
        // childAt passes over hidden widgets, so the hit tests need the window and its page to be
        // up first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        delete navigator;
        TestEnv::pump();
    }

    // What a press at `p` (window coordinates) lands on.
    QWidget *hit(QPoint p) const { return window.childAt(p); }
    // A null widget, which childAt gives where no child lies, counts as outside.
    static bool inside(const QWidget *w, const QWidget *root) { return w && (w == root || root->isAncestorOf(w)); }
    QRect inWindow(const QWidget *w) const { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }

    QWidget window;
    Navigator *navigator = nullptr;
    OverlayHost *host = nullptr;
    QWidget *page = nullptr;
};

enum class Kind { sheet, dialog };

} // namespace

TEST_F(OverlayHostTest, FloatingEntriesLieOverScreensAndUnderTheirSheetsAndDialogs)
{
    auto *floating = new QWidget;
    host->insert(floating, [](const QSize &size) { return QRect(300, size.height() - 100, 80, 60); }, OverlayHost::floating);
    auto *toast = new QWidget;
    host->insert(toast, [](const QSize &size) { return QRect(0, size.height() - 100, size.width(), 30); }, OverlayHost::messages);
    EXPECT_EQ(inWindow(floating), QRect(300, 700, 80, 60)) << "placed in the window's coordinates inside the stack";
    // The entry spans y 700 to 759, so this point is (310, 749), below the toast's rows 700 to
    // 729. The toast can't take the press meant for the entry.
    const QPoint onFloating = inWindow(floating).bottomLeft() + QPoint(10, -10);
    const QPoint onToast = inWindow(toast).center();
    EXPECT_TRUE(inside(hit(onFloating), floating)) << "over the screen";

    for (Kind kind : {Kind::sheet, Kind::dialog}) {
        SCOPED_TRACE(kind == Kind::sheet ? "sheet" : "dialog");
        auto *content = new QWidget;
        content->setFixedSize(380, 300);
        if (kind == Kind::sheet)
            RunTask::startTask(showModalBottomSheet(page, content));
        else
            RunTask::startTask(showAppDialog(page, content));
        // Pages are opaque and modals are not, so this waits until the modal is really the current
        // route before its pointer is taken.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !navigator->current()->isOpaque(); }));
        Route *modal = navigator->current();
        EXPECT_TRUE(inside(hit(onFloating), modal)) << "the modal's scrim or panel takes the press";
        EXPECT_TRUE(inside(hit(onToast), toast)) << "messages stay above everything";
        navigator->pop();
        TestEnv::pump();
        EXPECT_TRUE(inside(hit(onFloating), floating)) << "back on top once the modal has gone";
    }

    // A new screen comes in under it; the window's resize moves it along.
    auto *next = new QWidget;
    RunTask::startTask(navigator->push(new PageRoute(next, QStringLiteral("next"))));
    TestEnv::pump();
    EXPECT_TRUE(inside(hit(onFloating), floating));
    // Only the window shrinks; the stack keeps its height of 760. The entry lands at 700 - 100 =
    // 600, so its placement is fed the window's size and not the stack's.
    window.resize(400, 700);
    TestEnv::pump();
    EXPECT_EQ(inWindow(floating), QRect(300, 600, 80, 60));
    // The stack moving within the window keeps the entry where its placement says.
    navigator->setGeometry(0, 0, 400, 700);
    TestEnv::pump();
    // Within the stack the entry has gone from y 560 to 600 to make up for the 40 pixels the stack
    // moved.
    EXPECT_EQ(inWindow(floating), QRect(300, 600, 80, 60));
}

TEST_F(OverlayHostTest, KeptClearControlsCountWhileTheyShowAndTheirMovesAreNoticed)
{
    auto *floating = new QWidget;
    // Fills the window, so the entry's own coordinates are the window's.
    host->insert(floating, [](const QSize &size) { return QRect(QPoint(0, 0), size); }, OverlayHost::floating);
    auto *fab = new QWidget(page);
    fab->setGeometry(330, 500, 50, 150);
    fab->show();
    // A second top-level window: its control is registered below as well, but must not count for
    // this host.
    QWidget elsewhere;
    auto *foreign = new QWidget(&elsewhere);
    foreign->setGeometry(0, 0, 50, 50);
    elsewhere.show();
    OverlayHost::keepClear(fab);
    OverlayHost::keepClear(foreign);
    TestEnv::pump();

    // The floating entry is in the window's frame: the page's y of 500 is 540 in the window.
    EXPECT_EQ(host->keepClearRects(floating), QList<QRect>{QRect(330, 540, 50, 150)}) << "another window's control is left out";
    EXPECT_EQ(host->keepClearRects(page), QList<QRect>{QRect(330, 500, 50, 150)});

    QSignalSpy noticed(host, &OverlayHost::keepClearChanged);
    // Only the last place matters: y 420 on the page is 460 in the window.
    fab->move(330, 400);
    fab->move(330, 420);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return noticed.count() > 0; }));
    // Gives a second notice the chance to arrive before the count is checked.
    TestEnv::pump();
    EXPECT_EQ(noticed.count(), 1) << "moves in one turn make one notice";
    EXPECT_EQ(host->keepClearRects(floating), QList<QRect>{QRect(330, 460, 50, 150)});

    noticed.clear();
    fab->hide();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return noticed.count() > 0; }));
    EXPECT_TRUE(host->keepClearRects(floating).isEmpty()) << "a hidden control is not in the way";
    fab->show();

    // A screen that covers the control's screen takes it out of the way too.
    RunTask::startTask(navigator->push(new PageRoute(new QWidget, QStringLiteral("next"))));
    TestEnv::pump();
    // The button was not hidden itself; the page it stands on is covered by an opaque one.
    EXPECT_TRUE(host->keepClearRects(floating).isEmpty());
    navigator->pop();
    TestEnv::pump();
    EXPECT_EQ(host->keepClearRects(floating).size(), 1);
}

TEST(OverlayHostLiftClear, ARectRisesJustClearOfWhatItWouldCover)
{
    struct Case {
        const char *what;
        QRect rect;
        QList<QRect> obstacles;
        QRect expected;
    };
    const QRect card(150, 600, 220, 124); // bottom at 723
    // Whatever is met, the card's bottom goes to the obstacle's top - 12 - 1. For the button
    // column that is 547, which leaves rows 548 to 559 free, a move of -176. The gap counts
    // sideways too: the card ends at x 369, and an obstacle at 380 is only 10 columns away. After
    // a lift the other obstacles are tried again: over the tab bar the card spans 564 to 687, now
    // too near the button ending at 559, so it rises to 487. In the last case a full lift would
    // put the top at -36, so it stops at 0.
    const QList<Case> cases{
        {"nothing in the way", card, {}, card},
        {"beside it, not under it", card, {QRect(0, 600, 100, 200)}, card},
        {"within the gap counts", card, {QRect(380, 650, 40, 40)}, card.translated(0, 650 - 12 - 1 - 723)},
        {"a button column", card, {QRect(320, 560, 60, 170)}, card.translated(0, 560 - 12 - 1 - 723)},
        {"a column standing on a tab bar", card, {QRect(0, 729, 390, 115), QRect(320, 560, 60, 170)},
         card.translated(0, 560 - 12 - 1 - 723)},
        {"a tab bar, then a button the lift meets", card, {QRect(0, 700, 390, 144), QRect(330, 500, 40, 60)},
         card.translated(0, 500 - 12 - 1 - 723)},
        {"never above the top", card, {QRect(0, 100, 400, 700)}, card.translated(0, -600)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OverlayHost::liftClear(c.rect, c.obstacles, 12), c.expected) << c.what;
}
