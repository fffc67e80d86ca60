#include "features/productivity/reports/ui/reports_ui_install.h"

#include "features/productivity/reports/ui/reports_screen.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"

namespace ReportsUiInstall {

void install()
{
    NamedRoutes::add(QStringLiteral("reports"), [](const NamedRoutes::Request &) -> Route * {
        return ReportsScreen::route();
    });
    // The reports in place of another room's content: `onClose` is its back control,
    // "bottomPadding" the room kept under it.
    NamedModules::add(QStringLiteral("reportsView"), [](const NamedModules::Request &request) -> QWidget * {
        return new ReportsView(request.onClose, request.args.value(QStringLiteral("bottomPadding"), 32).toInt(), request.host);
    });
}

} // namespace ReportsUiInstall
