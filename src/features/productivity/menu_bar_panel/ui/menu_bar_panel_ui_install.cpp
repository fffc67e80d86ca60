#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_ui_install.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/todo/todo_provider.h"
#include "providers/locale.h"
#include "screens/home_registry.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "widgets/common/bring_forward.h"

#include <QWidget>

namespace {

const QString kFocusRoute = QStringLiteral("/menu-bar/focus");
const QString kTasksRoute = QStringLiteral("/menu-bar/tasks");

} // namespace

namespace MenuBarPanelUiInstall {

void openSection(const QString &section)
{
    Navigator *navigator = Navigator::root();
    // Without a root navigator there is no window to raise and no page to push, so the request is
    // dropped.
    if (!navigator)
        return;
    // Raised before the section is looked at, so a page already on top, or a section without a
    // page, still brings the window up.
    bringForward(navigator->window());
    const Route *top = navigator->current();
    const QString topName = top ? top->name() : QString();
    if (section == QLatin1String("timers")) {
        const FocusProvider *focus = AppState::find<FocusProvider>();
        // The focus screen can be open under another route name, so its own flag is asked as well
        // as the name on top.
        if ((focus && focus->focusScreenVisible()) || topName == kFocusRoute)
            return;
        NamedRoutes::open(nullptr, kFocusRoute, {}, QStringLiteral("[MenuBarPanel] "));
    } else if (section == QLatin1String("tasks") && topName != kTasksRoute) {
        NamedRoutes::open(nullptr, kTasksRoute, {}, QStringLiteral("[MenuBarPanel] "));
    }
}

void install()
{
    MenuBarPanelBinder::setSectionOpener(openSection);
    // The home screen answers the panel's "tasks" section while it lives; the connection goes
    // with it.
    HomeRegistry::add(HomeEvent::created, 30, QStringLiteral("MenuBarPanelBinder.todoSectionRequested"), [](HomeHost &home) {
        HomeHost *host = &home;
        QObject::connect(&MenuBarPanelBinder::instance(), &MenuBarPanelBinder::todoSectionRequested, home.homeWidget(),
                         [host](bool &shown) {
                             // The call stands left of ||, so it is made even when another
                             // listener has already set `shown`, and that listener's true is kept.
                             shown = host->showTodosSection() || shown;
                             if (shown)
                                 bringForward(host->homeWidget()->window());
                         });
    });
    HomeRegistry::add(HomeEvent::firstFrame, 80, QStringLiteral("menuBarAttach"), [](HomeHost &) {
        FocusProvider &focus = AppState::get<FocusProvider>();
        LocaleProvider &locale = AppState::get<LocaleProvider>();
        TodoProvider &todo = AppState::get<TodoProvider>();
        MenuBarPanelBinder::attach(focus, locale, todo);
    });
}

} // namespace MenuBarPanelUiInstall
