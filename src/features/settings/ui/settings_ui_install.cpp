/*
 * Hands the settings pages to the app as factories. install() registers the tab with the home
 * registry and the routes with the named-route table, and each factory builds a new widget or
 * route when it is called, reading its options from the request. It also ties the account
 * service's signal to openSignIn(), which works without any settings page because it starts from
 * the root navigator.
 */
#include "features/settings/ui/settings_ui_install.h"

#include "features/settings/account_service.h"
#include "features/settings/ui/legal_web_view.h"
#include "features/settings/ui/settings_bottom_sheet.h"
#include "features/settings/ui/settings_screens.h"
#include "features/settings/ui/settings_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "screens/home_registry.h"
#include "services/toast.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"

#include <QPointer>

namespace SettingsUiInstall {

namespace {

QMetaObject::Connection g_signIn;

// Sign-in takes the place of every screen, on the root navigator: the card that started the
// log out may be long gone.
void openSignIn(bool accountKept)
{
    Navigator *navigator = Navigator::root();
    if (!navigator)
        return;
    Route *login = NamedRoutes::make(QStringLiteral("login"));
    if (!login)
        return;
    // Taken before the push is started: the guarded pointer reads null if the route is gone by the
    // time the toast wants it, and the message is then skipped.
    const QPointer<Route> shown(login);
    // The predicate answers false for every route, so no page is kept beneath the login page.
    Detached::start(navigator->pushAndRemoveUntil(login, [](const Route *) { return false; }), QStringLiteral("[Account] "));
    if (accountKept && shown)
        ToastService::showError(shown->content(), CurrentTexts::of(shown->content()).settingsAccountNotDeleted(), 6000);
}

} // namespace

void install()
{
    HomeTabPage settings;
    settings.make = [](HomeHost &) { return new SettingsWidget; };
    HomeRegistry::setTab(4, std::move(settings));

    NamedRoutes::add(QStringLiteral("settings_sheet"),
                     [](const NamedRoutes::Request &request) { return settingsBottomSheetRoute(request.context); });
    // "revealTextActions" (false when absent) brings the text actions' card into view.
    NamedRoutes::add(QLatin1String(AppSettingsScreen::kRouteName), [](const NamedRoutes::Request &request) -> Route * {
        const bool reveal = request.args.value(QStringLiteral("revealTextActions"), false).toBool();
        return new PageRoute(new AppSettingsScreen(reveal), QLatin1String(AppSettingsScreen::kRouteName));
    });
    NamedRoutes::add(QStringLiteral("legal"), [](const NamedRoutes::Request &request) -> Route * {
        auto *view = new LegalWebView(request.args.value(QStringLiteral("title")).toString(),
                                      request.args.value(QStringLiteral("address")).toString());
        return new PageRoute(view, QStringLiteral("legal"));
    });

    // Dropping the stored connection first keeps a repeated install() from opening two login pages
    // for one signal. On the first call the handle is empty and disconnect() has nothing to do.
    QObject::disconnect(g_signIn);
    g_signIn = QObject::connect(&AccountService::instance(), &AccountService::signInNeeded, &AccountService::instance(), &openSignIn);
}

} // namespace SettingsUiInstall
