#pragma once

#include <QObject>

class FocusProvider;
class LocaleProvider;
class TodoProvider;

// Stands in for the binder of the menu-bar panel until the panel arrives: it remembers the
// states it was attached to.
class MenuBarPanelBinder : public QObject
{
    Q_OBJECT
public:
    static MenuBarPanelBinder &instance();

    // (Re)binds the panel to the three states when any differs from the bound ones.
    static void attach(FocusProvider &focus, LocaleProvider &locale, TodoProvider &todo);
    static int attachCount();

    // The panel's "tasks" section asks the home screen to show the todo lists. False when no
    // screen listens or none showed them.
    static bool openTodoSection();

Q_SIGNALS:
    // A listener that shows the lists sets `shown`.
    void todoSectionRequested(bool &shown);

private:
    MenuBarPanelBinder() = default;
};
