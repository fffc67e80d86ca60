#include "app/start_up.h"

#include "app/desktop_hand_over.h"
#include "app/error_hooks.h"
#include "app/rooms.h"
#include "app/tavora_app.h"
#include "app/tavora_application.h"
#include "config/app_fonts.h"
#include "features/cloud_files/background_audio.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/text_actions/text_action_launch.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_tray.h"
#include "l10n/local_digits.h"
#include "platform/app_lifecycle.h"
#include "platform/calendar_native.h"
#include "platform/directories.h"
#include "platform/font_config.h"
#include "platform/open_with_native.h"
#include "platform/session_bus.h"
#include "platform/single_instance.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/focus_alerts_native.h"
#include "services/notification_native.h"
#include "services/reminders_native.h"
#include "services/open_with.h"
#include "toolkit/icons.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"
#include "utils/quit_work.h"

#include <QFontDatabase>
#include <QThreadPool>
#include <QCoroTask>

#include <cstdio>

#include <memory>

namespace {

constexpr int kQuitWaitMs = 3000;

QCoro::Task<> startApp(std::unique_ptr<TavoraApp> *window, SingleInstance *instance, SingleInstance::Request own)
{
    try {
        IdleGate::install();
        OpenWithNative::install();
        CalendarNative::install();
        OpenWithService::init();
        const std::shared_ptr<NotificationNativeSide> notifications = NotificationNativeSide::install();
        FocusAlertsNativeSide::install(notifications->sharedScheduler());
        RemindersNativeSide::install(notifications->sharedScheduler());
        const StartValues values = co_await StartUp::readStartValues();
        const AppLifecycle::FrameDue due;
        // The media controls go on the session bus, which the first frame does not wait for;
        // a player made before then is linked to them once they are up.
        AppLifecycle::instance().afterFirstFrame(nullptr, [] { Detached::start(BackgroundAudio::init(), QStringLiteral("[AudioPlayer] ")); });
        Rooms::installAll(values);
        // Before the window, which sends the panel its texts once its first frame is out.
        const std::shared_ptr<MenuBarTray> tray = MenuBarTray::install([window]() -> QWidget * { return window->get(); });
        *window = std::make_unique<TavoraApp>();
        // With a tray, closing the window leaves the app in the tray.
        tray->keepInTrayOnClose(window->get());
        (*window)->show();
        // This launch's own files take the road a later launch's take.
        DesktopHandOver::deliver(SingleInstance::decode(SingleInstance::encode(own)).value_or(SingleInstance::Request()),
                                 window->get());
        QObject::connect(instance, &SingleInstance::received, window->get(),
                         [w = window->get()](const SingleInstance::Request &request) { DesktopHandOver::deliver(request, w); });
    } catch (...) {
        Diag::line(QStringLiteral("[App] start-up failed: ") + Detached::describe(std::current_exception()));
        QCoreApplication::exit(1);
    }
}

} // namespace

namespace StartUp {

void prepareInBackground()
{
    // Side by side, on the global pool, which is waited for when the application object goes.
    QThreadPool::globalInstance()->start([] {
        FontConfig::waitLoaded();
        QFontDatabase::families();
    });
    // The top bar writes its first number in the language's digits: the first question to the
    // numbering data loads it, which is better done here than in that first paint.
    QThreadPool::globalInstance()->start([] { localDigits(QStringLiteral("0"), QStringLiteral("en")); });
    // The accessibility bridge connects on the UI thread at the first text set, and waits for this.
    SessionBus::warmUp();
    // The icons the last start's first frame drew, drawn again on the pool while the window is built.
    Icons::prepareLastStart(Directories::cache() + QStringLiteral("/start-icons"));
}

QCoro::Task<StartValues> readStartValues()
{
    StartValues values;
    values.languageCode = co_await LocaleProvider::getInitialLocale();
    values.themeName = co_await ThemeProvider::getInitialTheme();
    values.fontChoice = co_await FontProvider::getInitialChoice();
    co_return values;
}

int run(int argc, char *argv[])
{
#ifdef TAVORA_RELEASE
    // The release app writes no diagnostic line anywhere, Qt's own messages included.
    Diag::setEnabled(false);
#endif
    ErrorHooks::install();
    FontConfig::loadInBackground(AppFonts::startFolders());
    TavoraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavora"));
    prepareInBackground();

    // One app per user: a later launch hands its files to the running one and ends.
    SingleInstance::Request own = SingleInstance::parseArguments(app.arguments().mid(1));
    if (own.kind == SingleInstance::Kind::textAction) {
        // Its text is read and checked here; a request the app would refuse ends the launch.
        const TextActionLaunch::Outcome prepared =
            QCoro::waitFor(TextActionLaunch::prepare(own, TextActionLaunch::systemSources()));
        if (prepared.exitCode != 0) {
            std::fputs(qPrintable(prepared.message + QLatin1Char('\n')), stderr);
            QThreadPool::globalInstance()->waitForDone();
            return prepared.exitCode;
        }
    }
    SingleInstance instance;
    const SingleInstance::Launch launch = instance.launch(own);
    if (launch == SingleInstance::Launch::handedOver || launch == SingleInstance::Launch::failed) {
        // The warm-up may still be reading fonts; it must end before the application does.
        QThreadPool::globalInstance()->waitForDone();
        // A request the running app did not confirm is a failed launch, whatever was sent.
        return launch == SingleInstance::Launch::handedOver ? 0 : 1;
    }

    std::unique_ptr<TavoraApp> window;
    Detached::start(startApp(&window, &instance, own), QStringLiteral("[App] "));
    const int code = app.exec();
    // What quitting planned (the reminders of the series) gets a bounded time to finish.
    QuitWork::finish(kQuitWaitMs);
    // The state objects own timers and sockets: they go while the application still exists.
    window.reset();
    AppState::reset();
    // Its timer goes while the application still exists.
    MethodChannel::unregisterNativeSide(NotificationNativeSide::kChannel);
    MethodChannel::unregisterNativeSide(FocusAlertsNativeSide::kChannel);
    MethodChannel::unregisterNativeSide(RemindersNativeSide::kChannel);
    // So do the tray icon and its menu.
    MethodChannel::unregisterNativeSide(MenuBarService::kChannel);
    return code;
}

} // namespace StartUp
