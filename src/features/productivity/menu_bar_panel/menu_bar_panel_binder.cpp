#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"

#include "utils/reset_registry.h"

namespace {
int g_attached = 0;
FocusProvider *g_focus = nullptr;
LocaleProvider *g_locale = nullptr;
TodoProvider *g_todo = nullptr;

void registerReset()
{
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("MenuBarPanelBinder"), [] {
            g_attached = 0;
            g_focus = nullptr;
            g_locale = nullptr;
            g_todo = nullptr;
        });
}
} // namespace

MenuBarPanelBinder &MenuBarPanelBinder::instance()
{
    static MenuBarPanelBinder binder;
    return binder;
}

void MenuBarPanelBinder::attach(FocusProvider &focus, LocaleProvider &locale, TodoProvider &todo)
{
    registerReset();
    if (g_focus == &focus && g_locale == &locale && g_todo == &todo)
        return;
    g_focus = &focus;
    g_locale = &locale;
    g_todo = &todo;
    ++g_attached;
}

int MenuBarPanelBinder::attachCount()
{
    return g_attached;
}

bool MenuBarPanelBinder::openTodoSection()
{
    bool shown = false;
    Q_EMIT instance().todoSectionRequested(shown);
    return shown;
}
