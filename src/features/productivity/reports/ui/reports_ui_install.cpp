#include "features/productivity/reports/ui/reports_ui_install.h"

#include "features/productivity/reports/ui/reports_screen.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"

namespace ReportsUiInstall {

void install()
{
    NamedRoutes::add(QStringLiteral("reports"), [](const NamedRoutes::Request &) -> Route * {
        return ReportsScreen::route();
    });
}

} // namespace ReportsUiInstall
