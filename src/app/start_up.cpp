#include "app/start_up.h"

#include "app/error_hooks.h"
#include "app/rooms.h"
#include "app/tavora_app.h"
#include "app/tavora_application.h"
#include "features/cloud_files/background_audio.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/notification_native.h"
#include "services/open_with.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"
#include "utils/quit_work.h"

#include <memory>

namespace {

constexpr int kQuitWaitMs = 3000;

QCoro::Task<> startApp(std::unique_ptr<TavoraApp> *window)
{
    try {
        IdleGate::install();
        co_await BackgroundAudio::init();
        OpenWithService::init();
        NotificationNativeSide::install();
        const StartValues values = co_await StartUp::readStartValues();
        Rooms::installAll(values);
        *window = std::make_unique<TavoraApp>();
        (*window)->show();
    } catch (...) {
        Diag::line(QStringLiteral("[App] start-up failed: ") + Detached::describe(std::current_exception()));
        QCoreApplication::exit(1);
    }
}

} // namespace

namespace StartUp {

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
    TavoraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavora"));

    std::unique_ptr<TavoraApp> window;
    Detached::start(startApp(&window), QStringLiteral("[App] "));
    const int code = app.exec();
    // What quitting planned (the reminders of the series) gets a bounded time to finish.
    QuitWork::finish(kQuitWaitMs);
    // The state objects own timers and sockets: they go while the application still exists.
    window.reset();
    AppState::reset();
    // Its timer goes while the application still exists.
    MethodChannel::unregisterNativeSide(NotificationNativeSide::kChannel);
    return code;
}

} // namespace StartUp
