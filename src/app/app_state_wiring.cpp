#include "app/app_state_wiring.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/video_player.h"
#include "features/notebooks/note.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/text_actions/text_actions.h"
#include "providers/connection.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/outbox.h"
#include "services/session_cleanup.h"
#include "services/test_sync.h"
#include "toolkit/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"

#include <QPointer>

namespace {

const QString kConnectionTag = QStringLiteral("[Connection] ");

// The cache mirrors only what the queue has settled, so it waits for a replay without error.
QCoro::Task<> replayThenMirror()
{
    // An exception here leaves the coroutine, so syncAll is skipped and this run does not touch
    // the mirror.
    co_await OutboxService::process(true);
    co_await CloudFileCacheService::syncAll();
}

// Drain and replay are started detached, so they may overlap, and the ticks go up while either is
// still running.
QCoro::Task<> backOnline()
{
    Diag::line(QString::fromUtf8(AppStateWiring::kBackOnlineLine));
    Detached::start(TestSyncService::instance().drain(), kConnectionTag);
    Detached::start(replayThenMirror(), kConnectionTag);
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
    // With the monitor gone this answers true, so the queue is not held back as offline; the focus
    // test in declareAll answers false in the same case.
    queue.setOnlineTest([monitor] { return !monitor || monitor->isOnline(); });
    queue.setConnectionRecheck([monitor] { return recheckConnection(monitor); });
}

// The callbacks are coroutines of their own with parameters by value: the monitor runs them
// over a copy of its list, so nothing may live in a lambda's captures across a suspension.
QCoro::Task<> syncTodos(QPointer<TodoProvider> todo)
{
    if (todo && todo->loaded())
        co_await todo->syncNow(true);
}

QCoro::Task<> focusOnline(QPointer<FocusProvider> focus)
{
    if (focus)
        co_await focus->onOnline();
}

} // namespace

namespace AppStateWiring {

// No state object is built here. The factories run later, when `values` may be gone, so each start
// value is copied into its lambda.
void declareAll(const StartValues &values)
{
    // The answer queue is a singleton outside AppState, so its logout step is set here and not in
    // SessionCleanupWiring. The hook must return a task, hence the coroutine around a plain call.
    SessionCleanupService::hooks().resetTestSync = []() -> QCoro::Task<> {
        TestSyncService::instance().reset();
        co_return;
    };
    AppState::declare<ConnectionProvider>([] {
        auto connection = std::make_unique<ConnectionProvider>();
        connection->startMonitoring();
        wireAnswerQueue(*connection);
        connection->addOnOnline(backOnline);
        return connection;
    });
    AppState::declare<ThemeProvider>([name = values.themeName] { return std::make_unique<ThemeProvider>(name); });
    AppState::declare<FontProvider>([choice = values.fontChoice] { return std::make_unique<FontProvider>(choice); });
    AppState::declare<LocaleProvider>([code = values.languageCode] {
        auto locale = std::make_unique<LocaleProvider>(code);
        MenuBarService::bindLocale(*locale);
        TextActionsService::bind(*locale);
        return locale;
    });
    AppState::declare<TodoProvider>([] {
        auto todo = std::make_unique<TodoProvider>();
        QPointer<TodoProvider> self = todo.get();
        AppState::get<ConnectionProvider>().addOnOnline([self] { return syncTodos(self); });
        return todo;
    });
    AppState::declare<FocusProvider>([] {
        auto focus = std::make_unique<FocusProvider>();
        focus->bindLocale(AppState::get<LocaleProvider>());
        focus->bindMenuBar();
        ConnectionProvider &connection = AppState::get<ConnectionProvider>();
        QPointer<ConnectionProvider> monitor = &connection;
        focus->setOnlineTest([monitor] { return monitor && monitor->isOnline(); });
        QPointer<FocusProvider> self = focus.get();
        connection.addOnOnline([self] { return focusOnline(self); });
        return focus;
    });
    AppState::declare<PlannerProvider>([] { return std::make_unique<PlannerProvider>(); });
    AppState::declare<NoteProvider>([] { return std::make_unique<NoteProvider>(); });
    AppState::declare<CloudFilesProvider>([] { return std::make_unique<CloudFilesProvider>(); });
    AppState::declare<AudioPlayerProvider>([] {
        auto audio = std::make_unique<AudioPlayerProvider>();
        MenuBarService::bindAudio(*audio);
        return audio;
    });
    AppState::declare<VideoPlayerProvider>([] { return std::make_unique<VideoPlayerProvider>(); });
}

} // namespace AppStateWiring
