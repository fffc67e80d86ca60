#pragma once

#include "platform/method_channel.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class MenuBarPanel;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The Linux side of the menu-bar panel: a tray icon whose click opens the panel beside it and
// whose menu shows what the app sends of the audio player (title, play or pause, previous,
// next, close), a way back to the window and Quit. The chosen action goes back to the app in
// process, as the panel's own would; nothing outside the process can send one.
class MenuBarTray : public NativeSide
{
public:
    using WindowFinder = std::function<QWidget *()>;

    // Serves the channel from now on. The icon comes after the first frame, once the session
    // bus is connected, and shows only on a desktop with a tray; without one the pushes are
    // still taken, so the app's sends do not fail on every change.
    static std::shared_ptr<MenuBarTray> install(WindowFinder window);

    explicit MenuBarTray(WindowFinder window);
    ~MenuBarTray() override;

    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override;

    // Made on first ask.
    QSystemTrayIcon &icon();
    QMenu &menu() const { return *m_menu; }
    MenuBarPanel &panel() const { return *m_panel; }
    // Opens the panel beside the icon, or in a screen corner without a tray.
    void openPanel();
    void togglePanel();
    // The installed tray's openPanel (what `tavora --panel` asks); nothing without one.
    static void openInstalledPanel();

    // While a tray shows the icon, closing `window` hides it there instead of quitting.
    void keepInTrayOnClose(QWidget *window);
    bool trayShown() const;

private:
    static QCoro::Task<> showOnceConnected(std::weak_ptr<MenuBarTray> weak);
    static QCoro::Task<> answer(QVariantMap action, std::function<void(const QVariant &)> answered);
    void showWhenTrayExists();
    void refresh();
    QString text(const QString &key, const QString &fallback) const;
    void act(const QString &action) const;
    void openWindow() const;

    WindowFinder m_window;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<MenuBarPanel> m_panel;
    std::unique_ptr<QObject> m_closeFilter;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    bool m_connected = false;
    QVariantMap m_audio;
    QVariantMap m_labels;
    QAction *m_title = nullptr;
    QAction *m_toggle = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_close = nullptr;
    QAction *m_audioEnd = nullptr;
    QAction *m_open = nullptr;
    QAction *m_quit = nullptr;
};
