#include "shell/shell_install.h"

#include "providers/connection.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/account_data.h"
#include "services/notification.h"
#include "services/open_with.h"
#include "services/outbox.h"
#include "services/reengagement_notification.h"
#include "services/rest_deadlines.h"
#include "services/test_sync.h"
#include "services/theme_download.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"

#include <QPixmapCache>
#include <QPointer>

namespace {

const QString kConnectionTag = QStringLiteral("[Connection] ");

QCoro::Task<> backOnline()
{
    Diag::line(QString::fromUtf8(ShellInstall::kBackOnlineLine));
    Detached::start(TestSyncService::instance().drain(), kConnectionTag);
    // The mirrors follow only what the queue has settled, so they wait for a replay without error.
    Detached::start(OutboxService::processThenMirror(true), kConnectionTag);
    RefreshTicks::dashboard().add();
    RefreshTicks::homeMain().add();
    co_return;
}

QCoro::Task<> recheckConnection(QPointer<ConnectionProvider> monitor)
{
    if (monitor)
        co_await monitor->checkNow();
}

// The answer queue follows the monitor: its online flag and its probe after a lost request.
void wireAnswerQueue(ConnectionProvider &connection)
{
    QPointer<ConnectionProvider> monitor = &connection;
    TestSyncService &queue = TestSyncService::instance();
    queue.setOnlineTest([monitor] { return !monitor || monitor->isOnline(); });
    queue.setConnectionRecheck([monitor] { return recheckConnection(monitor); });
}

void declareStates(const StartValues &values)
{
    AppState::declare<ConnectionProvider>(1, [] {
        auto connection = std::make_unique<ConnectionProvider>();
        connection->startMonitoring();
        wireAnswerQueue(*connection);
        connection->addOnOnline(backOnline);
        return connection;
    });
    AppState::declare<ThemeProvider>(2, [name = values.themeName] { return std::make_unique<ThemeProvider>(name); });
    AppState::declare<FontProvider>(3, [choice = values.fontChoice] { return std::make_unique<FontProvider>(choice); });
    AppState::declare<LocaleProvider>(4, [code = values.languageCode] { return std::make_unique<LocaleProvider>(code); });
}

void addWipeSteps()
{
    // Files opened with the app wait for the next home screen.
    WipeSteps::add(WipeStage::openWith, 10, QStringLiteral("OpenWithService.markNotReady"), []() -> QCoro::Task<> {
        OpenWithService::markNotReady();
        co_return;
    });
    // A pack download ends before the preferences and the documents folder go, so neither its
    // flag nor its files come back after them.
    WipeSteps::add(WipeStage::openWith, 20, QStringLiteral("ThemeDownloadService.stopDownload"), []() -> QCoro::Task<> {
        co_await ThemeDownloadService::stopDownload();
    });
    WipeSteps::add(WipeStage::answerQueue, 10, QStringLiteral("TestSyncService.reset"), []() -> QCoro::Task<> {
        TestSyncService::instance().reset();
        co_return;
    });
    // Failures are the calls' own to log; the wipe goes on.
    WipeSteps::add(WipeStage::dailyReminder, 10, QStringLiteral("cancelDailyNotification"), []() -> QCoro::Task<> {
        co_await Notifications::cancelDailyNotification();
    });
    WipeSteps::add(WipeStage::notifications, 10, QStringLiteral("cancelReengagementNotifications"), []() -> QCoro::Task<> {
        co_await Reengagement::cancelReengagementNotifications();
    });
    // The toolkit's decoded images go after every room's own image caches.
    WipeSteps::add(WipeStage::imageCaches, 100, QStringLiteral("image cache"), []() -> QCoro::Task<> {
        QPixmapCache::clear();
        co_return;
    });
}

} // namespace

namespace ShellInstall {

void install(const StartValues &values)
{
    declareStates(values);
    addWipeSteps();
    RestDeadlines::add(40, QStringLiteral("/test/finish"), 15'000);
    RestDeadlines::add(50, QStringLiteral("/test/card/"), 20'000);
    RestDeadlines::add(60, QStringLiteral("/test/start/"), 15'000);
    // The queues go first.
    AccountData::addTables({QStringLiteral("outbox"), QStringLiteral("test_action")});
    AccountData::addKeys({
        QStringLiteral("custom_box_order"),
        QStringLiteral("user_stars"),
        // The profile that sign-in stores.
        QStringLiteral("user_email"),
        QStringLiteral("username"),
        QStringLiteral("user_location"),
    });
}

} // namespace ShellInstall
