/*
 * Drives the tablet's deck panel, alone, inside TabletDeckView or inside the home screen, against
 * a modelled server and a local database whose writes can be made to fail. The panel reports to
 * its owner through three callbacks, and the fixture writes them as text into one list, so a test
 * can check what was reported, in which order, and that nothing else was. Decks are put into the
 * model, the panel opens as the route "screen", and its load is waited for before a pointer, menu
 * or dialog is used. The screenshot test is skipped unless a folder is given.
 */
#include "app/rooms.h"
#include "app/tavora_app.h"
#include "features/decks/ui/deck_actions.h"
#include "features/decks/ui/deck_home_sheets.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/tablet_box_list_panel.h"
#include "features/decks/ui/tablet_deck_list.h"
#include "features/decks/ui/tablet_deck_view.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home.h"
#include "server/model/deck_archive_part.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/box_order.h"
#include "services/database.h"
#include "services/theme_download.h"
#include "support/animation_clock.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/fault_vfs.h"
#include "support/pointer_gesture.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/desktop_reorder_drag_listener.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "widgets/common/delete_confirm_dialog.h"
#include "widgets/common/theme_video_player.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Adds to the window fixture a file layer with switchable faults, a tablet-sized window and a log
// of the panel's callbacks.
class TabletPanelTest : public AppWindowTest
{
protected:
    void SetUp() override
    {
        // Installed ahead of the base set-up, so that a database opened there already goes through
        // the layer that can fail.
        FaultVfs::install();
        AppWindowTest::SetUp();
    }
    QSize windowSize() const override { return {1180, 820}; }
    void TearDown() override
    {
        // The fault is lifted before the base class tears down, so that its clean-up can still
        // write.
        FaultVfs::set(FaultVfs::Fault::none);
        AppWindowTest::TearDown();
    }

    // The fields in extra go in last and replace the defaults: {"box_theme", "biology"} turns the
    // usual math deck into a biology one. The date decides the place, newest first, while no order
    // is saved.
    void put(const QString &id, const QString &title, const QString &created, const QJsonObject &extra = {})
    {
        QJsonObject deck{{"id", ++ids},         {"box_ugid", id},          {"box_title", title},
                         {"box_image", "math"}, {"box_theme", "math"},     {"last_update", "s1"},
                         {"time_created", created}, {"total_cards_count", 10}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            deck.insert(it.key(), it.value());
        decks.addDeck(deck, {{{"card_ugid", id + "-c1"}}});
    }
    // Returns the pointer it was given with its own type, so a test can build, push and keep a
    // screen in one line.
    template<typename W>
    W *open(W *screen)
    {
        RunTask::startTask(app->navigator()->push(new PageRoute(screen, QStringLiteral("screen"))));
        TestEnv::pump();
        return screen;
    }
    // Without an argument no deck is selected. A selected deck may be given by its box_ugid alone,
    // as several tests do.
    TabletBoxListPanel *openPanel(std::optional<QJsonObject> selected = std::nullopt)
    {
        // The callbacks leave "selected b1/Alpha", "selected none", "changed" or "updated" in
        // calls. Comparing the whole list also catches a second report or an unexpected one.
        auto *panel = new TabletBoxListPanel(
            selected,
            [this](std::optional<QJsonObject> deck) {
                calls << (deck ? QStringLiteral("selected ") + deck->value("box_ugid").toString() + "/"
                                     + deck->value("box_title").toString()
                               : QStringLiteral("selected none"));
            },
            [this] { calls << QStringLiteral("changed"); }, [this] { calls << QStringLiteral("updated"); });
        return open(panel);
    }
    // Asks for the end of the load as well as the titles, because rows shown during a load may
    // already match while requests are still on their way.
    static bool listed(TabletBoxListPanel *panel, const QStringList &titles)
    {
        return TestEnv::waitUntil([&] { return !panel->isLoading() && panel->list()->titles() == titles; });
    }
    // The changed button and the held buttons are given apart, as Qt keeps them: a move has no
    // changed button, and a release no longer holds the one it names.
    static void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // Presses a tile at its centre, moves by `by` and lets go.
    static void dragTile(TabletDeckList *list, int row, QPoint by)
    {
        // Mouse events of a scroll area arrive at its viewport, and the rectangles of the tiles
        // are used in the viewport's coordinates.
        QWidget *vp = list->viewport();
        const QPoint from = list->cardRect(row).center();
        mouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // One move carries the whole distance, so the list has to find the drop position from
        // where the pointer is and not from the steps on the way.
        mouse(vp, QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
        TestEnv::pump();
    }
    // Sends a context menu event to the tile and waits for the menu to show. The result is null if
    // none appears in time.
    QMenu *openMenu(TabletDeckList *list, int row)
    {
        // Seven pixels right and five below the centre, so that a menu placed at the tile's centre
        // can be told from one placed at the pointer.
        const QPoint at = list->cardRect(row).center() + QPoint(7, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        QMenu *menu = nullptr;
        TestEnv::waitUntil([&] {
            // The menu is a window of its own and no child of the panel, so it is looked for among
            // the top-level widgets by name. Hidden ones are passed over, since an earlier menu
            // may still exist.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible() && m->objectName() == "tabletDeckMenu")
                    menu = m;
            return menu != nullptr;
        });
        lastMenuAt = at;
        return menu;
    }
    // Picks the entry by its data and not by its text, so the helper works in other languages too,
    // as the Arabic screenshots need.
    static void choose(QMenu *menu, const QString &value)
    {
        for (QAction *a : menu->actions())
            if (a->data().toString() == value) {
                // Triggering an action from code does not close its menu, so the menu is closed by
                // hand as a real click would do.
                a->trigger();
                menu->close();
            }
        TestEnv::pump();
    }
    // Waits until the top route's content is the delete dialog, because the dialog opens some
    // turns after the menu entry is chosen. The result is null if it does not come.
    DeleteConfirmDialog *deleteDialog() const
    {
        DeleteConfirmDialog *dialog = nullptr;
        TestEnv::waitUntil([&] {
            Route *top = app->navigator()->current();
            dialog = top ? qobject_cast<DeleteConfirmDialog *>(top->content()) : nullptr;
            return dialog != nullptr;
        });
        return dialog;
    }

    // Has to stand ahead of the three parts below, which are taken from it while the members are
    // initialised in order.
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    DeckArchivePart &archive = model.use<DeckArchivePart>();
    DeckEditingPart &editing = model.use<DeckEditingPart>();
    // The log of the panel's callbacks, oldest first.
    QStringList calls;
    // Where openMenu last aimed, in the viewport's coordinates; the placement test compares the
    // menu's corner with it.
    QPoint lastMenuAt;
    int ids = 0;
};

// The local table starts with a row the server does not know, so the first load has to add two
// decks and remove one.
TEST_F(TabletPanelTest, ThePanelSyncsItsDecksWithoutTheOverlayPruningWhatTheServerDroppedAndPicksATappedDeck)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "<b>Beta</b>", "2025-02-01");
    // A deck deleted on another device still has its row here.
    runTask(DatabaseService::instance().saveBoxes({QJsonObject{{"box_ugid", "gone"}, {"box_title", "Gone"},
                                                               {"box_image", "math"}, {"box_theme", "math"}}}));
    auto *panel = openPanel();
    EXPECT_EQ(panel->width(), 350);
    ASSERT_TRUE(listed(panel, {"<b>Beta</b>", "Alpha"})) << "titles stay plain text";
    // The list alone would not prove this: the row must be gone from the database too and not
    // merely be left out of the view.
    EXPECT_FALSE(runTask(DatabaseService::instance().getBox("gone")).has_value());
    EXPECT_EQ(server.count("GET", "/v1/card/list/b1"), 1) << "the cards of a new deck come down";
    // Checked after a complete load. If the panel wrote this flag, the full first sync with its
    // overlay would be taken as done.
    EXPECT_FALSE(Preferences::instance().containsKey("has_synced_before")) << "the panel leaves the first sync alone";

    TabletDeckList *list = panel->list();
    // A click whose pointer slips by 4 pixels still picks the deck.
    QWidget *vp = list->viewport();
    // Row 1 is Alpha, since Beta has the later date.
    const QPoint at = list->cardRect(1).center();
    mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(vp, QEvent::MouseMove, at + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
    mouse(vp, QEvent::MouseButtonRelease, at + QPoint(4, 0), Qt::LeftButton, Qt::NoButton);
    // The whole log is compared, so the slip of 4 pixels may neither start a drag nor report the
    // deck twice.
    EXPECT_EQ(calls, QStringList{"selected b1/Alpha"});
}

TEST_F(TabletPanelTest, AFailedLoadShowsTheLocalDecksAsStoredAndKeepsTheChips)
{
    // One deck has a real subject, one an empty string and one the text "null", so a single
    // subject chip is expected beside Archive and All.
    put("b1", "Alpha", "2025-01-01", {{"box_theme", "biology"}});
    put("b2", "Beta", "2025-02-01", {{"box_theme", ""}});
    put("b3", "Gamma", "2025-03-01", {{"box_theme", "null"}});
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Gamma", "Beta", "Alpha"}));
    EXPECT_EQ(panel->categories(), (QStringList{"Archive", "All", "biology"})) << "no chip for \"\" or \"null\"";

    runTask(BoxOrderService::saveOrder({"b1", "b3", "b2"}));
    // On the server from here on, but the next list request is made to fail. Delta and its
    // chemistry chip must therefore stay away until the refresh after that.
    put("b4", "Delta", "2025-04-01", {{"box_theme", "chemistry"}});
    model.failNext("GET", "/v1/box/list/all", ServerModel::Fault::serverError);
    panel->refresh();
    // The opening made the first request, so the second one is the refresh that fails.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/box/list/all", 2));
    TestEnv::pump(200);
    // The saved order b1, b3, b2 would read Alpha, Gamma, Beta. The failed load shows the rows by
    // date instead: Gamma, Beta, Alpha.
    EXPECT_EQ(panel->list()->titles(), (QStringList{"Gamma", "Beta", "Alpha"})) << "newest first, not the saved order";
    EXPECT_EQ(panel->categories(), (QStringList{"Archive", "All", "biology"}));

    panel->refresh();
    // After a good load Delta, which the saved order does not name, comes first, and then b1, b3,
    // b2 as saved.
    ASSERT_TRUE(listed(panel, {"Delta", "Alpha", "Gamma", "Beta"})) << "new decks first, then the saved order";
    EXPECT_EQ(panel->categories(), (QStringList{"Archive", "All", "chemistry", "biology"}));
}

TEST_F(TabletPanelTest, DraggingATileReordersAllDecksAndSavesEveryDeckInTheNewOrder)
{
    // The month is 9 - i, so Deck 0 is of September and Deck 5 of April, and the order by date
    // equals the order of the numbers.
    for (int i = 0; i < 6; ++i)
        put(QStringLiteral("d%1").arg(i), QStringLiteral("Deck %1").arg(i), QStringLiteral("2025-0%1-01").arg(9 - i));
    // A taller window, so that the six tiles and the drop points between them lie within the view.
    app->resize(1180, 1600);
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Deck 0", "Deck 1", "Deck 2", "Deck 3", "Deck 4", "Deck 5"}));
    TabletDeckList *list = panel->list();
    // The distance from one tile's top to the next includes the gap between them, which the height
    // of a tile alone would miss.
    const int pitch = list->cardRect(1).top() - list->cardRect(0).top();
    // The slot is counted before the dragged deck is taken out, so moving 1 to slot 4 stores it at
    // index 3. The cases run on one list, and each starts from the order the one before it left.
    const struct {
        int from;
        int slot;
        QStringList order;
    } cases[] = {
        {1, 4, {"d0", "d2", "d3", "d1", "d4", "d5"}}, // down to the slot before index 4: stored at 3
        {4, 1, {"d0", "d4", "d2", "d3", "d1", "d5"}}, // up to index 1
        {2, 2, {"d0", "d4", "d2", "d3", "d1", "d5"}}, // dropped where it was: saved once as it is
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        // The tile's middle ends just below the middle of the row before the slot.
        const int by = (c.slot - c.from) * pitch - pitch / 2 + 10;
        // For 1 to 4 the pointer goes down two and a half pitches and 10 pixels, past row 3 and
        // short of row 4. For 2 to 2 it goes up half a pitch less 10 pixels, which is not enough
        // to change places.
        dragTile(list, c.from, QPoint(0, by));
        EXPECT_EQ(runTask(BoxOrderService::getOrder()), c.order);
    }
    EXPECT_TRUE(calls.isEmpty()) << "a drag picks no deck";

    // Under a folder filter or a subject the list does not reorder.
    const QStringList before = runTask(BoxOrderService::getOrder());
    // The decks here are all of the subject math, so the filtered list looks the same and the drag
    // still has tiles to act on. What stops it is the filter.
    panel->selectCategory("math");
    dragTile(list, 1, QPoint(0, 2 * pitch));
    EXPECT_EQ(runTask(BoxOrderService::getOrder()), before);
    EXPECT_FALSE(list->reorder()->isEnabled());
}

// Runs through a table of pointer kinds and distances. A press must end either as a drag that
// reports nothing or as one tap, and not as both.
TEST_F(TabletPanelTest, APressOnATileBecomesADragOnlyPastItsPointersSlop)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-02-01");
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Beta", "Alpha"}));
    TabletDeckList *list = panel->list();
    int row = 0;
    for (const PointerGesture::SlopCase &c : PointerGesture::slopCases()) {
        SCOPED_TRACE(testing::Message() << PointerGesture::nameOf(c.pointer) << " by " << c.by.x() << "," << c.by.y());
        // Emptied for each case, so the comparison below sees the reports of this press alone.
        calls.clear();
        // Each press on the other tile, so no two taps make a double tap.
        row = 1 - row;
        // The row was switched first, so the cases press row 1, then row 0, and so on.
        PointerGesture::pressAndMove(list->viewport(), c.pointer, list->cardRect(row).center(), c.by);
        // Asked while the pointer is still down, because the release ends a drag and both outcomes
        // would look alike afterwards.
        EXPECT_EQ(list->reorder()->isDragging(), c.drags);
        PointerGesture::release();
        EXPECT_FALSE(list->reorder()->isDragging());
        // A press that never became a drag is the tile's tap.
        const QString tapped = row == 0 ? QStringLiteral("selected b2/Beta") : QStringLiteral("selected b1/Alpha");
        // Row 0 is Beta and row 1 is Alpha by their dates.
        EXPECT_EQ(calls, c.drags ? QStringList{} : QStringList{tapped});
    }
}

TEST_F(TabletPanelTest, TheMenuOpensAtThePointerAndALongPressAsksForTheMoveSheet)
{
    const QString f1 = editing.addFolder("Exams", "#ec4899");
    put("b1", "Alpha", "2025-01-01");
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->folders().size() == 1; }));
    auto moves = [&] { return server.requestsTo("PUT", "/v1/folder/box/b1/move").size(); };
    QMenu *menu = openMenu(panel->list(), 0);
    ASSERT_NE(menu, nullptr);
    // The data and the text are joined, so a right label on a wrong action fails as well as a
    // wrong label.
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->data().toString() + ":" + a->text();
    EXPECT_EQ(entries, (QStringList{"edit:Edit Deck", "move:Move to Folder", "archive:Archive Deck", "delete:Delete Deck"}));
    // Two pixels are allowed in total. The pointer was 7 + 5 = 12 away from the tile's centre, so
    // a menu centred on the tile would not pass.
    EXPECT_LE((menu->geometry().topLeft() - panel->list()->viewport()->mapToGlobal(lastMenuAt)).manhattanLength(), 2);
    menu->close();
    TestEnv::pump();
    EXPECT_EQ(moves(), 0) << "dismissing the menu does nothing";

    // Held still on a tile: the move sheet, then the lists and the home screen follow a move.
    QWidget *vp = panel->list()->viewport();
    const QPoint at = panel->list()->cardRect(0).center();
    mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // 150 milliseconds beyond the hold time and with no move in between, so the press has become a
    // long press before it is let go.
    TestEnv::pump(TabletDeckList::kLongPressMs + 150);
    mouse(vp, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == DeckHomeSheets::kMoveRoute; }));
    // Clears the requests of the opening, so the counts below are those of the move: one move, one
    // deck list and one folder list.
    server.clearLog();
    auto *entry = app->navigator()->current()->findChild<QAbstractButton *>("folder:" + f1);
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    // The report to the home screen is waited for before the requests are counted, so that the
    // move has been carried through.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return calls.contains("changed"); }));
    EXPECT_EQ(moves(), 1);
    EXPECT_EQ(panel->boxes().value(0).value("folder_ugid").toString(), f1);
    EXPECT_EQ(server.count("GET", "/v1/box/list/all"), 1);
    EXPECT_EQ(server.count("GET", "/v1/folder"), 1);
    // The release at the end of the hold must not be read as a tap on the tile.
    EXPECT_FALSE(calls.contains("selected b1/Alpha")) << "a long press is no tap";
}

TEST_F(TabletPanelTest, AsInstalledMoveToFolderOpensTheMoveSheet)
{
    put("b1", "Alpha", "2025-01-01");
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    // This test sets no handler through DeckActions, so the entry runs the one that is in place by
    // itself.
    choose(openMenu(panel->list(), 0), "move");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == DeckHomeSheets::kMoveRoute; }));
    // Popping the route dismisses the sheet without a folder being chosen.
    app->navigator()->pop();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == "screen"; }));
    TestEnv::pump(100);
    EXPECT_TRUE(server.requestsTo("PUT", "/v1/folder/box/b1/move").isEmpty()) << "a dismissed sheet moves nothing";
}

TEST_F(TabletPanelTest, DeletingAsksFirstAndTheOpenDeckLeavesThePane)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-02-01");
    // The panel is told that b1 is open, so deleting b2 and deleting b1 must have different
    // effects on the pane.
    QJsonObject open{{"box_ugid", "b1"}, {"box_title", "Alpha"}};
    auto *panel = openPanel(open);
    ASSERT_TRUE(listed(panel, {"Beta", "Alpha"}));

    // Cancel sends nothing.
    choose(openMenu(panel->list(), 1), "delete");
    DeleteConfirmDialog *dialog = deleteDialog();
    ASSERT_NE(dialog, nullptr);
    // The title stands in quotes on a line of its own, so the text has to match down to the line
    // break.
    EXPECT_EQ(dialog->findChild<QLabel *>("message")->text(), "Are you sure you want to delete\n\"Alpha\"?");
    EXPECT_EQ(dialog->findChild<QLabel *>("note")->text(), "This action cannot be undone");
    // Plain text keeps a title with tags in it from being shown as markup.
    EXPECT_EQ(dialog->findChild<QLabel *>("message")->textFormat(), Qt::PlainText);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    TestEnv::pump(100);
    EXPECT_TRUE(server.requestsTo("DELETE", "/v1/box").isEmpty());

    // Another deck goes and the open one stays open.
    choose(openMenu(panel->list(), 0), "delete");
    QTest::mouseClick(deleteDialog()->deleteButton(), Qt::LeftButton);
    // Row 0 was Beta, the deck that is not open; the next lines check that it has left the server
    // and the database and that nothing was reported.
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    EXPECT_EQ(server.requestsTo("DELETE", "/v1/box").size(), 1);
    EXPECT_FALSE(decks.contains("b2"));
    EXPECT_FALSE(runTask(DatabaseService::instance().getBox("b2")).has_value());
    EXPECT_TRUE(calls.isEmpty());

    // With Beta gone, Alpha has moved up to row 0, and this time the open deck is deleted.
    choose(openMenu(panel->list(), 0), "delete");
    QTest::mouseClick(deleteDialog()->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(listed(panel, {}));
    EXPECT_EQ(calls, QStringList{"selected none"}) << "no other deck opens in its place, and no change is reported";
    // The body of the last request is compared as a whole, so an extra field or another spelling
    // of the key would fail.
    const QJsonObject body = QJsonDocument::fromJson(server.requestsTo("DELETE", "/v1/box").last().body).object();
    EXPECT_EQ(body, (QJsonObject{{"boxUgid", "b1"}}));
}

// Two halves with the same deck. First the request fails and the deck must stay everywhere; then
// the server deletes it while the disk is full, and the deck must count as deleted all the same.
TEST_F(TabletPanelTest, AFailedDeleteKeepsTheDeckAndAServerConfirmedOneCountsEvenWhenTheLocalDeleteFails)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-02-01");
    // Created before the panel acts, so that the failure message is caught.
    RecordingToasts toasts;
    auto *panel = openPanel(QJsonObject{{"box_ugid", "b2"}});
    ASSERT_TRUE(listed(panel, {"Beta", "Alpha"}));

    model.failNext("DELETE", "/v1/box", ServerModel::Fault::dropped);
    choose(openMenu(panel->list(), 0), "delete");
    QTest::mouseClick(deleteDialog()->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains("Failed to delete deck. Please try again."); }));
    // The local row must outlive the failed request, or the deck would be gone here and still
    // exist on the server.
    EXPECT_TRUE(runTask(DatabaseService::instance().getBox("b2")).has_value());
    EXPECT_EQ(panel->list()->titles(), (QStringList{"Beta", "Alpha"}));
    EXPECT_TRUE(calls.isEmpty()) << "the deck stays open";

    // The server deletes it; the local table cannot be written.
    toasts.shown.clear();
    // The messages were cleared just before, so the failure text of the first half cannot be found
    // again further down.
    choose(openMenu(panel->list(), 0), "delete");
    DeleteConfirmDialog *dialog = deleteDialog();
    {
        // The fault holds for this block. The dialog is fetched before it begins, so the full disk
        // meets the deletion and not the way to it.
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        // The report must come although the local delete fails: the server's answer decides.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return calls == QStringList{"selected none"}; }));
        // Keeps the disk full for a while after the report, so that writes that come later meet
        // the fault too.
        TestEnv::pump(300);
    }
    EXPECT_FALSE(decks.contains("b2"));
    EXPECT_FALSE(toasts.texts().contains("Failed to delete deck. Please try again."));
    // The next load's deletions finish it.
    panel->refresh();
    // With the disk writable again, an ordinary load finds b2 missing on the server and removes
    // the row that was left behind.
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    EXPECT_FALSE(runTask(DatabaseService::instance().getBox("b2")).has_value());
}

TEST_F(TabletPanelTest, TheOpenDeckPaneFollowsEditsArchivesAndDeletes)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-02-01");
    // The pane starts empty, and the panel is the one the view builds, so their real connection is
    // under test and not the fixture's callbacks.
    auto *view = open(new TabletDeckView(std::nullopt));
    auto *panel = qobject_cast<TabletBoxListPanel *>(view->panel());
    ASSERT_TRUE(listed(panel, {"Beta", "Alpha"}));
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, panel->list()->cardRect(1).center());
    ASSERT_NE(view->detail(), nullptr);
    // The name joins the deck's id and a number. The number goes up when the pane opens the deck
    // again, which tells a rebuilt page from one left as it was.
    EXPECT_EQ(view->detail()->objectName(), "b1_0");

    // Edited: the reloaded record opens anew.
    DeckActions::set(DeckActions::Action::edit, [&](QWidget *, QJsonObject deck) -> QCoro::Task<bool> {
        // Stands in for the editor: it changes the title in the server's record and also
        // last_update, by which the next load can tell that the row has changed.
        decks.editDeck(deck.value("box_ugid").toString(), [](QJsonObject &r) {
            r.insert("box_title", "Alpha II");
            r.insert("last_update", "s2");
        });
        // True means the deck was saved, which is what makes the panel load again.
        co_return true;
    });
    choose(openMenu(panel->list(), 1), "edit");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return view->detail() && view->detail()->objectName() == "b1_1"; }));
    EXPECT_EQ(static_cast<FieldBox *>(view->detail())->title(), "Alpha II");
    EXPECT_EQ(panel->list()->titles(), (QStringList{"Beta", "Alpha II"}));

    // Editing another deck only reloads the list.
    choose(openMenu(panel->list(), 0), "edit");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->list()->titles().contains("Alpha II") && decks.record("b2").value("box_title") == "Alpha II"; }));
    // Time for the reload to reach the pane, so that an unwanted reopening as "b1_2" would be
    // seen.
    TestEnv::pump(200);
    EXPECT_EQ(view->detail()->objectName(), "b1_1");

    // Archived: the pane shows its hint.
    choose(openMenu(panel->list(), 1), "archive");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == "archive_box_sheet"; }));
    QTest::mouseClick(app->navigator()->current()->findChild<QWidget *>("confirm"), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return view->detail() == nullptr; }));
    EXPECT_EQ(archive.archived(), QStringList{"b1"});
    // The title that is left belongs to b2, renamed above; b1 went into the archive.
    ASSERT_TRUE(listed(panel, {"Alpha II"}));
}

// Archiving counterpart of the failed local delete: the server's yes is enough for the open deck
// to leave the pane, even though its row cannot be removed yet.
TEST_F(TabletPanelTest, AnArchiveTheServerTookLeavesTheListAndThePaneWhenTheLocalDeleteFails)
{
    put("b1", "Alpha", "2025-01-01");
    put("b2", "Beta", "2025-02-01");
    RecordingToasts toasts;
    auto *panel = openPanel(QJsonObject{{"box_ugid", "b1"}});
    ASSERT_TRUE(listed(panel, {"Beta", "Alpha"}));
    choose(openMenu(panel->list(), 1), "archive");
    // The question is waited for before the disk is made full, so the fault falls on the archiving
    // itself.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == "archive_box_sheet"; }));
    {
        // The server archives it; the local table cannot be written.
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        QTest::mouseClick(app->navigator()->current()->findChild<QWidget *>("confirm"), Qt::LeftButton);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return calls == QStringList{"selected none"}; })) << "the open deck leaves the pane";
        TestEnv::pump(300);
    }
    EXPECT_EQ(archive.archived(), QStringList{"b1"});
    // Archiving did work on the server, so the user must not be told to try again.
    EXPECT_FALSE(toasts.texts().contains("Failed to archive deck. Please try again."));
    panel->refresh();
    ASSERT_TRUE(listed(panel, {"Beta"}));
    EXPECT_FALSE(runTask(DatabaseService::instance().getBox("b1")).has_value()) << "the next load's deletions finish it";
}

TEST_F(TabletPanelTest, NewDeckOffersTheReadyMadeDecksAsThePhoneDoesAndTheyOpenTheLibrary)
{
    put("b1", "Alpha", "2025-01-01");
    // The panel is tested inside the whole home screen here, because the ready-made decks lead to
    // another tab of it. The screen starts on tab 3, the one with the decks.
    auto *home = new HomeScreen(3);
    RunTask::startTask(app->navigator()->push(new PageRoute(home, QStringLiteral("home"))));
    TabletBoxListPanel *panel = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Looked up anew on each try, since the panel may not be built yet when the wait begins.
        panel = home->findChild<TabletBoxListPanel *>();
        return panel && listed(panel, {"Alpha"});
    }));
    QTest::mouseClick(panel->newDeckButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == DeckHomeSheets::kAddRoute; }));
    QAbstractButton *ready = app->navigator()->current()->findChild<QAbstractButton *>("readyDecks");
    ASSERT_NE(ready, nullptr);
    QTest::mouseClick(ready, Qt::LeftButton, {}, ready->rect().center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == "home"; }));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return home->currentIndex() == 0; })) << "the shared library's tab";

    // The sheet's other way still leads to the deck editor.
    home->showTab(3);
    // The first choice switched to tab 0 and left the panel hidden, so it has to be showing again
    // before its button is clicked.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->isVisible(); }));
    QTest::mouseClick(panel->newDeckButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == DeckHomeSheets::kAddRoute; }));
    QAbstractButton *newDeck = app->navigator()->current()->findChild<QAbstractButton *>("newDeck");
    ASSERT_NE(newDeck, nullptr);
    QTest::mouseClick(newDeck, Qt::LeftButton, {}, newDeck->rect().center());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->current()->name() == "addEditBox"; }));
}

TEST_F(TabletPanelTest, TheArchiveViewRestoresADeckAndStaysOpen)
{
    put("b1", "Alpha", "2025-01-01");
    // The archived title holds an ampersand and tags, so the comparison below also shows that the
    // archive view keeps titles as they are.
    decks.addArchivedDeck(QJsonObject{{"box_ugid", "a1"}, {"box_title", "Old & <i>dusty</i>"}, {"box_image", "math"},
                                      {"box_theme", "math"}, {"time_created", "2024-01-01"}},
                          {});
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    panel->selectCategory("Archive");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->list()->titles() == QStringList{"Old & <i>dusty</i>"}; }));
    // Archived decks have no order to save, so dragging is off in this view.
    EXPECT_FALSE(panel->list()->reorder()->isEnabled());
    TabletDeckList *list = panel->list();
    // The row itself opens nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cardRect(0).center());
    TestEnv::pump();
    // The restore button lies in the same row, so a click on the rest of the row must not be taken
    // for it.
    EXPECT_TRUE(calls.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->restoreRect(0).center());
    // Two things end the restore: the archive list is empty, and the panel's decks are two, Alpha
    // and the restored one.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return list->titles().isEmpty() && panel->boxes().size() == 2; }));
    EXPECT_EQ(calls, QStringList{"changed"});
    // The view stays on the archive, so that several decks can be restored one after the other.
    EXPECT_EQ(panel->selectedCategory(), "Archive");
    EXPECT_TRUE(decks.contains("a1"));
}

TEST_F(TabletPanelTest, TheChipsStayInSightAfterATapSoAllLeadsBackFromTheArchiveAndFromAFolder)
{
    put("b1", "Alpha", "2025-01-01");
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    // Run to its end, so the folder exists before the menu opens. The new id comes from the result
    // and is used to find the chip.
    const std::optional<Folder> made = runTask(panel->_handleCreateFolder("Lang", "#22c55e"));
    ASSERT_TRUE(made);
    panel->_toggleCategoryMenu();
    // Long enough for the menu to finish opening; a click during the movement could miss its chip.
    TestEnv::pump(400);
    // isVisible() stays true for a chip that is scrolled out of view, so the visible region is
    // asked as well: it is empty when the parents cut the chip off completely.
    auto seen = [](QWidget *w) { return w && w->isVisible() && !w->visibleRegion().isEmpty(); };
    auto inSight = [&](const char *key) { return seen(panel->categoryChip(QLatin1String(key))); };
    // A folder chip tapped rebuilds its row; the show-all chip must still be there to tap.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return seen(panel->folderChip(made->folderUgid)); }));
    // The chip is asked for again at each use and not kept, because a tap rebuilds the row and
    // deletes the old chips.
    QTest::mouseClick(panel->folderChip(made->folderUgid), Qt::LeftButton);
    ASSERT_EQ(panel->selectedFolderUgid(), made->folderUgid);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return seen(panel->folderChip(std::nullopt)); })) << "the folder chips went out of sight";
    // Back to all folders, so the archive part below starts from the unfiltered panel.
    panel->selectFolder(std::nullopt);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return inSight("Archive"); }));
    QTest::mouseClick(panel->categoryChip("Archive"), Qt::LeftButton);
    ASSERT_EQ(panel->selectedCategory(), "Archive");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return inSight("All"); })) << "the chips went out of sight";
    QTest::mouseClick(panel->categoryChip("All"), Qt::LeftButton);
    EXPECT_EQ(panel->selectedCategory(), "All");
    EXPECT_TRUE(listed(panel, {"Alpha"}));
}

TEST_F(TabletPanelTest, TheOrdinaryWheelBringsTheFolderChipsPastTheEdgeIntoSight)
{
    put("b1", "Alpha", "2025-01-01");
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    // Two long names, which together are wider than the panel's row and push the show-all chip out
    // at the end.
    for (const char *name : {"Languages and more", "Exams of the spring"})
        ASSERT_TRUE(runTask(panel->_handleCreateFolder(QLatin1String(name), "#22c55e")));
    panel->_toggleCategoryMenu();
    TestEnv::pump(400);
    QWidget *all = panel->folderChip(std::nullopt);
    ASSERT_NE(all, nullptr);
    // A precondition: if the chip were in sight from the start, the loop below would not run and
    // the test would prove nothing.
    ASSERT_TRUE(all->visibleRegion().isEmpty()) << "the show-all chip starts past the edge";
    // A wheel made by hand does not climb to the parents as a real one does: it goes to the
    // row's viewport, where a real one arrives from the chip under the pointer.
    QWidget *viewport = all->parentWidget()->parentWidget();
    // At most 20 notches, so a row that does not scroll ends in a failed check and not in an
    // endless loop.
    for (int i = 0; i < 20 && all->visibleRegion().isEmpty(); ++i) {
        const QPointF at(10, 10);
        // An ordinary wheel turns up and down, here by 120, one notch, with nothing sideways. The
        // row has to make a sideways scroll of it.
        QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
    }
    EXPECT_FALSE(all->visibleRegion().isEmpty());
}

TEST_F(TabletPanelTest, OnlyTheOpenDeckPlaysItsClipAndAPictureNameOutsideTheSubjectsReadsNothing)
{
    // Set before the panel is built, because the clips belong to this look and not to the default
    // one.
    runTask(AppState::get<ThemeProvider>().setTheme("anime"));
    // A picture planted beside the pack folder, where "../x" would lead.
    const QString packDir = ThemeDownloadService::themeDirectoryPath("anime");
    QDir().mkpath(packDir);
    QImage planted(40, 40, QImage::Format_ARGB32);
    planted.fill(Qt::red);
    // A real picture at the place where the bad name would lead. A placeholder for that deck then
    // means that the name was turned down, and not that no file was found.
    ASSERT_TRUE(planted.save(packDir + "/../x.box.png"));
    put("b1", "Alpha", "2025-01-01", {{"box_image", "biology"}});
    put("b2", "Beta", "2025-02-01", {{"box_image", "../x"}});
    put("b3", "Gamma", "2025-03-01", {{"box_image", "physics"}});
    // Biology belongs to the oldest deck, so the open deck is in the last row and not by chance in
    // the first.
    auto *panel = openPanel(QJsonObject{{"box_ugid", "b1"}});
    ASSERT_TRUE(listed(panel, {"Gamma", "Beta", "Alpha"}));
    auto players = [&] { return panel->list()->findChildren<ThemeVideoPlayer *>(); };
    // Three decks are listed, two of them with real subjects, yet a single player exists: the one
    // for the open deck.
    ASSERT_EQ(players().size(), 1);
    EXPECT_EQ(players().first()->fileName(), "biology.mp4");
    EXPECT_EQ(players().first()->objectName(), "video_biology");

    panel->setSelected(QJsonObject{{"box_ugid", "b2"}});
    TestEnv::pump();
    EXPECT_TRUE(players().isEmpty()) << "no clip for a name that is no subject";
    // Row 0 is Gamma with a real subject. Waiting until its picture has settled gives the loading
    // time to run before Beta's row is looked at.
    TestEnv::waitUntil([&] { return panel->list()->artShown(0) != "loading"; });
    EXPECT_EQ(panel->list()->artShown(1), "placeholder");

    // Papercraft and the default look play nothing.
    panel->setSelected(QJsonObject{{"box_ugid", "b3"}});
    // Physics is a subject, so opening this deck brings a player back. The empty result after the
    // change of look is then the work of the look.
    EXPECT_EQ(players().size(), 1);
    runTask(AppState::get<ThemeProvider>().setTheme("papercraft"));
    TestEnv::pump();
    EXPECT_TRUE(players().isEmpty());
}

TEST_F(TabletPanelTest, FolderChipsFilterTheListAndDeletingTheFilteredFolderClearsIt)
{
    // The deck starts with a folder id that matches no folder, and gets the real one once the
    // folder has been made.
    put("b1", "Alpha", "2025-01-01", {{"folder_ugid", "f1"}});
    put("b2", "Beta", "2025-02-01");
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Beta", "Alpha"}));
    ASSERT_NE(panel->newFolderButton(), nullptr);
    // With no folders yet, the button carries its label; the first folder turns it into a small
    // one without text.
    EXPECT_EQ(panel->newFolderButton()->text(), "New Folder");
    const std::optional<Folder> made = runTask(panel->_handleCreateFolder("Lang", "#22c55e"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(panel->newFolderButton()->text().isEmpty()) << "a small round button once folders exist";
    EXPECT_NE(panel->folderChip(std::nullopt), nullptr) << "the show-all chip";

    // The deck's folder as the server keeps it.
    runTask(DatabaseService::instance().saveBoxes({}));
    // The stamp changes along with the folder, so the fetch that follows can see that the row is
    // newer than the stored one.
    decks.editDeck("b1", [&](QJsonObject &r) { r.insert("folder_ugid", made->folderUgid); r.insert("last_update", "s2"); });
    runTask(panel->_fetchBoxes());
    panel->selectFolder(made->folderUgid);
    EXPECT_EQ(panel->list()->titles(), QStringList{"Alpha"});
    // A filtered list shows a part of the decks, and its positions do not match those of the full
    // order, so dragging is off.
    EXPECT_FALSE(panel->list()->reorder()->isEnabled());
    EXPECT_TRUE(runTask(panel->_handleDeleteFolder(made->folderUgid)));
    // A filter left on a deleted folder would keep hiding decks for which no chip exists any more.
    EXPECT_FALSE(panel->selectedFolderUgid().has_value());
    EXPECT_EQ(panel->list()->titles(), (QStringList{"Beta", "Alpha"}));
    EXPECT_TRUE(calls.isEmpty()) << "folder edits tell the home screen nothing";
}

// Pictures for a person to look at; written only when a folder is given.
TEST_F(TabletPanelTest, ScreenshotsOfThePanelItsMenuAndTheDeleteDialog)
{
    const QString dir = Screenshots::folder(QStringLiteral("tablet_panel"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // The four decks cover what is hard to draw: progress and status, a long title on the open
    // deck, a right-to-left title, and markup next to a picture name that is no subject.
    put("b1", "Calculus Essentials", "2025-03-01",
        {{"box_image", "math"}, {"sections", QJsonObject{{"3", 6}}}, {"boxStatus", QJsonObject{{"mainButtonLevel", "Study"}}}});
    put("b2", "Spanish verbs: the preterite", "2025-02-01",
        {{"box_image", "spanish"}, {"box_theme", "spanish"}, {"boxStatus", QJsonObject{{"mainButtonLevel", "Continue"}}}});
    put("b3", "الكيمياء العضوية", "2025-01-15", {{"box_image", "chemistry"}, {"box_theme", "chemistry"}});
    put("b4", "<b>Markup</b> stays text", "2025-01-01", {{"box_image", "../x"}});
    auto *view = open(new TabletDeckView(QJsonObject{{"box_ugid", "b2"}, {"box_title", "Spanish verbs: the preterite"}}));
    auto *panel = qobject_cast<TabletBoxListPanel *>(view->panel());
    // The number of titles is enough here; the order is judged by eye.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->list()->titles().size() == 4; }));
    struct Shot {
        QString theme, language;
        QSize size;
    };
    // Four looks in two sizes make eight shots, and three more follow in Arabic, so the loop runs
    // eleven times.
    QList<Shot> shots;
    for (const QString &theme : QStringList{"default", "papercraft", "anime", "fantasy"})
        for (const QSize &size : {QSize(1180, 820), QSize(820, 1180)})
            shots.append({theme, "en", size});
    shots.append({"default", "ar", {1180, 820}});
    shots.append({"papercraft", "ar", {820, 1180}});
    shots.append({"default", "ar", {1280, 800}});
    for (const Shot &s : shots) {
        runTask(AppState::get<ThemeProvider>().setTheme(s.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(s.language));
        app->resize(s.size);
        TestEnv::pump(600);
        const QString name = QStringLiteral("%1_%2_%3x%4").arg(s.theme, s.language).arg(s.size.width()).arg(s.size.height());
        app->grab().save(QStringLiteral("%1/panel_%2.png").arg(dir, name));
        // The menu and the dialog are taken at width 1180 alone, which is five of the eleven
        // shots: the four looks in English and the default one in Arabic.
        if (s.size.width() != 1180)
            continue;
        // The chips are opened here and closed at the end of the round, so the next shot begins
        // with them shut.
        if (!panel->isCategoryMenuOpen())
            panel->_toggleCategoryMenu();
        TestEnv::pump(450);
        QMenu *menu = openMenu(panel->list(), 1);
        ASSERT_NE(menu, nullptr);
        TestEnv::pump(200);
        // The menu is a window of its own: drawn into the screen's picture where it stands.
        QImage picture = app->grab().toImage();
        QPainter p(&picture);
        // The window's own picture does not contain the menu, so its place on the screen is turned
        // into the window's coordinates and it is painted there.
        p.drawPixmap(app->mapFromGlobal(menu->geometry().topLeft()), menu->grab());
        p.end();
        picture.save(QStringLiteral("%1/menu_%2.png").arg(dir, name));
        choose(menu, "delete");
        ASSERT_NE(deleteDialog(), nullptr);
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/delete_%2.png").arg(dir, name));
        // Cancelled, so that the deck is still there for the shots that follow.
        QTest::mouseClick(deleteDialog()->cancelButton(), Qt::LeftButton);
        TestEnv::pump(200);
        panel->_toggleCategoryMenu();
    }
}

} // namespace

TEST_F(TabletPanelTest, AFolderChipEasesToItsNewLookOverTwoHundredMillisecondsOrAtOnceWithoutMotion)
{
    // Made before the panel, so that the time the fade runs on is under the test's control from
    // the start.
    FakeClock clock;
    const QString f1 = editing.addFolder("Exams", "#ec4899");
    put("b1", "Alpha", "2025-01-01", {{"folder_ugid", f1}});
    auto *panel = openPanel();
    ASSERT_TRUE(listed(panel, {"Alpha"}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->folderChip(f1) != nullptr; }));
    panel->_toggleCategoryMenu();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return panel->folderChip(f1)->isVisible(); }));
    // Reads how far a chip has gone toward its selected look, from 0 for not chosen to 1 for
    // chosen. The chip is looked up on each call, because choosing a folder builds new ones.
    const auto look = [&](const std::optional<QString> &ugid) { return panel->folderChip(ugid)->property("selectedLook").toDouble(); };
    EXPECT_EQ(look(f1), 0.0);
    EXPECT_EQ(look(std::nullopt), 1.0) << "all decks are shown at first, without a fade";

    // Switched on for this part alone and off again below, where the same change has to happen
    // without a fade.
    Route::setAnimationsEnabled(true);
    {
        AnimationClock frames(clock, panel);
        panel->selectFolder(f1);
        // The new chips show on the next turn; their looks start from there.
        TestEnv::pump(10);
        // 100 of the 200 milliseconds is halfway, so one chip has come up to about 0.5 while the
        // other has gone down to it. The margin of 0.1 leaves room for the length of a frame.
        frames.run(100);
        EXPECT_NEAR(look(f1), 0.5, 0.1);
        EXPECT_NEAR(look(std::nullopt), 0.5, 0.1);
        // 210 milliseconds in total is past the end, so the looks must stand at exactly 1 and 0
        // and not merely near them.
        frames.run(110);
        EXPECT_EQ(look(f1), 1.0);
        EXPECT_EQ(look(std::nullopt), 0.0);
    }
    Route::setAnimationsEnabled(false);
    panel->selectFolder(std::nullopt);
    // Read straight after the selection with no time passing, so without motion the look must
    // already be the final one.
    EXPECT_EQ(look(std::nullopt), 1.0);
    EXPECT_EQ(look(f1), 0.0);
}
