#include "features/productivity/focus/ui/focus_ui_install.h"

#include "features/productivity/focus/ui/focus_top_bar_timer.h"
#include "screens/home_registry.h"

namespace FocusUiInstall {

void install()
{
    HomeRegistry::setTopBarTimer([] { return new FocusTopBarTimer; });
}

} // namespace FocusUiInstall
