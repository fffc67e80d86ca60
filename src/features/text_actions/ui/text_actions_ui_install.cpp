#include "features/text_actions/ui/text_actions_ui_install.h"

#include "features/text_actions/text_actions.h"
#include "screens/home_registry.h"

namespace TextActionsUiInstall {

void install()
{
    HomeRegistry::add(HomeEvent::firstFrame, 90, QStringLiteral("textActionsOpenPending"),
                      [](HomeHost &) { TextActionsService::_openPending(); });
}

} // namespace TextActionsUiInstall
