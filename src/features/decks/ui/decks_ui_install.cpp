#include "features/decks/ui/decks_ui_install.h"

#include "features/decks/deck_list_sync.h"
#include "features/decks/ui/add_edit_box.h"
#include "features/decks/ui/archive_box_modal.h"
#include "features/decks/ui/deck_actions.h"
#include "features/decks/folder_service.h"
#include "features/decks/ui/deck_folder_sheet.h"
#include "features/decks/ui/deck_home_sheets.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/home_main_widget.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/decks/ui/tablet_deck_view.h"
#include "screens/home_registry.h"
#include "services/database.h"
#include "utils/refresh_ticks.h"

namespace DecksUiInstall {

namespace {

QCoro::Task<bool> archiveDeck(QWidget *context, QJsonObject deck)
{
    bool archived = false;
    const QJsonObject info{{QStringLiteral("boxTitle"), deck.value(QStringLiteral("box_title"))}};
    const std::function<void()> onArchived = [&archived] { archived = true; };
    co_await ArchiveBoxModal::show(deck, info, context, onArchived);
    if (!archived)
        co_return false;
    // A sync that fetched before the archive must not bring the deck back.
    DeckListSync::noteLocalRemoval();
    co_await DatabaseService::instance().deleteBox(deck.value(QStringLiteral("box_ugid")).toString());
    co_return true;
}

QCoro::Task<bool> newFolder(QWidget *context, QJsonObject)
{
    const std::optional<Folder> made = co_await DeckFolders::showFolderDialog(context, DeckFolders::serviceHandlers());
    co_return made.has_value();
}

// The tablet panel's long press and menu entry: the phone tab's move sheet.
QCoro::Task<bool> moveToFolder(QWidget *context, QJsonObject deck)
{
    const QList<Folder> folders = co_await FolderService::getFolders();
    const DeckHomeSheets::MoveChoice choice = co_await DeckHomeSheets::showMoveToFolder(context, deck, folders);
    if (!choice)
        co_return false;
    try {
        const bool moved = co_await FolderService::moveBoxToFolder(deck.value(QStringLiteral("box_ugid")).toString(), *choice);
        co_return moved;
    } catch (const std::exception &) {
        // The REST client has shown its toast; the deck stays where it was.
        co_return false;
    }
}

} // namespace

void install()
{
    DeckActions::reset();
    DeckActions::set(DeckActions::Action::newDeck, [](QWidget *context, QJsonObject) { return DeckEditor::showCreate(context); });
    DeckActions::set(DeckActions::Action::edit, [](QWidget *context, QJsonObject deck) { return DeckEditor::showEdit(context, deck); });
    DeckActions::set(DeckActions::Action::newFolder, newFolder);
    DeckActions::set(DeckActions::Action::archive, archiveDeck);
    DeckActions::set(DeckActions::Action::moveToFolder, moveToFolder);

    DialogHandlerBox::install();
    HomeTabPage decks;
    decks.make = [](HomeHost &home) { return new HomeMainWidget([&home] { home.showTab(0); }); };
    decks.makeTablet = [](HomeHost &, std::optional<QJsonObject> selected) { return new TabletDeckView(std::move(selected)); };
    decks.refresh = [](HomeHost &home) {
        RefreshTicks::homeMain().add();
        if (home.isTabletLayout())
            if (HomeDeckView *view = home.deckView())
                view->renew();
    };
    HomeRegistry::setTab(3, std::move(decks));

    HomeRegistry::SyncOverlay overlay;
    overlay.show = [](QWidget *context, const QString &message) { SyncOverlayService::show(context, message); };
    overlay.update = [](const QString &message) { SyncOverlayService::update(message); };
    overlay.hide = [] { SyncOverlayService::hide(); };
    overlay.isShown = [] { return SyncOverlayService::isShown(); };
    HomeRegistry::setSyncOverlay(std::move(overlay));
}

} // namespace DecksUiInstall
