#include "features/decks/ui/decks_ui_install.h"

#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/home_main_widget.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/decks/ui/tablet_deck_view.h"
#include "screens/home_registry.h"
#include "utils/refresh_ticks.h"

namespace DecksUiInstall {

void install()
{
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
