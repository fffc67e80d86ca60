#include "features/productivity/menu_bar_panel/menu_bar_panel_install.h"

#include "features/cloud_files/audio_player.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "providers/locale.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

namespace MenuBarPanelInstall {

void install()
{
    AppState::whenMade<LocaleProvider>([](LocaleProvider &locale) { MenuBarService::bindLocale(locale); });
    AppState::whenMade<AudioPlayerProvider>([](AudioPlayerProvider &audio) { MenuBarService::bindAudio(audio); });
    // After the binder has told the panel the account is gone (a lower rank).
    WipeSteps::add(WipeStage::afterStateObjects, 90, QStringLiteral("MenuBarService.clear"), [] { return MenuBarService::clear(); });
}

} // namespace MenuBarPanelInstall
