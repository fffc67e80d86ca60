#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class FocusProvider;
class LocaleProvider;
class TodoProvider;

// Connects the app's state to the tray panel: it pushes the panel's tasks, reminders and
// signed-in state, and carries out every panel action but the audio and simple timer ones.
// One per process. The panel's actions arrive only from the in-process panel, through
// MenuBarService; nothing else can send them.
class MenuBarPanelBinder : public QObject
{
    Q_OBJECT
public:
    // How long the panel offers an undo; an undo asked later is refused, so it cannot overwrite
    // what changed since.
    static constexpr qint64 kUndoOfferMs = 4000;
    // A panel opened again within this time starts no new sync.
    static constexpr qint64 kPanelSyncGapMs = 30000;
    static constexpr int kMaxTasks = 50;

    static MenuBarPanelBinder &instance();

    // Binds the three states and pushes everything. Attaching the same three again only
    // pushes and reloads.
    static void attach(FocusProvider &focus, LocaleProvider &locale, TodoProvider &todo);
    // Forgets the account's panel state and tells the panel nobody is signed in.
    static void onLogout();
    static bool attached();
    static int generation();

    // The panel's action handler, as MenuBarService calls it.
    static QCoro::Task<QVariant> handleAction(QString action, QVariantMap arguments);

    // The panel's "tasks" section asks the home screen to show the todo lists. False when no
    // screen listens or none showed them.
    static bool openTodoSection();

    // Seams: the clock (epoch ms), the session token ("" signed out), and what opens a
    // section's page ("timers" or "tasks") and brings the window forward (the screens' side).
    static void setClock(std::function<qint64()> clock);
    static void setTokenSource(std::function<QString()> token);
    static void setSectionOpener(std::function<void(const QString &section)> opener);

Q_SIGNALS:
    // A listener that shows the lists sets `shown`.
    void todoSectionRequested(bool &shown);

private:
    MenuBarPanelBinder() = default;
};
