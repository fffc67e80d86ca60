#include "features/productivity/menu_bar_panel/menu_bar_panel_install.h"

#include "features/cloud_files/audio_player.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/reminders/mac_reminder_store.h"
#include "features/productivity/reminders/mac_reminders_service.h"
#include "providers/locale.h"
#include "services/account_data.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

namespace MenuBarPanelInstall {

void install()
{
    AppState::whenMade<LocaleProvider>([](LocaleProvider &locale) { MenuBarService::bindLocale(locale); });
    AppState::whenMade<AudioPlayerProvider>([](AudioPlayerProvider &audio) { MenuBarService::bindAudio(audio); });
    // The binder tells the panel the account is gone before the panel is cleared.
    WipeSteps::add(WipeStage::afterStateObjects, 80, QStringLiteral("MenuBarPanelBinder.onLogout"), []() -> QCoro::Task<> {
        MenuBarPanelBinder::onLogout();
        co_return;
    });
    WipeSteps::add(WipeStage::afterStateObjects, 90, QStringLiteral("MenuBarService.clear"), [] { return MenuBarService::clear(); });
    // After the focus alerts; no reminder of the old account fires.
    WipeSteps::add(WipeStage::notifications, 30, QStringLiteral("MacReminderStore.resetForLogout"), []() -> QCoro::Task<> {
        MacReminderStore::instance().resetForLogout();
        co_return;
    });
    WipeSteps::add(WipeStage::notifications, 40, QStringLiteral("MacRemindersService.cancelAll"),
                   [] { return MacRemindersService::cancelAll(); });
    // The stored list itself is in the todo room's account keys.
    AccountData::addKeys({MacReminderStore::kUnreadableKey});
}

} // namespace MenuBarPanelInstall
