#include "shell/ui/shell_ui_install.h"

#include "platform/free_heap.h"
#include "screens/home.h"
#include "screens/home_reengagement.h"
#include "screens/home_registry.h"
#include "screens/language_selection.h"
#include "screens/login.h"
#include "services/box_sync.h"
#include "services/open_with.h"
#include "services/outbox.h"
#include "services/reengagement_notification.h"
#include "services/share_intake.h"
#include "services/test_sync.h"
#include "services/version_check.h"
#include "toolkit/named_routes.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "toolkit/save_copy_dialog.h"
#include "utils/detached.h"
#include "utils/quit_work.h"

#include <QTimer>

#include <utility>

namespace {

const QString kTag = QStringLiteral("[Home] ");

// Home's first-frame duties and the requests they start run in the loop turns right after it.
constexpr int kStartUpSettleMs = 1000;

void addRoutes()
{
    // "home" takes "initialTab" (2 when absent).
    NamedRoutes::add(QStringLiteral("home"), [](const NamedRoutes::Request &request) -> Route * {
        const int tab = request.args.value(QStringLiteral("initialTab"), 2).toInt();
        return new PageRoute(new HomeScreen(tab), QStringLiteral("home"));
    });
    NamedRoutes::add(QStringLiteral("login"), [](const NamedRoutes::Request &) -> Route * {
        return new PageRoute(new LoginScreen, QStringLiteral("login"));
    });
    NamedRoutes::add(QStringLiteral("language"), [](const NamedRoutes::Request &) -> Route * {
        return new PageRoute(new LanguageSelectionScreen, QStringLiteral("language"));
    });
}

void addHomeDuties()
{
    HomeRegistry::add(HomeEvent::firstFrame, 10, QStringLiteral("reengagementDialog"), [](HomeHost &home) {
        Detached::start(HomeReengagement::_checkAndShowReengagementDialog(home.homeWidget()), kTag);
    });
    HomeRegistry::add(HomeEvent::firstFrame, 20, QStringLiteral("openWithReady"), [](HomeHost &) { OpenWithService::notifyReady(); });
    HomeRegistry::add(HomeEvent::firstFrame, 30, QStringLiteral("shareIntakeDrain"), [](HomeHost &) { ShareIntakeService::_drain(); });
    // What a failed or killed save of an earlier run left staged, and no queue row names, goes.
    HomeRegistry::add(HomeEvent::firstFrame, 65, QStringLiteral("outboxSweepStaged"), [](HomeHost &) {
        Detached::start(OutboxService::sweepStaged(), kTag);
    });
    HomeRegistry::add(HomeEvent::firstFrame, 70, QStringLiteral("testSyncDrain"), [](HomeHost &) {
        Detached::start(TestSyncService::instance().drain(), kTag);
    });
    HomeRegistry::add(HomeEvent::firstFrame, 100, QStringLiteral("versionCheck"), [](HomeHost &home) {
        Detached::start(VersionCheckService::checkVersion(home.homeWidget()), kTag);
    });
    // Start-up ends with these duties and leaves much of what it built freed in the heap: it goes
    // back once per process, off the frame. A later home (after a sign-out) finds it long gone.
    HomeRegistry::add(HomeEvent::firstFrame, 1000, QStringLiteral("releaseStartUpHeap"), [](HomeHost &) {
        static bool released = false;
        if (!std::exchange(released, true))
            QTimer::singleShot(kStartUpSettleMs, [] { FreeHeap::release(); });
    });

    auto appOpened = [](HomeHost &) { Detached::start(Reengagement::updateLastAppOpenTime(), kTag); };
    // The write waits for the disk, so a new home shows first; it still comes before the duties
    // of home's first frame.
    HomeRegistry::add(HomeEvent::created, 20, QStringLiteral("updateLastAppOpenTime"), [](HomeHost &home) {
        PostFrame::afterNextPaint(home.homeWidget(), [] { Detached::start(Reengagement::updateLastAppOpenTime(), kTag); });
    });
    HomeRegistry::add(HomeEvent::resumed, 30, QStringLiteral("updateLastAppOpenTime"), appOpened);
    HomeRegistry::add(HomeEvent::paused, 10, QStringLiteral("scheduleReengagementNotifications"), [](HomeHost &home) {
        // Quitting counts as going to the background: the exit waits for the series.
        QuitWork::start(HomeReengagement::_scheduleReengagementNotifications(home.homeWidget()), kTag);
    });

    HomeRegistry::addSyncStep(10, QStringLiteral("BoxSyncService.syncAll"),
                              [](HomeRegistry::SyncProgress progress) { return BoxSyncService::syncAll(std::move(progress)); });
}

} // namespace

namespace ShellUiInstall {

void install()
{
    addRoutes();
    addHomeDuties();
    SaveCopyDialog::install();
}

} // namespace ShellUiInstall
