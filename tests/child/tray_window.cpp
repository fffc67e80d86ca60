// A window with the app's tray icon on a real X display, set up as the app's start sets them:
// the window is closed as a window manager closes it and, while the icon sits in a tray, the
// tray menu's Open is taken. Prints one line per step for the test that reads them:
//   tray <0|1> <icon width>     whether the icon shows, and how wide the tray made it
//   closed <visible>             the window after its close, the app still running
//   opened <visible>             the window after the tray's Open
//   quit                         the app ended (the close quit it)
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_tray.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void after(int ms, std::function<void()> step)
{
    QTimer::singleShot(ms, qApp, std::move(step));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int waitMs = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 5000;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavora"));
    window.resize(320, 240);
    window.show();
    const std::shared_ptr<MenuBarTray> tray = MenuBarTray::install([&window]() -> QWidget * { return &window; });
    tray->keepInTrayOnClose(&window);

    QElapsedTimer waited;
    waited.start();
    std::function<void()> close;
    std::function<void()> waitForTray = [&] {
        if (!tray->trayShown() && waited.elapsed() < waitMs) {
            after(50, waitForTray);
            return;
        }
        // The tray sizes the icon once it has taken it in.
        after(tray->trayShown() ? 500 : 0, close);
    };
    close = [&] {
        say(QStringLiteral("tray %1 %2").arg(tray->trayShown() ? 1 : 0).arg(tray->trayShown() ? tray->icon().geometry().width() : 0));
        // As a window manager's close button does: through the window system.
        window.windowHandle()->close();
        after(300, [&] {
            say(QStringLiteral("closed %1").arg(window.isVisible() ? 1 : 0));
            QAction *open = tray->menu().findChild<QAction *>(QStringLiteral("menuBarOpen"));
            open->trigger();
            after(300, [&] {
                say(QStringLiteral("opened %1").arg(window.isVisible() ? 1 : 0));
                QApplication::exit(0);
            });
        });
    };
    after(0, waitForTray);
    const int code = app.exec();
    // As the app's end does: the icon goes while the application still stands.
    MethodChannel::unregisterNativeSide(MenuBarService::kChannel);
    if (!window.isVisible() || code != 0)
        say(QStringLiteral("quit"));
    return code;
}
