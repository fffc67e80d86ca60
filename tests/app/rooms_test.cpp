/*
 * Pins what the rooms produce together once Rooms::installAll has run: which state objects are
 * declared and when each is made, what they are bound to, what follows a return to online, and the
 * order of the wipe and home steps. AppState::get makes an object on the first ask, while
 * AppState::find only looks, so the tests use find where asking must not change the outcome. The
 * fixture supplies a local server for the connection probe; the plain tests need no window or
 * server.
 */
#include "app/rooms.h"

#include "app/tavora_app.h"
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/video_player.h"
#include "features/notebooks/note.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/text_actions/text_actions.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home_registry.h"
#include "services/sign_in/splash_router.h"
#include "services/wipe_steps.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/app_state.h"
#include "utils/refresh_ticks.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AppStateWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address is replaced before a test makes its first state object, so the connection
        // monitor's probe, a GET of /, reaches this server and is answered with 200.
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
        server.on(QStringLiteral("GET"), QStringLiteral("/"), FakeServer::Response::text("ok", 200));
    }
    void TearDown() override
    {
        // The window goes first and the event loop gets a turn, so work it left queued can still
        // run while the state objects exist.
        app.reset();
        TestEnv::pump();
        // The state objects go while the server they talk to is still there.
        TestEnv::resetAll();
    }

    // Declared before the window, so it is destroyed after it: members go in reverse order.
    FakeServer server;
    std::unique_ptr<TavoraApp> app;
};

// The home screen's asks, in the order it makes them: its first build, its first frame (the
// top bar's focus chip), its first post-frame step, then the notebooks tab.
void homeScreenAsks()
{
    AppState::get<ConnectionProvider>();
    AppState::get<FocusProvider>();
    AppState::get<PlannerProvider>();
    AppState::get<CloudFilesProvider>();
    // A second ask for an object that is already made. It must return the same one, which is why
    // the expected order lists FocusProvider once.
    AppState::get<FocusProvider>();
    AppState::get<LocaleProvider>();
    AppState::get<TodoProvider>();
    AppState::get<NoteProvider>();
}

// Goes offline first, so that the second call is a real change to online whatever the state was
// before. The pump lets queued callbacks run before the caller looks at what they did.
void comesBackOnline(ConnectionProvider &connection)
{
    connection.setOnline(false);
    connection.setOnline(true);
    TestEnv::pump();
}

} // namespace

// Follows one start through its stages: rooms installed and nothing made, window built and five
// objects made, then the home screen's asks and the other six. After that it returns to online
// twice to see that the callbacks are wired once.
TEST_F(AppStateWiringTest, StateObjectsAreMadeLazilyInOrderAndWiredOnceSeenInTheOnlineCallbacks)
{
    Rooms::installAll(StartValues{});
    EXPECT_EQ(AppState::declaredOrder(),
              (QStringList{QStringLiteral("ConnectionProvider"), QStringLiteral("ThemeProvider"), QStringLiteral("FontProvider"),
                           QStringLiteral("LocaleProvider"), QStringLiteral("TodoProvider"), QStringLiteral("FocusProvider"),
                           QStringLiteral("PlannerProvider"), QStringLiteral("NoteProvider"), QStringLiteral("CloudFilesProvider"),
                           QStringLiteral("AudioPlayerProvider"), QStringLiteral("VideoPlayerProvider")}));
    // Declaring only records how to make an object. The order of declaration and the order of
    // making are separate, and the lists below differ from the one above.
    EXPECT_TRUE(AppState::madeOrder().isEmpty());

    app = std::make_unique<TavoraApp>();
    EXPECT_EQ(AppState::madeOrder(),
              (QStringList{QStringLiteral("ThemeProvider"), QStringLiteral("FontProvider"), QStringLiteral("LocaleProvider"),
                           QStringLiteral("AudioPlayerProvider"), QStringLiteral("VideoPlayerProvider")}));
    // Looks with find, since get would make the very monitor that must not exist yet.
    EXPECT_EQ(AppState::find<ConnectionProvider>(), nullptr) << "no monitor before the home screen";
    LocaleProvider &locale = AppState::get<LocaleProvider>();
    // Addresses are compared, so a service bound to another LocaleProvider would fail even if it
    // held the same language.
    EXPECT_EQ(MenuBarService::boundLocale(), &locale);
    EXPECT_EQ(TextActionsService::boundLocale(), &locale);
    EXPECT_EQ(MenuBarService::boundAudio(), &AppState::get<AudioPlayerProvider>());

    homeScreenAsks();
    // Skips the five objects the window made. The home screen also asks for LocaleProvider, but it
    // is among those five and so does not appear again.
    EXPECT_EQ(AppState::madeOrder().mid(5),
              (QStringList{QStringLiteral("ConnectionProvider"), QStringLiteral("FocusProvider"), QStringLiteral("PlannerProvider"),
                           QStringLiteral("CloudFilesProvider"), QStringLiteral("TodoProvider"), QStringLiteral("NoteProvider")}));
    FocusProvider &focus = AppState::get<FocusProvider>();
    EXPECT_EQ(focus.boundLocale(), &locale);
    EXPECT_TRUE(focus.menuBarBound());

    ConnectionProvider &connection = AppState::get<ConnectionProvider>();
    // Monitoring starts with the monitor; its first probe waits for the window's first frame.
    TestEnv::pump(20);
    // The monitor has existed since homeScreenAsks and the event loop has run, so a probe tied to
    // its making instead of to the first frame would have arrived by now.
    EXPECT_TRUE(server.requests().isEmpty()) << "probed before the window's first frame";
    app->show();
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/"), 1)) << "no probe after the first frame";
    // Waits until the probe has ended, so that its answer cannot change the online state while the
    // test switches it by hand.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !connection.probeRunning(); }));

    // The todo lists sync on coming back only once their cache is read.
    runTask(AppState::get<TodoProvider>().ensureLoaded());
    QStringList seen;
    QObject::connect(&RefreshTicks::dashboard(), &IntNotifier::valueChanged, app.get(), [&] { seen << QStringLiteral("dashboard"); });
    QObject::connect(&RefreshTicks::homeMain(), &IntNotifier::valueChanged, app.get(), [&] { seen << QStringLiteral("decks"); });
    // The force flag goes into the recorded word, so an unforced sync after coming back fails the
    // comparison instead of passing as the same event.
    QObject::connect(&focus, &FocusProvider::syncRequested, app.get(), [&](bool force) { seen << (force ? QStringLiteral("focus forced") : QStringLiteral("focus")); });
    QObject::connect(&AppState::get<TodoProvider>(), &TodoProvider::syncRequested, app.get(),
                     [&](bool force) { seen << (force ? QStringLiteral("todo forced") : QStringLiteral("todo")); });
    DiagCapture log;
    comesBackOnline(connection);
    // Comparing the whole list checks the order and the count together: the refresh ticks come
    // before the two syncs, and each appears once.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("dashboard"), QStringLiteral("decks"), QStringLiteral("focus forced"), QStringLiteral("todo forced")}));
    EXPECT_EQ(log.count(QString::fromUtf8(ShellInstall::kBackOnlineLine)), 1);

    // Asking again makes and wires nothing more.
    homeScreenAsks();
    // Emptied after the asks, so the list holds only what the second return causes. A callback
    // wired again by those asks would show as a doubled entry, such as "focus forced" twice.
    seen.clear();
    comesBackOnline(connection);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("dashboard"), QStringLiteral("decks"), QStringLiteral("focus forced"), QStringLiteral("todo forced")}));
    // Five made with the window and six by the home screen: all eleven declared objects, each made
    // once.
    EXPECT_EQ(AppState::madeOrder().size(), 11);
}

// No window is made here, so the focus state alone has to bring what it needs.
TEST_F(AppStateWiringTest, FocusOnlineTestReadsTheConnectionMonitor)
{
    Rooms::installAll(StartValues{});
    FocusProvider &focus = AppState::get<FocusProvider>();
    ConnectionProvider &connection = AppState::get<ConnectionProvider>();
    // A probe still under way could answer after setOnline(false) and turn the state round, so it
    // has to end first.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !connection.probeRunning(); }));
    EXPECT_TRUE(focus.isOnline());
    connection.setOnline(false);
    EXPECT_FALSE(focus.isOnline());
    // What an object needs stands before it in the list. The test's own get for the monitor came
    // later and added no entry.
    EXPECT_EQ(AppState::madeOrder(), (QStringList{QStringLiteral("LocaleProvider"), QStringLiteral("ConnectionProvider"), QStringLiteral("FocusProvider")}))
        << "the focus state makes the language and the monitor it is bound to";
}

// The orders the app fixes, as the rooms' installs put them together: each room adds its own
// steps with their places, whatever the order the rooms are installed in.
TEST(RoomsTest, TheRoomsStepsComeTogetherInTheAppsOrder)
{
    Rooms::installAll(StartValues{});
    // Only names are read here and no step runs. Each list is compared whole, so a step that a
    // room adds, drops or moves has to be changed here too.
    EXPECT_EQ(WipeSteps::names(WipeStage::stateObjects),
              (QStringList{"AudioPlayerProvider.stop", "VideoPlayerProvider.stop", "CloudFilesProvider.resetForLogout",
                           "NoteProvider.resetForLogout", "TodoProvider.resetForLogout", "FocusProvider.resetForLogout",
                           "PlannerProvider.resetForLogout"}));
    EXPECT_EQ(WipeSteps::names(WipeStage::afterStateObjects),
              (QStringList{"LabelSuggestions.reset", "MenuBarPanelBinder.onLogout", "MenuBarService.clear"}));
    EXPECT_EQ(WipeSteps::names(WipeStage::notifications),
              (QStringList{"cancelReengagementNotifications", "FocusAlerts.cancelAll", "MacReminderStore.resetForLogout",
                           "MacRemindersService.cancelAll"}));
    EXPECT_EQ(WipeSteps::names(WipeStage::answerQueue), QStringList{"TestSyncService.reset"});
    EXPECT_EQ(WipeSteps::names(WipeStage::imageCaches),
              (QStringList{"ImageLoaderService.clearMemoryCache", "ImageLoaderService.clearLocalStorage", "ImageCacheUtils.clearCache",
                           "StableImageWidget.clearSizeCache", "image cache"}));
    EXPECT_EQ(WipeSteps::names(WipeStage::tempFiles), QStringList{"DesktopDragOut.reset"});
    EXPECT_EQ(WipeSteps::names(WipeStage::todayActive), QStringList{"ActivityStreakService.markTodayAsActive"});

    // The same step may belong to several events: updateLastAppOpenTime stands under both created
    // and resumed, and each event keeps its own order.
    EXPECT_EQ(HomeRegistry::names(HomeEvent::created),
              (QStringList{"syncStreakData", "updateLastAppOpenTime", "MenuBarPanelBinder.todoSectionRequested",
                           "HomeReviewReminder"}));
    EXPECT_EQ(HomeRegistry::names(HomeEvent::resumed),
              (QStringList{"reviewTap", "markActiveAndSyncStreak", "updateLastAppOpenTime"}));
    EXPECT_EQ(HomeRegistry::names(HomeEvent::paused), QStringList{"scheduleReengagementNotifications"});
    EXPECT_EQ(HomeRegistry::syncStepNames(),
              (QStringList{"BoxSyncService.syncAll", "DashboardWidget.refreshTick", "NoteService.syncNotes",
                           "NoteService.syncAllContent", "FileFolderService.getFolders", "FileFolderService.syncAllFiles",
                           "CloudFileCacheService.syncAll"}));
}

TEST(RoomsTest, TheSplashMarksTodayThroughTheRoomOfTheActiveDays)
{
    Rooms::installAll(StartValues{});
    // The clock is fixed because the day is part of what is stored: 4 May 2026 has to appear under
    // the key "2026-05-04".
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    const SplashSteps steps = SplashSteps::standard();
    // The step is a callable that can be empty, so its presence is asserted before it is called.
    ASSERT_TRUE(steps.markTodayAsActive);
    runTask(steps.markTodayAsActive());
    // A missing preference becomes an empty text, which parses to an empty object. The lookup of
    // the day then gives false, so a mark that was never written fails the test without a crash.
    const QJsonObject days = QJsonDocument::fromJson(
        Preferences::instance().getString(QStringLiteral("user_activity_streak")).value_or(QString()).toUtf8()).object();
    EXPECT_TRUE(days.value(QStringLiteral("2026-05-04")).toBool());
}
