#include "features/settings/ui/settings_ui_install.h"

#include "features/settings/ui/legal_web_view.h"
#include "features/settings/ui/settings_bottom_sheet.h"
#include "features/settings/ui/settings_widget.h"
#include "screens/home_registry.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"

namespace SettingsUiInstall {

void install()
{
    HomeTabPage settings;
    settings.make = [](HomeHost &) { return new SettingsWidget; };
    HomeRegistry::setTab(4, std::move(settings));

    NamedRoutes::add(QStringLiteral("settings_sheet"),
                     [](const NamedRoutes::Request &request) { return settingsBottomSheetRoute(request.context); });
    NamedRoutes::add(QStringLiteral("legal"), [](const NamedRoutes::Request &request) -> Route * {
        auto *view = new LegalWebView(request.args.value(QStringLiteral("title")).toString(),
                                      request.args.value(QStringLiteral("address")).toString());
        return new PageRoute(view, QStringLiteral("legal"));
    });
}

} // namespace SettingsUiInstall
