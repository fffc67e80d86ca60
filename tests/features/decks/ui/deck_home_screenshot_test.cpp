/*
 * Walks the deck tab through its states and saves a picture of each, once for every look in a list
 * of themes, languages and window sizes. The server is filled once with eight decks, two folders
 * and two archived decks. Every look then opens a fresh tab, photographs menu, folder filter,
 * reorder mode, slide panel, sheets and archive, and pops back to the blank route. Each step
 * undoes its state before the next, so the order of calls decides what a picture shows.
 */
#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/confirmation_sheet.h"
#include "features/decks/ui/deck_home_sheets.h"
#include "features/decks/ui/deck_tile_list.h"
#include "features/decks/ui/home_main_widget.h"

#include "features/decks/ui/deck_screens_fixture.h"
#include "platform/preferences.h"
#include "server/model/deck_editing_part.h"
#include "support/screenshots.h"
#include "toolkit/slide_reveal.h"

#include <QMouseEvent>

namespace {

class DeckHomePictures : public DeckScreensTest
{
protected:
    // Lets the window run for ms before grabbing it, so that a motion or sheet just started can
    // settle. The file name joins state and look, as in tab_reorder_ followed by the look's name.
    void save(const QString &dir, const QString &what, const QString &look, int ms = 500)
    {
        TestEnv::pump(ms);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
    // Pops one route at a time until the named one is on top, handling events between pops. If the
    // name is not on the stack, it goes on until no route is current.
    void backTo(const QString &name)
    {
        while (current() && current()->name() != name) {
            navigator()->pop();
            TestEnv::pump(50);
        }
    }
};

} // namespace

// Pictures of the phone deck tab and its sheets for a person to look at; written only when a
// folder is given.
TEST_F(DeckHomePictures, ScreenshotsOfThePhoneDeckTabAndItsSheets)
{
    const QString dir = Screenshots::folder(QStringLiteral("deck_home_phone"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    DeckEditingPart &folders = model.use<DeckEditingPart>();
    const QString f1 = folders.addFolder(QStringLiteral("Exams & tests"), QStringLiteral("#ec4899"));
    folders.addFolder(QStringLiteral("Languages"), QStringLiteral("#22c55e"));
    const QStringList subjects{"biology", "math", "chemistry", "history", "physics"};
    const QStringList levels{"Continue", "Study", "Start", "Update", ""};
    // Deck 0 has a long title with markup in it, the others plain ones such as "Deck 2: math".
    // Subjects and levels repeat after five, so deck 5 is biology and "Continue" again.
    for (int i = 0; i < 8; ++i) {
        QJsonObject d = deck(QStringLiteral("d%1").arg(i), i == 0 ? QStringLiteral("<b>Photosynthesis</b> and the light reactions of plants")
                                                                 : QStringLiteral("Deck %1: %2").arg(i + 1).arg(subjects[i % 5]),
                             10 + i);
        d.insert("box_image", subjects[i % 5]);
        d.insert("box_theme", subjects[i % 5]);
        d.insert("time_created", QStringLiteral("2026-01-%1T09:00:00.000Z").arg(10 + i));
        d.insert("sections", QJsonObject{{"section_3", 4}, {"section_5", 2 + i}});
        // Only deck 4 meets the empty level, so one tile is drawn from a deck without any
        // boxStatus.
        if (!levels[i % 5].isEmpty())
            d.insert("boxStatus", QJsonObject{{"mainButtonLevel", levels[i % 5]}});
        serverDecks.addDeck(d, {});
        // Three of the eight decks go into the first folder, which makes the filtered picture
        // differ from the full one.
        if (i < 3)
            folders.fileDeck(d.value("box_ugid").toString(), f1);
    }
    serverDecks.addArchivedDeck(deck("a1", "Old vocabulary"), {});
    serverDecks.addArchivedDeck(deck("a2", "Last year's physics"), {});
    Preferences::instance().setBool("has_synced_before", true);

    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(390, 844)});

    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        // The look is applied before the tab is built, so the tab is created under it; the
        // returned name ends up in the file names.
        const QString look = l.apply(app.get());
        auto *tab = new HomeMainWidget([] {});
        RunTask::startTask(navigator()->push(new PageRoute(tab, QStringLiteral("tab"))));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !tab->sync()->isLoading() && tab->list()->decks().size() == 8; }));
        // Folders are waited for separately from the decks, since the open menu and the folder
        // filter need both.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->folders().size() == 2; }));
        save(dir, QStringLiteral("tab_menu_closed"), look, 900);

        tab->toggleCategoryMenu();
        save(dir, QStringLiteral("tab_menu_open"), look);
        tab->selectFolder(f1);
        save(dir, QStringLiteral("tab_folder_filter"), look);
        // Filter and menu are put back first, so the reorder and slide pictures show the whole
        // list with the menu closed.
        tab->selectFolder(QString());
        tab->toggleCategoryMenu();

        tab->setReorderMode(true);
        save(dir, QStringLiteral("tab_reorder"), look);
        tab->setReorderMode(false);
        // Gives the list time to leave reorder mode before the panel of its first row is opened.
        TestEnv::pump(300);
        tab->list()->slide()->open(tab->list()->model()->index(0, 0));
        save(dir, QStringLiteral("tab_slide_panel"), look);
        tab->list()->slide()->close();

        tab->showBoxOptions(tab->boxes().first());
        save(dir, QStringLiteral("sheet_options"), look);
        backTo(QStringLiteral("tab"));
        // This is a copy of the deck: the folder id is set for the move sheet alone and does not
        // touch the tab's own data.
        QJsonObject filed = tab->boxes().first();
        filed.insert("folder_ugid", f1);
        // The task is started, not waited for: the sheet has to be still open and unanswered when
        // the picture is taken.
        RunTask::startTask(tab->showMoveToFolder(filed));
        save(dir, QStringLiteral("sheet_move"), look);
        backTo(QStringLiteral("tab"));
        RunTask::startTask(tab->showAddOptions());
        save(dir, QStringLiteral("sheet_add"), look);
        backTo(QStringLiteral("tab"));
        RunTask::startTask(ConfirmationSheet::ask(tab, ConfirmationSheet::deleteDeck(tab, tab->boxes().first().value("box_title").toString())));
        save(dir, QStringLiteral("sheet_confirm_delete"), look);
        backTo(QStringLiteral("tab"));

        // The archive comes last because it leaves the main list, which the steps above work on.
        tab->onCategorySelected(QStringLiteral("Archive"));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return tab->archivedList()->decks().size() == 2; }));
        save(dir, QStringLiteral("tab_archive"), look);
        // Removes this look's tab, so the next pass starts from the blank route and tabs do not
        // pile up.
        backTo(QStringLiteral("blank"));
    }
}
