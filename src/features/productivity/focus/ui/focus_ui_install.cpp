#include "features/productivity/focus/ui/focus_ui_install.h"

#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_top_bar_timer.h"
#include "screens/home_registry.h"
#include "toolkit/named_routes.h"

namespace FocusUiInstall {

void install()
{
    HomeRegistry::setTopBarTimer([] { return new FocusTopBarTimer; });
    // The menu-bar panel opens the focus screen by this name, without a timer.
    NamedRoutes::add(QStringLiteral("/menu-bar/focus"), [](const NamedRoutes::Request &) { return FocusScreen::route(); });
}

} // namespace FocusUiInstall
