#pragma once

#include <functional>

class FocusProvider;
class QObject;
class LocaleProvider;
class TodoProvider;

// Stands in for the binder of the menu-bar panel until the panel arrives: it remembers the
// states it was attached to.
class MenuBarPanelBinder
{
public:
    // (Re)binds the panel to the three states when any differs from the bound ones.
    static void attach(FocusProvider &focus, LocaleProvider &locale, TodoProvider &todo);
    static int attachCount();

    // The panel's "tasks" section asks the home screen to show the todo lists through this
    // slot; the screen that filled it clears it.
    static void setTodoSectionOpener(QObject *owner, std::function<bool()> opener);
    static void clearTodoSectionOpener(QObject *owner);
    // False when nobody is registered or the opener declined.
    static bool openTodoSection();
};
