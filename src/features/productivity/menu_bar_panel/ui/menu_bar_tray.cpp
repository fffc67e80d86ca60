/*
 * Runs the tray icon, its menu and its panel from one object, which is registered as the native
 * side of the menu bar channel. Pushes from the app arrive in `handle`, go on to the panel, and
 * for the player and the texts are also kept here, from where `refresh` redraws menu and tooltip.
 * Clicks travel the other way as `onAction` calls on the same channel. The menu and panel exist
 * from construction, but the icon is made only after the first frame and a session bus connection,
 * so everything that reads `m_icon` must cope with null.
 */
#include "features/productivity/menu_bar_panel/ui/menu_bar_tray.h"

#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_window.h"
#include "platform/app_lifecycle.h"
#include "platform/session_bus.h"
#include "utils/detached.h"
#include "widgets/common/bring_forward.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QCloseEvent>
#include <QWidget>

namespace {

// Holds the tray weakly, so it never prolongs its life: once the last owner lets go, `lock()`
// gives null and `openInstalledPanel` does nothing.
std::weak_ptr<MenuBarTray> &installed()
{
    static std::weak_ptr<MenuBarTray> tray;
    return tray;
}

// Turns a close of the window into a hide while the tray shows the icon.
class CloseToTray : public QObject
{
public:
    // `trayShown` is asked at each close, not once, because the icon can appear long after the
    // filter is installed.
    explicit CloseToTray(std::function<bool()> trayShown)
        : m_trayShown(std::move(trayShown))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Close || !window || !m_trayShown() || QCoreApplication::closingDown())
            return false;
        // The order of effects matters: `ignore()` refuses the close, `hide()` takes the window
        // off the screen, and returning true keeps the event from the window's own close handling.
        event->ignore();
        window->hide();
        return true;
    }

private:
    std::function<bool()> m_trayShown;
};

const QString kIcon = QStringLiteral(":/assets/logos/logo.svg");
constexpr int kTitleWidth = 320;

QAction *addAction(QMenu &menu, const char *name)
{
    QAction *action = menu.addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A menu entry reads '&' as a shortcut mark; a file name's own '&' must show as itself.
QString plain(QString text)
{
    // For example, "R&B.mp3" becomes "R&&B.mp3", which the menu draws as "R&B.mp3". Apply it once,
    // to menu texts only; a tooltip would show both characters.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

std::shared_ptr<MenuBarTray> MenuBarTray::install(WindowFinder window)
{
    auto tray = std::make_shared<MenuBarTray>(std::move(window));
    // Registered before any icon exists, so early pushes are not lost: they fill `m_audio` and
    // `m_labels`, and `icon()` draws from those when it is first called.
    MethodChannel::registerNativeSide(MenuBarService::kChannel, tray);
    installed() = tray;
    // Making the icon asks the session bus whether a tray is there, and waits for its answer:
    // that comes after the first frame, once a worker has connected.
    AppLifecycle::instance().afterFirstFrame(nullptr, [weak = std::weak_ptr<MenuBarTray>(tray)] {
        Detached::start(showOnceConnected(weak), QStringLiteral("[MenuBar] "));
    });
    return tray;
}

// Takes the weak pointer by value, so the coroutine keeps its own copy across the wait without
// owning the tray. If the tray goes away meanwhile, `lock()` fails and nothing is shown.
QCoro::Task<> MenuBarTray::showOnceConnected(std::weak_ptr<MenuBarTray> weak)
{
    co_await SessionBus::connection();
    if (const std::shared_ptr<MenuBarTray> tray = weak.lock()) {
        tray->m_connected = true;
        tray->showWhenTrayExists();
    }
}

void MenuBarTray::showWhenTrayExists()
{
    // `m_connected` must be tested first: `icon()` creates the icon on first use, and the short
    // circuit keeps that from happening before the bus is connected. Once the icon is visible,
    // further calls change nothing.
    if (m_connected && !icon().isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon->show();
        // The window's close leaves the app in the tray; Quit ends it.
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

bool MenuBarTray::trayShown() const
{
    // Reads `m_icon` directly, since `icon()` would create it. Until the icon is shown this is
    // false, and closing a window really closes it.
    return m_icon && m_icon->isVisible();
}

void MenuBarTray::keepInTrayOnClose(QWidget *window)
{
    if (!window)
        return;
    // One filter serves every window passed in; it is made on the first call and stays owned by
    // the tray.
    if (!m_closeFilter)
        m_closeFilter = std::make_unique<CloseToTray>([this] { return trayShown(); });
    window->installEventFilter(m_closeFilter.get());
}

void MenuBarTray::openPanel()
{
    m_panel->openBeside(m_icon && m_icon->isVisible() ? m_icon->geometry() : QRect());
}

void MenuBarTray::togglePanel()
{
    m_panel->toggleBeside(m_icon && m_icon->isVisible() ? m_icon->geometry() : QRect());
}

void MenuBarTray::openInstalledPanel()
{
    if (const std::shared_ptr<MenuBarTray> tray = installed().lock())
        tray->openPanel();
}

QSystemTrayIcon &MenuBarTray::icon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        QIcon logo(kIcon);
        m_icon->setIcon(logo.isNull() ? QApplication::windowIcon() : logo);
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_menu.get(), [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::Trigger)
                togglePanel();
            else if (why == QSystemTrayIcon::DoubleClick)
                openWindow();
        });
        m_icon->setContextMenu(m_menu.get());
        // The constructor's `refresh` ran without an icon and skipped the tooltip, so it is set
        // here, after `m_icon` has been assigned.
        refresh();
    }
    return *m_icon;
}

MenuBarTray::MenuBarTray(WindowFinder window)
    : m_window(std::move(window))
    , m_menu(std::make_unique<QMenu>())
    , m_panel(std::make_unique<MenuBarPanel>([](const QVariantMap &action, std::function<void(const QVariant &)> answered) {
        // The lambda captures nothing, so a reply still on its way does not depend on the tray
        // object.
        Detached::start(answer(action, std::move(answered)), QStringLiteral("[MenuBar] "));
    }))
{
    m_panel->setWindowOpener([this] { openWindow(); });
    m_title = addAction(*m_menu, "menuBarTitle");
    m_title->setEnabled(false);
    m_toggle = addAction(*m_menu, "menuBarToggle");
    m_previous = addAction(*m_menu, "menuBarPrevious");
    m_next = addAction(*m_menu, "menuBarNext");
    m_close = addAction(*m_menu, "menuBarClose");
    m_audioEnd = m_menu->addSeparator();
    m_open = addAction(*m_menu, "menuBarOpen");
    m_quit = addAction(*m_menu, "menuBarQuit");
    QObject::connect(m_quit, &QAction::triggered, qApp, &QApplication::quit);

    QObject::connect(m_toggle, &QAction::triggered, m_menu.get(), [this] { act(QStringLiteral("audioToggle")); });
    QObject::connect(m_previous, &QAction::triggered, m_menu.get(), [this] { act(QStringLiteral("audioPrevious")); });
    QObject::connect(m_next, &QAction::triggered, m_menu.get(), [this] { act(QStringLiteral("audioNext")); });
    QObject::connect(m_close, &QAction::triggered, m_menu.get(), [this] { act(QStringLiteral("audioClose")); });
    QObject::connect(m_open, &QAction::triggered, m_menu.get(), [this] {
        openWindow();
        act(QStringLiteral("openApp"));
    });
    // Must come after all the actions are made, because `refresh` dereferences each of them.
    refresh();
}

MenuBarTray::~MenuBarTray()
{
    if (m_icon)
        m_icon->hide();
}

// Both parameters are taken by value because the coroutine suspends while the app answers, and
// references to the caller's objects could dangle by then.
QCoro::Task<> MenuBarTray::answer(QVariantMap action, std::function<void(const QVariant &)> answered)
{
    const QVariant reply = co_await MethodChannel::named(MenuBarService::kChannel).callApp(QStringLiteral("onAction"), action);
    if (answered)
        answered(reply);
}

QCoro::Task<QVariant> MenuBarTray::handle(const QString &method, const QVariant &arguments)
{
    // A method that only the panel draws must be named both here and in the last branch below;
    // otherwise it is either not passed on or ends in `notImplemented`.
    if (method == QLatin1String("setTimers") || method == QLatin1String("setTasks") || method == QLatin1String("setReminders")
        || method == QLatin1String("setSession") || method == QLatin1String("setAudio") || method == QLatin1String("setLabels")
        || method == QLatin1String("clear"))
        m_panel->take(method, arguments);
    if (method == QLatin1String("setAudio")) {
        m_audio = arguments.toMap();
        refresh();
        // A tray that started after the app shows the icon from the next change on.
        showWhenTrayExists();
    } else if (method == QLatin1String("setLabels")) {
        m_labels = arguments.toMap();
        refresh();
    } else if (method == QLatin1String("clear")) {
        // The texts stay: the app does not send them again after a sign-out.
        m_audio.clear();
        refresh();
    } else if (method != QLatin1String("setTimers") && method != QLatin1String("setTasks")
               && method != QLatin1String("setReminders") && method != QLatin1String("setSession")) {
        throw notImplemented(method);
    }
    co_return QVariant();
}

QString MenuBarTray::text(const QString &key, const QString &fallback) const
{
    // An empty label counts as a missing one, so before the first `setLabels` the key "pause"
    // gives the fallback "Pause".
    const QString value = m_labels.value(key).toString();
    return value.isEmpty() ? fallback : value;
}

// Rebuilds all entries from `m_audio` and `m_labels`, so it can be called after any change to
// either. Missing keys read as false or empty: after `clear` the player's entries and their
// separator are hidden, while the open and quit entries remain.
void MenuBarTray::refresh()
{
    const bool visible = m_audio.value(QStringLiteral("visible")).toBool();
    const QString title = m_audio.value(QStringLiteral("title")).toString();
    const bool playing = m_audio.value(QStringLiteral("playing")).toBool();
    for (QAction *action : {m_title, m_toggle, m_previous, m_next, m_close, m_audioEnd})
        action->setVisible(visible);

    // Shortened before `plain` doubles the '&', so the width is measured on the text as drawn and
    // a doubled mark cannot be cut in half.
    const QString shown = QFontMetrics(m_menu->font()).elidedText(title, Qt::ElideMiddle, kTitleWidth);
    m_title->setText(plain(shown));
    m_toggle->setText(plain(playing ? text(QStringLiteral("pause"), QStringLiteral("Pause"))
                                    : text(QStringLiteral("play"), QStringLiteral("Play"))));
    m_previous->setText(plain(text(QStringLiteral("previous"), QStringLiteral("Previous"))));
    m_previous->setEnabled(m_audio.value(QStringLiteral("hasPrevious")).toBool());
    m_next->setText(plain(text(QStringLiteral("next"), QStringLiteral("Next"))));
    m_next->setEnabled(m_audio.value(QStringLiteral("hasNext")).toBool());
    m_close->setText(plain(text(QStringLiteral("close"), QStringLiteral("Close"))));
    m_open->setText(plain(text(QStringLiteral("openApp"), QStringLiteral("Open Tavora"))));
    m_quit->setText(plain(text(QStringLiteral("quit"), QStringLiteral("Quit Tavora"))));

    const bool rtl = m_labels.value(QStringLiteral("rtl")).toBool();
    m_menu->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (!m_icon)
        return;
    const QString app = QApplication::applicationDisplayName();
    // Uses the full title, neither shortened nor escaped; with no visible player or an empty
    // title, only the application's name is shown.
    m_icon->setToolTip(visible && !title.isEmpty() ? title + QStringLiteral(" — ") + app : app);
}

void MenuBarTray::act(const QString &action) const
{
    Detached::start(MethodChannel::named(MenuBarService::kChannel)
                        .callApp(QStringLiteral("onAction"), QVariantMap{{QStringLiteral("action"), action}}),
                    QStringLiteral("[MenuBar] "));
}

void MenuBarTray::openWindow() const
{
    // The finder is asked on every call, so no window pointer is kept here that could outlive its
    // window.
    bringForward(m_window ? m_window() : nullptr);
}
