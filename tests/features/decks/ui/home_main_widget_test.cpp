/*
 * Drives a HomeMainWidget in the app window against a modelled server and judges it by the titles
 * its lists show, the requests that reach the server and the routes on the navigator. Decks go
 * into the model first, the widget opens as the route "screen", its load is waited for, and then
 * gestures go to the list's viewport. Requests are compared as a count before and after a step, so
 * earlier traffic has to settle before the first count. A deck put into the model later shows up
 * once something makes the widget fetch again. The picture cache test works on the shared cache
 * without a window.
 */
#include "features/decks/ui/home_main_widget.h"

#include "app/rooms.h"
#include "app/tavora_app.h"
#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/deck_art_cache.h"
#include "features/decks/ui/deck_home_sheets.h"
#include "features/decks/ui/deck_tile_list.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/progress/analytics_page_state.h"
#include "features/progress/ui/analytics_page.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "server/model/deck_archive_part.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/progress_part.h"
#include "server/model/server_model.h"
#include "services/box_order.h"
#include "services/database.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/handle_reorder.h"
#include "toolkit/long_press.h"
#include "toolkit/navigator.h"
#include "toolkit/pull_to_refresh.h"
#include "toolkit/route.h"
#include "toolkit/slide_reveal.h"
#include "toolkit/swipe_pager.h"
#include "utils/app_state.h"
#include "utils/refresh_ticks.h"

#include <QAbstractButton>
#include <QLayout>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The deck list and the archived list have separate paths, so a test can tell which of the two a
// trigger fetched.
const QString kList = QStringLiteral("/v1/box/list/all");
const QString kArchived = QStringLiteral("/v1/box/list/archived");
const QString kFolders = QStringLiteral("/v1/folder");

// GoogleTest builds a new fixture for each test, so the model, the ids and the counters start
// afresh. The navigator already holds a route named "blank" under the one a test opens.
class HomeMainWidgetTest : public AppWindowTest
{
protected:
    // The creation date decides the place in the list while no order is saved: a deck of
    // 2025-01-02 stands above one of 2025-01-01. The theme fills both the picture and the subject
    // field, so a deck put with "biology" also brings that subject's chip.
    void put(const QString &id, const QString &title, const QString &created, const QString &theme = "math")
    {
        decks.addDeck({{"id", ++ids},
                       {"box_ugid", id},
                       {"box_title", title},
                       {"box_image", theme},
                       {"box_theme", theme},
                       {"last_update", "s1"},
                       {"time_created", created}},
                      {QJsonObject{{"card_ugid", id + "-c"}}});
    }
    // Pushes the widget as the route "screen", the name the tests wait for to know that a sheet or
    // a deck has closed again. With firstSync left false the widget starts as on a device that has
    // synced before.
    HomeMainWidget *openTab(bool firstSync = false)
    {
        // Set before the widget is created, so that its very first load already finds the flag.
        if (!firstSync)
            Preferences::instance().setBool("has_synced_before", true);
        auto *tab = new HomeMainWidget([this] { ++libraryOpened; });
        RunTask::startTask(app->navigator()->push(new PageRoute(tab, QStringLiteral("screen"))));
        TestEnv::pump();
        return tab;
    }
    // Needs both the end of the load and the exact titles in order. Titles alone could match while
    // a fetch is still running, and the request counts taken next would then be off by one.
    static bool listed(HomeMainWidget *tab, const QStringList &titles)
    {
        return TestEnv::waitUntil([&] { return !tab->sync()->isLoading() && tab->list()->titles() == titles; });
    }
    QString currentName() const { return app->navigator()->current()->name(); }
    // Searches the top route alone, so a "cancel" button in a route further down is not found by
    // mistake. The result is null when the top route has no such child.
    template<typename T = QAbstractButton>
    T *inCurrent(const QString &name) const
    {
        return app->navigator()->current()->findChild<T *>(name);
    }
    void press(QAbstractButton *button)
    {
        // A fatal assertion leaves this helper and not the calling test, so the test goes on after
        // a null button; the return here keeps the click from using it.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    static void mouse(QWidget *w, QEvent::Type type, QPoint at)
    {
        // Qt tells the button that changed from the buttons held down. A move changes none but
        // holds the left one, and a release changes the left one and holds none; a drag handler
        // that reads the held buttons depends on this.
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // holdMs: how long the finger rests half-way, as a slow slide does.
    static void slide(DeckTileList *list, int row, int holdMs = 0)
    {
        const QRect r = list->rowRect(row);
        // Starts 30 pixels inside the right edge, which leaves the whole row to slide over toward
        // the left.
        const QPoint from(r.right() - 30, r.top() + 40);
        mouse(list->viewport(), QEvent::MouseButtonPress, from);
        // Four moves of 30 pixels take the pointer from 30 to 150 pixels off the right edge. They
        // come one by one because a gesture is recognised from its path and not from a single
        // jump.
        for (int i = 1; i <= 4; ++i) {
            mouse(list->viewport(), QEvent::MouseMove, from - QPoint(30 * i, 0));
            // The pause comes after the second move, when the finger is already 60 pixels from
            // where it pressed.
            if (i == 2 && holdMs > 0)
                QTest::qWait(holdMs);
        }
        mouse(list->viewport(), QEvent::MouseButtonRelease, from - QPoint(120, 0));
    }
    static void rightClick(DeckTileList *list, int row)
    {
        // The event needs the same point twice, in the viewport's coordinates and on the screen,
        // since a context menu may be placed by either.
        const QPoint at = list->rowRect(row).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &e);
    }
    static void tap(DeckTileList *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
    }

    // Declared ahead of the three parts below: members are initialised in the order of their
    // declaration, and the parts are taken out of this model.
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    DeckEditingPart &folders = model.use<DeckEditingPart>();
    DeckArchivePart &archive = model.use<DeckArchivePart>();
    // Raised before use, so the first deck gets the id 1.
    int ids = 0;
    // Counts the calls of the callback that openTab hands to the widget, which is how a test sees
    // that the library was asked for.
    int libraryOpened = 0;
};

// The first title carries markup and has the later date, so it stands in row 0 and "Spanish" in
// row 1. The tap on row 1 must therefore open b2.
TEST_F(HomeMainWidgetTest, ShowsTitlesAsPlainTextBehindTheFirstSyncAndOpensADeckOnItsScreen)
{
    put("b1", "<b>Bold</b> & <i>co</i>", "2025-02-01");
    put("b2", "Spanish", "2025-01-01");
    QStringList overlay;
    // Connected before the tab opens, because a signal sent earlier than the connection is lost.
    QObject::connect(&SyncOverlayService::instance(), &SyncOverlayService::messageShown, app.get(),
                     [&](const QString &m) { overlay << m; });
    HomeMainWidget *tab = openTab(true);
    // The titles are compared with their tags in place, so a list that stripped or converted the
    // markup would fail here.
    ASSERT_TRUE(listed(tab, {"<b>Bold</b> & <i>co</i>", "Spanish"}));
    // value(0) gives an empty string when no message came, so the check fails with a readable
    // difference instead of reading past the end.
    EXPECT_EQ(overlay.value(0), "Syncing your data for the first time...");
    EXPECT_EQ(tab->addButton()->text(), "New Deck");

    tap(tab->list(), 1);
    ASSERT_TRUE(waitForRoute("deck"));
    // The deck screen is the page itself, with its own single way back.
    auto *deck = qobject_cast<FieldBox *>(app->navigator()->current()->content());
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->deck().value("box_ugid"), "b2");
    ASSERT_TRUE(deck->backButton() && deck->backButton()->isVisible());

    // Counted while the deck is still open; the fetch that closing it causes must then be one
    // more.
    const int before = server.count("GET", kList);
    QTest::mouseClick(deck->backButton(), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests("GET", kList, before + 1)) << "a closed deck screen fetches again";
    ASSERT_TRUE(waitForRoute("screen"));
}

// Takes a snapshot of three request counts, does one thing, and compares. That proves the fetches
// that should happen as well as the ones that should not.
TEST_F(HomeMainWidgetTest, EachTriggerLoadsWhatItShouldAndNoMore)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-01-02", "biology");
    // Goes straight into the model's archive, so it is missing from the main list and appears on
    // the Archive page after that page has loaded.
    decks.addArchivedDeck({{"box_ugid", "a1"}, {"box_title", "Old"}, {"box_image", "math"}, {"box_theme", "math"}}, {});
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Beta", "Alpha"}));
    EXPECT_EQ(tab->selectedCategory(), "All");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->pager()->count() == 4; })) << "Archive, All and the two subjects";

    // One snapshot of the three counts, so that a step can be checked for what it fetched and for
    // what it left alone.
    struct Counts {
        int list, archived, folders;
    };
    auto counts = [&] { return Counts{server.count("GET", kList), server.count("GET", kArchived), server.count("GET", kFolders)}; };

    // Choosing a subject loads nothing; the Archive chip loads the archived decks.
    TestEnv::pump(100);
    // The pump before this lets requests from the opening reach the server first. Without it they
    // could arrive after the snapshot and be taken for the effect of choosing a subject.
    Counts before = counts();
    tab->onCategorySelected("biology");
    TestEnv::pump(100);
    EXPECT_EQ(counts().list, before.list);
    EXPECT_EQ(counts().archived, before.archived);
    // The subject narrows the decks already loaded: of Alpha in math and Beta in biology, Beta
    // stays.
    EXPECT_EQ(tab->list()->titles(), QStringList{"Beta"});
    tab->onCategorySelected("Archive");
    ASSERT_TRUE(server.waitForRequests("GET", kArchived, before.archived + 1));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->archivedList()->titles() == QStringList{"Old"}; }));

    // A pull on the Archive page: the archived decks and the folders, never the deck list.
    TestEnv::pump(100);
    before = counts();
    tab->pull()->trigger();
    // Waits for the end of the refresh and for the folder request together, since either may come
    // last.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !tab->pull()->isRefreshing() && counts().folders == before.folders + 1; }));
    EXPECT_EQ(counts().archived, before.archived + 1);
    EXPECT_EQ(counts().list, before.list);

    // Page 0 by a swipe (the menu is open) is the Archive page too.
    tab->onCategorySelected("All");
    tab->toggleCategoryMenu();
    TestEnv::pump(100);
    before = counts();
    // Moving the pager stands in for the swipe. The selected category has to follow the page, and
    // the archive has to load just as it does from the chip.
    tab->pager()->setCurrentIndex(0);
    EXPECT_EQ(tab->selectedCategory(), "Archive");
    ASSERT_TRUE(server.waitForRequests("GET", kArchived, before.archived + 1));

    // The editor closed without saving: no loading state, no fetch.
    tab->onCategorySelected("All");
    TestEnv::pump(100);
    before = counts();
    // Started and not waited for, because the editor stays open until the pop below and waiting
    // here would block the test.
    RunTask::startTask(tab->onEditBox(tab->boxes().first()));
    ASSERT_TRUE(waitForRoute("addEditBox"));
    app->navigator()->pop();
    ASSERT_TRUE(waitForRoute("screen"));
    // Gives an unwanted fetch time to happen; checking at once would pass even if one were about
    // to start.
    TestEnv::pump(150);
    EXPECT_FALSE(tab->sync()->isLoading());
    EXPECT_EQ(counts().list, before.list);
}

// The tick counter is shared and lives longer than the tab, so a closed tab must have let go of
// it. The second half closes the tab, ticks again and expects the count to stand still.
TEST_F(HomeMainWidgetTest, ARefreshTickFetchesWhileTheTabLivesAndNothingOnceItHasGone)
{
    put("b1", "Alpha", "2025-01-01");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Alpha"}));
    // Put into the model after the first load, so it can reach the list through the tick alone.
    // Its later date places it above Alpha.
    put("b2", "Beta", "2025-02-01");
    RefreshTicks::homeMain().add();
    ASSERT_TRUE(listed(tab, {"Beta", "Alpha"}));

    app->navigator()->pop();
    // "blank" is the route under the tab, so seeing it on top shows that the tab has been popped.
    ASSERT_TRUE(waitForRoute("blank"));
    TestEnv::pump(100);
    const int before = server.count("GET", kList);
    RefreshTicks::homeMain().add();
    TestEnv::pump(200);
    EXPECT_EQ(server.count("GET", kList), before);
}

// b1 is filed in the folder and b2 is not, so the filter shows Alpha alone and clearing it must
// bring Beta back.
TEST_F(HomeMainWidgetTest, DeletingTheFolderThatFiltersTheListClearsTheFilterThenReloads)
{
    const QString f1 = folders.addFolder("Exams", "#ec4899");
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-01-02");
    folders.fileDeck("b1", f1);
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Beta", "Alpha"}));
    // The folders are waited for apart from the decks, since a loaded deck list does not yet mean
    // that the folders have arrived.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->folders().size() == 1; }));
    tab->selectFolder(f1);
    EXPECT_EQ(tab->list()->titles(), QStringList{"Alpha"});
    TestEnv::pump(100);
    const int lists = server.count("GET", kList);
    // Run to its end, so the checks below need no waiting: the filter, the folders and the one
    // reload must be settled when the task returns.
    EXPECT_TRUE(runTask(tab->deleteFolder(f1)));
    EXPECT_TRUE(tab->selectedFolderUgid().isEmpty());
    EXPECT_TRUE(tab->folders().isEmpty());
    EXPECT_EQ(server.count("GET", kList), lists + 1);
    EXPECT_EQ(tab->list()->titles(), (QStringList{"Beta", "Alpha"}));
}

// The dates give the starting order b3, b2, b1. One real drag is followed by two direct calls of
// reorderDrop, and the number of reorderSaved signals tells a saved drop from an ignored one.
TEST_F(HomeMainWidgetTest, ReorderDropsSaveTheWholeOrderOnceAndAGoneDeckSavesNothing)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-01-02");
    put("b3", "Gamma", "2025-01-03");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Gamma", "Beta", "Alpha"}));
    tab->setReorderMode(true);
    ASSERT_NE(tab->doneButton(), nullptr);
    // Reorder mode swaps the buttons: the done button exists and the add button is null until the
    // mode ends.
    EXPECT_EQ(tab->addButton(), nullptr);
    QSignalSpy saved(tab, &HomeMainWidget::reorderSaved);

    // The first deck to the end, dragged by its handle.
    DeckTileList *list = tab->list();
    TestEnv::pump(50);
    // The handle's place is asked from the delegate that lays out the row, so the press still
    // lands on it if the layout changes.
    const QRect handle = list->tileDelegate()->handleRect(list->rowRect(0));
    mouse(list->viewport(), QEvent::MouseButtonPress, handle.center());
    ASSERT_TRUE(list->reorder()->isDragging()) << "the handle drags at once";
    // Two pixels above the bottom of the last row is well past its middle, so the deck lands after
    // it: b3, b2, b1 becomes b2, b1, b3.
    const QPoint end(handle.center().x(), list->rowRect(2).bottom() - 2);
    mouse(list->viewport(), QEvent::MouseMove, end);
    mouse(list->viewport(), QEvent::MouseButtonRelease, end);
    // The drop is saved by a task that outlives the release, so the stored order is read after the
    // signal and not straight after the gesture.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return saved.count() == 1; }));
    EXPECT_EQ(list->titles(), (QStringList{"Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(runTask(BoxOrderService::getOrder()), (QStringList{"b2", "b1", "b3"}));

    // Let go in its own place: saved once, unchanged.
    runTask(tab->reorderDrop(1, 1));
    EXPECT_EQ(saved.count(), 2);
    EXPECT_EQ(runTask(BoxOrderService::getOrder()), (QStringList{"b2", "b1", "b3"}));
    // A position the list no longer has.
    runTask(tab->reorderDrop(5, 0));
    // The list has three decks, so position 5 names none of them; the count stays at 2 and the
    // stored order is untouched.
    EXPECT_EQ(saved.count(), 2);

    // Done leaves reorder mode and saves nothing more.
    press(tab->doneButton());
    EXPECT_FALSE(tab->isReorderMode());
    EXPECT_EQ(saved.count(), 2);
}

TEST_F(HomeMainWidgetTest, ReorderModeKeepsTapsButOpensNoOptions)
{
    put("b1", "Alpha", "2025-01-01");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Alpha"}));
    tab->setReorderMode(true);
    TestEnv::pump(50);
    rightClick(tab->list(), 0);
    TestEnv::pump(100);
    EXPECT_EQ(currentName(), "screen") << "no options in reorder mode";
    // Press and release use the same point, so without a long press in the way the pair counts as
    // a tap however long it lasts.
    QTest::mousePress(tab->list()->viewport(), Qt::LeftButton, {}, tab->list()->rowRect(0).center() - QPoint(40, 0));
    // 150 milliseconds more than the hold time, so a long press that was still active would have
    // fired before the check. The check comes ahead of the release, which opens the deck.
    QTest::qWait(LongPress::kHoldMs + 150);
    EXPECT_EQ(currentName(), "screen") << "no long press in reorder mode";
    QTest::mouseRelease(tab->list()->viewport(), Qt::LeftButton, {}, tab->list()->rowRect(0).center() - QPoint(40, 0));
    EXPECT_TRUE(waitForRoute("deck")) << "a tap still opens the deck";
}

TEST_F(HomeMainWidgetTest, TilesSlideOnlyWithTheMenuClosedAndTheirDeleteLeavesOtherRoutesAlone)
{
    put("b1", "Alpha", "2025-01-01");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Alpha"}));
    tab->toggleCategoryMenu();
    TestEnv::pump(50);
    // The same slide is made twice. Its success once the menu is closed shows that the first one
    // failed because of the menu and not because of the gesture.
    slide(tab->list(), 0);
    EXPECT_FALSE(tab->list()->slide()->openIndex().isValid()) << "the menu is open";
    tab->toggleCategoryMenu();
    TestEnv::pump(50);
    slide(tab->list(), 0);
    ASSERT_TRUE(tab->list()->slide()->openIndex().isValid());
    QWidget *panel = tab->list()->slide()->panel();
    ASSERT_NE(panel, nullptr);
    press(panel->findChild<QAbstractButton *>("slideDelete"));
    ASSERT_TRUE(waitForRoute("delete_box_sheet"));
    // The names of the whole stack are compared, so a delete that also popped the tab's own route
    // would show here.
    EXPECT_EQ(routeNames(), (QStringList{"blank", "screen", "delete_box_sheet"})) << "nothing else was closed";
    press(inCurrent("cancel"));
    ASSERT_TRUE(waitForRoute("screen"));
    EXPECT_EQ(server.count("DELETE", "/v1/box"), 0);
}

TEST_F(HomeMainWidgetTest, ASlideSlowerThanAHoldOpensItsPanelAndNoOptionsSheet)
{
    put("b1", "Alpha", "2025-01-01");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Alpha"}));
    // The hold is 200 milliseconds longer than a long press needs, but it begins 60 pixels into
    // the slide. By then the movement must have ruled the long press out.
    slide(tab->list(), 0, LongPress::kHoldMs + 200);
    TestEnv::pump(100);
    EXPECT_TRUE(tab->list()->slide()->openIndex().isValid());
    EXPECT_EQ(routeNames(), (QStringList{"blank", "screen"})) << "a finger that moved is no long press";
}

TEST_F(HomeMainWidgetTest, TheOptionsSheetOffersFiveRowsAndArchiveClosesItBeforeAsking)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-01-02");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Beta", "Alpha"}));
    // Beta is newer and stands in row 0, so row 1 is Alpha, the deck b1.
    rightClick(tab->list(), 1);
    ASSERT_TRUE(waitForRoute(DeckHomeSheets::kOptionsRoute));
    for (const char *row : {"edit", "archive", "reorder", "move", "delete"})
        EXPECT_NE(inCurrent(row), nullptr) << row;
    press(inCurrent("archive"));
    ASSERT_TRUE(waitForRoute("archive_box_sheet"));
    // The options sheet is gone from the stack before the question appears, so cancelling or
    // confirming leads straight back to the tab.
    EXPECT_EQ(routeNames(), (QStringList{"blank", "screen", "archive_box_sheet"}));
    press(inCurrent("confirm"));
    ASSERT_TRUE(listed(tab, {"Beta"}));
    EXPECT_EQ(archive.archived(), QStringList{"b1"});

    // Reorder from the sheet turns the done bar on.
    rightClick(tab->list(), 0);
    ASSERT_TRUE(waitForRoute(DeckHomeSheets::kOptionsRoute));
    press(inCurrent("reorder"));
    ASSERT_TRUE(waitForRoute("screen"));
    EXPECT_TRUE(tab->isReorderMode());
}

TEST_F(HomeMainWidgetTest, TheMoveSheetSendsOnlyARealMoveAndAFailedMoveChangesNothing)
{
    const QString f1 = folders.addFolder("Exams", "#ec4899");
    const QString f2 = folders.addFolder("Later", "#22c55e");
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-01-02");
    folders.fileDeck("b1", f1);
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Beta", "Alpha"}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->folders().size() == 2; }));
    // Looks the deck up in the widget's present records each time it is called, so a check after a
    // move sees the new folder. An unknown id gives an empty object.
    auto deckOf = [&](const QString &ugid) {
        for (const QJsonObject &d : tab->boxes())
            if (d.value("box_ugid") == ugid)
                return d;
        return QJsonObject();
    };
    auto moves = [&] { return server.count("PUT", "/v1/folder/box/b1") + server.count("PUT", "/v1/folder/box/b2"); };

    // A filed deck must be offered the row that takes it out of its folder, and an unfiled one
    // must not.
    struct Case {
        const char *what;
        QString deck;
        bool removeShown;
    };
    for (const Case &c : {Case{"filed", "b1", true}, Case{"not filed", "b2", false}}) {
        RunTask::startTask(tab->showMoveToFolder(deckOf(c.deck)));
        ASSERT_TRUE(waitForRoute(DeckHomeSheets::kMoveRoute)) << c.what;
        EXPECT_EQ(inCurrent<QWidget>("removeFromFolder") != nullptr, c.removeShown) << c.what;
        press(inCurrent("cancel"));
        ASSERT_TRUE(waitForRoute("screen"));
    }

    // The folder it is in already: the sheet closes, nothing is sent.
    RunTask::startTask(tab->showMoveToFolder(deckOf("b1")));
    ASSERT_TRUE(waitForRoute(DeckHomeSheets::kMoveRoute));
    press(inCurrent("folder:" + f1));
    ASSERT_TRUE(waitForRoute("screen"));
    TestEnv::pump(100);
    EXPECT_EQ(moves(), 0);

    // A refused move leaves the deck where it was.
    model.failNext("PUT", "/v1/folder/box", ServerModel::Fault::serverError);
    // The task is kept in order to wait for the end of the refused move. Checking earlier could
    // find the old folder merely because the answer had not come yet.
    auto failed = RunTask::startTask(tab->showMoveToFolder(deckOf("b1")));
    ASSERT_TRUE(waitForRoute(DeckHomeSheets::kMoveRoute));
    press(inCurrent("folder:" + f2));
    ASSERT_TRUE(RunTask::waitFor(failed));
    EXPECT_EQ(deckOf("b1").value("folder_ugid").toString(), f1);

    // A real move changes the tile's folder and the counts.
    auto moved = RunTask::startTask(tab->showMoveToFolder(deckOf("b2")));
    ASSERT_TRUE(waitForRoute(DeckHomeSheets::kMoveRoute));
    press(inCurrent("folder:" + f2));
    ASSERT_TRUE(RunTask::waitFor(moved));
    EXPECT_EQ(deckOf("b2").value("folder_ugid").toString(), f2);
    // The folder's count is waited for apart from the deck's record. The folder f2 starts empty,
    // so one real move makes its count 1.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        for (const Folder &f : tab->folders())
            if (f.folderUgid == f2)
                return f.boxesCount == 1;
        return false;
    }));
}

TEST_F(HomeMainWidgetTest, TheAddSheetOpensTheEditorOrTheLibrary)
{
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {}));
    press(tab->addButton());
    ASSERT_TRUE(waitForRoute(DeckHomeSheets::kAddRoute));
    QAbstractButton *ready = inCurrent("readyDecks");
    press(ready);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return libraryOpened == 1; }));
    ASSERT_TRUE(waitForRoute("screen"));
    // Choosing a row closed the sheet, so it is opened again before the second row is tried.
    press(tab->addButton());
    ASSERT_TRUE(waitForRoute(DeckHomeSheets::kAddRoute));
    press(inCurrent("newDeck"));
    ASSERT_TRUE(waitForRoute("addEditBox"));
}

TEST_F(HomeMainWidgetTest, AReorderAndAFolderMoveStayAfterTheArchiveChipAndBack)
{
    const QString f1 = folders.addFolder("Exams", "#ec4899");
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-01-02");
    put("b3", "Gamma", "2025-01-03");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Gamma", "Beta", "Alpha"}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->folders().size() == 1; }));
    // The second number is a slot counted before the deck is taken out. Moving 0 to slot 3 of
    // three decks puts Gamma after the last one, which gives Beta, Alpha, Gamma.
    runTask(tab->reorderDrop(0, 3));
    ASSERT_EQ(tab->list()->titles(), (QStringList{"Beta", "Alpha", "Gamma"}));
    ASSERT_TRUE(runTask(tab->moveBoxToFolder("b1", f1)));

    const int archived = server.count("GET", kArchived);
    tab->onCategorySelected("Archive");
    ASSERT_TRUE(server.waitForRequests("GET", kArchived, archived + 1));
    // Time for the archive's answer to be taken in, so that going back is tested after the archive
    // load and not during it.
    TestEnv::pump(200);
    tab->onCategorySelected("All");
    TestEnv::pump(100);
    EXPECT_EQ(tab->list()->titles(), (QStringList{"Beta", "Alpha", "Gamma"})) << "the order stayed";
    // The filter reads the folder from the records held now, so it finds Alpha if the move
    // survived the trip to the archive.
    tab->selectFolder(f1);
    EXPECT_EQ(tab->list()->titles(), QStringList{"Alpha"}) << "and so did the folder";
}

TEST_F(HomeMainWidgetTest, TappingTheChosenArchiveChipLoadsTheArchivedDecksAgain)
{
    put("b1", "Alpha", "2025-01-01");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Alpha"}));
    tab->toggleCategoryMenu();
    TestEnv::pump(100);
    // The two taps are counted from here: one more request after the first and two more after the
    // second. The second tap changes no selection, so a load tied to a change of category would
    // miss it.
    const int before = server.count("GET", kArchived);
    press(tab->categoryBar()->findChild<QAbstractButton *>("chip:Archive"));
    ASSERT_TRUE(server.waitForRequests("GET", kArchived, before + 1));
    ASSERT_EQ(tab->selectedCategory(), "Archive");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->archivedList()->titles().isEmpty(); }));

    // Archived on another device meanwhile: a second tap on the chip brings it.
    decks.addArchivedDeck({{"box_ugid", "a1"}, {"box_title", "Old"}, {"box_image", "math"}, {"box_theme", "math"}}, {});
    TestEnv::pump(50);
    press(tab->categoryBar()->findChild<QAbstractButton *>("chip:Archive"));
    ASSERT_TRUE(server.waitForRequests("GET", kArchived, before + 2));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return tab->archivedList()->titles() == QStringList{"Old"}; }));
}

TEST(DeckArtCache, OnlyASubjectKeyIsLookedUpAndAnythingElseGetsThePlaceholder)
{
    // The cache is shared by the whole process, so it is emptied before the counts are read and
    // again at the end, which leaves no pictures behind for another test.
    DeckArtCache &cache = DeckArtCache::instance();
    cache.clear();
    // The names hold parent folders, an absolute path, a path that begins with a real subject, an
    // empty name and a plain unknown word. All of them must be turned down before a load starts.
    for (const char *name : {"../x", "../../etc/passwd", "/tmp/x", "math/../../x", "", "not-a-subject"})
        EXPECT_TRUE(cache.picture("default", QString::fromLatin1(name), QSize(100, 60), false).isNull()) << name;
    EXPECT_EQ(cache.loadsStarted(), 0);
    // Asked twice in a row, before the first picture can be awaited; the second request must join
    // the first and start no load of its own.
    cache.picture("default", "math", QSize(100, 60), false);
    cache.picture("default", "math", QSize(100, 60), false);
    EXPECT_EQ(cache.loadsStarted(), 1) << "one decode per theme, subject and size";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !cache.picture("default", "math", QSize(100, 60), false).isNull(); }));
    // Another size is another entry, so the load count goes from 1 to 2.
    cache.picture("default", "math", QSize(200, 120), false);
    EXPECT_EQ(cache.loadsStarted(), 2);
    cache.clear();
}

} // namespace

TEST_F(HomeMainWidgetTest, ASubjectChipWithAnswersShowsTheAnalyticsButtonThatOpensItsSheet)
{
    // The answers are stored before the tab opens and for math alone, so biology serves as the
    // counterexample.
    model.use<ProgressPart>().setSubjectAnalytics(QString(), "math", QJsonObject{{"is_day", "[4, 1]"}, {"is_night", "[2, 2]"}});
    put("b1", "Alpha", "2025-01-01", "math");
    put("b2", "Beta", "2025-01-02", "biology");
    HomeMainWidget *tab = openTab();
    ASSERT_TRUE(listed(tab, {"Beta", "Alpha"}));
    tab->toggleCategoryMenu();
    QWidget *math = nullptr;
    // The button may exist before the answers have arrived, so the wait asks for it to be visible
    // and not merely to be there.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        math = tab->categoryBar()->findChild<QWidget *>("analytics:math");
        return math && math->isVisible();
    }));
    QWidget *biology = tab->categoryBar()->findChild<QWidget *>("analytics:biology");
    ASSERT_TRUE(biology);
    TestEnv::pump(100);
    // Looked at after the math button has appeared and a further pause, so it is hidden for lack
    // of answers and not because loading is unfinished.
    EXPECT_FALSE(biology->isVisible()) << "no answers, no button";
    EXPECT_EQ(tab->categoryBar()->findChild<QWidget *>("analytics:All"), nullptr);

    press(qobject_cast<QAbstractButton *>(math));
    AnalyticsPage *page = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return (page = app->navigator()->current()->findChild<AnalyticsPage *>()) != nullptr; }));
    EXPECT_EQ(page->state()->subjectKey(), "math");
}

// In Persian the subject row starts at the right, with its first chip in sight, and scrolls
// toward the left.
TEST_F(HomeMainWidgetTest, InRightToLeftTheSubjectRowStartsAtTheRight)
{
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("fa")));
    // A narrow window, so that the chips of eight subjects cannot fit side by side and the row has
    // to scroll.
    app->resize(390, 844);
    const QStringList themes{"math", "biology", "chemistry", "physics", "history", "geography", "english", "german"};
    for (int i = 0; i < themes.size(); ++i)
        put(QStringLiteral("b%1").arg(i), QStringLiteral("Deck %1").arg(i), QStringLiteral("2025-01-0%1").arg(i + 1), themes[i]);
    HomeMainWidget *tab = openTab();
    // Waits for the number of titles, since the order of the decks does not matter to this test.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !tab->sync()->isLoading() && tab->list()->titles().size() == themes.size(); }));
    tab->toggleCategoryMenu();
    TestEnv::pump(400);
    QScrollArea *bar = tab->categoryBar();
    // A precondition: if the chips all fitted, the first one would be in sight wherever the row
    // started.
    ASSERT_GT(bar->widget()->width(), bar->viewport()->width()) << "more chips than fit";
    // The row's first chip, the one a reader meets first.
    auto *first = qobject_cast<QAbstractButton *>(bar->widget()->layout()->itemAt(0)->widget());
    ASSERT_NE(first, nullptr);
    // The chip's place is translated into the viewport's coordinates, which takes in how far the
    // row is scrolled.
    const QRect shown(first->mapTo(bar->viewport(), QPoint(0, 0)), first->size());
    EXPECT_TRUE(bar->viewport()->rect().contains(shown)) << "the first chip is in sight";
    EXPECT_GT(shown.left(), bar->viewport()->width() / 2) << "at the right";
    // The locale lives in the shared application state, so it is set back to English for what runs
    // next.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("en")));
}

