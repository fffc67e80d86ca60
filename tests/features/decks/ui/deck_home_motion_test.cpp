/*
 * Steps the deck tab's animations by hand and checks where they stand midway and after their end.
 * Each test opens the tab on a server filled with decks, turns route animations on, and starts a
 * motion while an AnimationClock drives frames from the fixture's fake clock. It then turns
 * animations off and checks that the same action lands on its end state without frames being run.
 * Tests with stepped motion run a little past the nominal length, so the end values can be
 * compared exactly.
 */
#include "features/decks/ui/home_main_widget.h"

#include "app/rooms.h"
#include "app/tavora_app.h"
#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/deck_tile_list.h"
#include "platform/preferences.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "support/animation_clock.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/swipe_pager.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The deck tab's motions, stepped on a fake clock: each runs its length from where it stood,
// and with motion off it stands at its end at once.
class DeckHomeMotion : public AppWindowTest
{
protected:
    // Fills the server first, then pushes the tab and returns once the list holds exactly
    // deckCount decks. A deck count that never matches is reported as a failed expectation, yet
    // the tab is still returned, so the test goes on.
    HomeMainWidget *openTab(int deckCount)
    {
        // Odd decks are math and even ones biology, so two decks are enough for both categories to
        // exist. The day wraps at 28 to stay a valid date: deck 27 gets day 28, deck 28 gets day
        // 01 again.
        for (int i = 0; i < deckCount; ++i)
            decks.addDeck({{"id", i + 1},
                           {"box_ugid", QStringLiteral("b%1").arg(i)},
                           {"box_title", QStringLiteral("Deck %1").arg(i)},
                           {"box_image", i % 2 ? "math" : "biology"},
                           {"box_theme", i % 2 ? "math" : "biology"},
                           {"last_update", "s1"},
                           {"time_created", QStringLiteral("2025-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))}},
                          {});
        Preferences::instance().setBool("has_synced_before", true);
        auto *tab = new HomeMainWidget({});
        RunTask::startTask(app->navigator()->push(new PageRoute(tab, QStringLiteral("screen"))));
        // Both conditions are needed: the sync may be idle before its decks are listed, and the
        // list may be filled while the sync still runs.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !tab->sync()->isLoading() && tab->list()->decks().size() == deckCount; }));
        TestEnv::pump(50);
        return tab;
    }

    FakeClock clock;
    ServerModel model{server};
    // These references are taken out of model, so model has to stay declared above them.
    DecksPart &decks = model.use<DecksPart>();
    DeckEditingPart &folders = model.use<DeckEditingPart>();
};

} // namespace

TEST_F(DeckHomeMotion, TheMenuBarsGrowInAndShrinkOutOverThreeHundredMilliseconds)
{
    HomeMainWidget *tab = openTab(3);
    QScrollArea *categories = tab->categoryBar();
    QScrollArea *folders = tab->folderBar();
    ASSERT_FALSE(categories->isVisible());
    // Motion is turned on only once the tab is open, so opening it is no part of what the clock
    // steps.
    Route::setAnimationsEnabled(true);
    {
        AnimationClock frames(clock, tab);
        tab->toggleCategoryMenu();
        // Half of the 300 ms: the bar must be clearly under way, neither near zero nor within 5 px
        // of its full height.
        frames.run(150);
        EXPECT_TRUE(categories->isVisible());
        EXPECT_GT(categories->height(), 10);
        EXPECT_LT(categories->height(), HomeMainWidget::kCategoryBarHeight - 5);
        EXPECT_LT(folders->height(), HomeMainWidget::kFolderBarHeight - 5);
        // 150 + 160 = 310 ms, just past the end, so the heights must now be exact.
        frames.run(160);
        EXPECT_EQ(categories->height(), HomeMainWidget::kCategoryBarHeight);
        EXPECT_EQ(folders->height(), HomeMainWidget::kFolderBarHeight);

        tab->toggleCategoryMenu();
        frames.run(150);
        // A closing bar has to stay visible until it has shrunk away; hiding it at the start would
        // cut the motion off.
        EXPECT_TRUE(categories->isVisible()) << "still shrinking";
        EXPECT_LT(categories->height(), HomeMainWidget::kCategoryBarHeight - 5);
        frames.run(160);
        EXPECT_FALSE(categories->isVisible());
        EXPECT_FALSE(folders->isVisible());
    }
    // Without motion the bars stand at their size at once.
    Route::setAnimationsEnabled(false);
    tab->toggleCategoryMenu();
    TestEnv::pump(20);
    EXPECT_TRUE(categories->isVisible());
    EXPECT_EQ(categories->height(), HomeMainWidget::kCategoryBarHeight);
    EXPECT_EQ(folders->height(), HomeMainWidget::kFolderBarHeight);
}

TEST_F(DeckHomeMotion, AChangedDeckEasesTheListBackToItsTop)
{
    HomeMainWidget *tab = openTab(30);
    QScrollBar *bar = tab->list()->verticalScrollBar();
    // Thirty decks give the list a long way to scroll. With too short a range, the midway check
    // below could not tell easing from a jump.
    ASSERT_GT(bar->maximum(), 200);
    Route::setAnimationsEnabled(true);
    {
        AnimationClock frames(clock, tab);
        bar->setValue(bar->maximum());
        const int from = bar->value();
        tab->scrollListToTop();
        frames.run(100);
        // After 100 ms the bar must have left its start without having reached the top; the
        // further 210 ms bring the total to 310 ms, where it must rest at 0.
        EXPECT_LT(bar->value(), from);
        EXPECT_GT(bar->value(), 0) << "it eases, it does not jump";
        frames.run(210);
        EXPECT_EQ(bar->value(), 0);
    }
    Route::setAnimationsEnabled(false);
    bar->setValue(bar->maximum());
    tab->scrollListToTop();
    // Checked with no pumping in between: without motion the scroll has to be done when
    // scrollListToTop returns.
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(DeckHomeMotion, AChipTapSlidesToItsPageOverThreeHundredMilliseconds)
{
    HomeMainWidget *tab = openTab(4);
    tab->toggleCategoryMenu();
    SwipePager *pager = tab->pager();
    ASSERT_GE(pager->count(), 3);
    const int from = pager->currentIndex();
    Route::setAnimationsEnabled(true);
    {
        AnimationClock frames(clock, tab);
        tab->onCategorySelected(QStringLiteral("math"));
        // Read before any frame runs: the index already names the new page while the slide is
        // still at its start.
        const int page = pager->currentIndex();
        ASSERT_NE(page, from) << "the page turns at once, so the list shows the chosen category";
        QWidget *shown = pager->page(page);
        // Progress runs from 0 to 1 during a slide, and -1 means that no slide is running, as
        // checked at the end.
        EXPECT_NEAR(pager->slideProgress(), 0.0, 0.01);
        // A page with a higher index comes in from the right, a lower one from the left.
        EXPECT_EQ(shown->x(), page > from ? pager->width() : -pager->width()) << "the new page waits beside the old";
        frames.run(150);
        // 150 of 300 ms is half the way. The page's offset is only held between a quarter and
        // three quarters of the width, and its absolute value is taken so that the check fits both
        // directions.
        EXPECT_NEAR(pager->slideProgress(), 0.5, 0.08);
        EXPECT_GT(std::abs(shown->x()), pager->width() / 4);
        EXPECT_LT(std::abs(shown->x()), pager->width() * 3 / 4);
        frames.run(160);
        TestEnv::pump(20);
        EXPECT_EQ(pager->slideProgress(), -1.0);
        EXPECT_EQ(shown->x(), 0);
    }
    // Without motion the page just turns.
    Route::setAnimationsEnabled(false);
    tab->onCategorySelected(QStringLiteral("All"));
    EXPECT_EQ(pager->slideProgress(), -1.0);
    EXPECT_EQ(pager->currentWidget()->x(), 0);
}

TEST_F(DeckHomeMotion, AFolderChipEasesToItsNewLookOverTwoHundredMillisecondsOrAtOnceWithoutMotion)
{
    const QString f1 = folders.addFolder("Exams", "#ec4899");
    HomeMainWidget *tab = openTab(2);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->folders().size() == 1; }));
    tab->toggleCategoryMenu();
    // Looks the chip up anew on each call, so no pointer is kept across a change of the bar. A
    // chip that is not found gives -1, which fails every comparison below instead of passing as
    // unselected.
    const auto look = [&](const QString &chip) {
        QWidget *w = tab->folderBar()->findChild<QWidget *>(chip);
        return w ? w->property("selectedLook").toDouble() : -1.0;
    };
    const QString folderChip = QStringLiteral("folder:") + f1;
    EXPECT_EQ(look(folderChip), 0.0);
    EXPECT_EQ(look("folderAll"), 1.0) << "all decks are shown at first, without a fade";

    Route::setAnimationsEnabled(true);
    {
        AnimationClock frames(clock, tab);
        tab->selectFolder(f1);
        frames.run(100);
        // The two chips cross-fade: at 100 of 200 ms both stand near 0.5, one rising and the other
        // falling. The next 110 ms pass the end at 210 ms.
        EXPECT_NEAR(look(folderChip), 0.5, 0.1);
        EXPECT_NEAR(look("folderAll"), 0.5, 0.1);
        frames.run(110);
        EXPECT_EQ(look(folderChip), 1.0);
        EXPECT_EQ(look("folderAll"), 0.0);
    }
    Route::setAnimationsEnabled(false);
    // A null folder id drops the filter, which hands the selected look back to the chip for all
    // decks.
    tab->selectFolder(QString());
    EXPECT_EQ(look("folderAll"), 1.0);
    EXPECT_EQ(look(folderChip), 0.0);
}
