#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_ui_install.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/todo/todo_provider.h"
#include "providers/locale.h"
#include "screens/home_registry.h"
#include "utils/app_state.h"

#include <QPointer>

namespace MenuBarPanelUiInstall {

void install()
{
    HomeRegistry::add(HomeEvent::created, 30, QStringLiteral("MenuBarPanelBinder.setTodoSectionOpener"), [](HomeHost &home) {
        QWidget *screen = home.homeWidget();
        QPointer<QWidget> alive(screen);
        HomeHost *host = &home;
        MenuBarPanelBinder::setTodoSectionOpener(screen, [alive, host] { return alive && host->showTodosSection(); });
    });
    // Only while the slot is still this screen's.
    HomeRegistry::add(HomeEvent::closing, 30, QStringLiteral("MenuBarPanelBinder.clearTodoSectionOpener"),
                      [](HomeHost &home) { MenuBarPanelBinder::clearTodoSectionOpener(home.homeWidget()); });
    HomeRegistry::add(HomeEvent::firstFrame, 80, QStringLiteral("menuBarAttach"), [](HomeHost &) {
        FocusProvider &focus = AppState::get<FocusProvider>();
        LocaleProvider &locale = AppState::get<LocaleProvider>();
        TodoProvider &todo = AppState::get<TodoProvider>();
        MenuBarPanelBinder::attach(focus, locale, todo);
    });
}

} // namespace MenuBarPanelUiInstall
