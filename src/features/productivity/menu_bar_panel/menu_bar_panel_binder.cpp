#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"

#include "utils/reset_registry.h"

#include <QObject>
#include <QPointer>

namespace {
int g_attached = 0;
FocusProvider *g_focus = nullptr;
LocaleProvider *g_locale = nullptr;
TodoProvider *g_todo = nullptr;
QPointer<QObject> g_openerOwner;
std::function<bool()> g_opener;

void registerReset()
{
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("MenuBarPanelBinder"), [] {
            g_attached = 0;
            g_focus = nullptr;
            g_locale = nullptr;
            g_todo = nullptr;
            g_openerOwner = nullptr;
            g_opener = nullptr;
        });
}
} // namespace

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

void MenuBarPanelBinder::setTodoSectionOpener(QObject *owner, std::function<bool()> opener)
{
    registerReset();
    g_openerOwner = owner;
    g_opener = std::move(opener);
}

void MenuBarPanelBinder::clearTodoSectionOpener(QObject *owner)
{
    if (g_openerOwner != owner)
        return;
    g_openerOwner = nullptr;
    g_opener = nullptr;
}

bool MenuBarPanelBinder::openTodoSection()
{
    return g_opener && g_openerOwner && g_opener();
}
