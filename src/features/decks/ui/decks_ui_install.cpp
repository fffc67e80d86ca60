/*
 * Fills the shared registries through which the rest of the program reaches the deck screens.
 * DeckActions gets callbacks that each answer with a task, HomeRegistry gets tab 3 and the sync
 * overlay, and DialogHandlerBox adds its own route. The pages are made later, when a host calls
 * the stored factories, and the phone and tablet pages of one home screen share the state that
 * deckHomeOf finds or makes.
 */
#include "features/decks/ui/decks_ui_install.h"

#include "features/decks/deck_home_state.h"
#include "features/decks/ui/add_edit_box.h"
#include "features/decks/ui/archive_box_modal.h"
#include "features/decks/ui/deck_actions.h"
#include "features/decks/ui/deck_folder_sheet.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/home_main_widget.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/decks/ui/tablet_deck_view.h"
#include "screens/home_registry.h"
#include "utils/refresh_ticks.h"

namespace DecksUiInstall {

namespace {

// Answers true only if the modal called onArchived before show finished. The callback may write to
// a local by reference because the coroutine's frame stays alive while show is awaited.
QCoro::Task<bool> archiveDeck(QWidget *context, QJsonObject deck)
{
    bool archived = false;
    const QJsonObject info{{QStringLiteral("boxTitle"), deck.value(QStringLiteral("box_title"))}};
    const std::function<void()> onArchived = [&archived] { archived = true; };
    co_await ArchiveBoxModal::show(deck, info, context, onArchived);
    co_return archived;
}

QCoro::Task<bool> newFolder(QWidget *context, QJsonObject)
{
    const std::optional<Folder> made = co_await DeckFolders::showFolderDialog(context, DeckFolders::serviceHandlers());
    co_return made.has_value();
}

// One deck home per home screen, whichever of its faces asks first.
DeckHomeState *deckHomeOf(HomeHost &home)
{
    QWidget *screen = home.homeWidget();
    // Looks only at direct children, so a state deeper in the widget tree is not taken for this
    // screen's own.
    if (auto *state = screen->findChild<DeckHomeState *>(QString(), Qt::FindDirectChildrenOnly))
        return state;
    return new DeckHomeState(screen);
}

} // namespace

void install()
{
    DeckActions::reset();
    DeckActions::set(DeckActions::Action::newDeck, [](QWidget *context, QJsonObject) { return DeckEditor::showCreate(context); });
    DeckActions::set(DeckActions::Action::edit, [](QWidget *context, QJsonObject deck) { return DeckEditor::showEdit(context, deck); });
    DeckActions::set(DeckActions::Action::newFolder, newFolder);
    DeckActions::set(DeckActions::Action::archive, archiveDeck);

    DialogHandlerBox::install();
    HomeTabPage decks;
    // The page's callback keeps a reference to home, so the host must outlive the page.
    decks.make = [](HomeHost &home) { return new HomeMainWidget(deckHomeOf(home), [&home] { home.showTab(0); }); };
    decks.makeTablet = [](HomeHost &home, std::optional<QJsonObject> selected) {
        return new TabletDeckView(deckHomeOf(home), std::move(selected), [&home] { home.showTab(0); });
    };
    decks.refresh = [](HomeHost &home) {
        RefreshTicks::homeMain().add();
        // The tick is added in both layouts; the tablet also renews its open deck, if it has one.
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
