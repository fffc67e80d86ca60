#include "features/productivity/focus/ui/focus_ui_install.h"

#include "features/productivity/focus/focus_label_picking.h"
#include "features/productivity/focus/ui/focus_label_picker.h"
#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_top_bar_timer.h"
#include "features/productivity/focus/ui/focus_week_card.h"
#include "screens/home_registry.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"

namespace FocusUiInstall {

void install()
{
    HomeRegistry::setTopBarTimer([] { return new FocusTopBarTimer; });
    // The menu-bar panel opens the focus screen by this name, without a timer.
    NamedRoutes::add(QStringLiteral("/menu-bar/focus"), [](const NamedRoutes::Request &) { return FocusScreen::route(); });
    // This week's focus card in another room's page; `onOpen` is its tap, else the reports.
    NamedModules::add(QStringLiteral("focusWeekCard"), [](const NamedModules::Request &request) -> QWidget * {
        return new FocusWeekCard(request.onOpen, request.host);
    });
    FocusLabelPicking::set(&showFocusLabelPicker);
}

} // namespace FocusUiInstall
