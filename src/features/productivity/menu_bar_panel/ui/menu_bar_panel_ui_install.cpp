#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_ui_install.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/todo/todo_provider.h"
#include "providers/locale.h"
#include "screens/home_registry.h"
#include "utils/app_state.h"

#include <QWidget>

namespace MenuBarPanelUiInstall {

void install()
{
    // The home screen answers the panel's "tasks" section while it lives; the connection goes
    // with it.
    HomeRegistry::add(HomeEvent::created, 30, QStringLiteral("MenuBarPanelBinder.todoSectionRequested"), [](HomeHost &home) {
        HomeHost *host = &home;
        QObject::connect(&MenuBarPanelBinder::instance(), &MenuBarPanelBinder::todoSectionRequested, home.homeWidget(),
                         [host](bool &shown) { shown = host->showTodosSection() || shown; });
    });
    HomeRegistry::add(HomeEvent::firstFrame, 80, QStringLiteral("menuBarAttach"), [](HomeHost &) {
        FocusProvider &focus = AppState::get<FocusProvider>();
        LocaleProvider &locale = AppState::get<LocaleProvider>();
        TodoProvider &todo = AppState::get<TodoProvider>();
        MenuBarPanelBinder::attach(focus, locale, todo);
    });
}

} // namespace MenuBarPanelUiInstall
