/*
 * Runs the real home screen in the app's window against a fake server and judges it by what comes
 * out: tabs built, refresh counters, overlay messages, requests and routes. The server's answers
 * are set up before the window, and sign-in is replaced by a page that counts its openings; each
 * test then pushes a home through openHome. Much of the screen's work starts only after its first
 * frame, so the tests wait for an effect instead of checking right after the push. Some state is
 * shared by several homes in one process, such as the refresh counters and the last synced token,
 * so the tests compare with earlier values or change the token.
 */
#include "screens/home.h"

#include "app/rooms.h"
#include "app/tavora_app.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/decks/ui/tablet_box_list_panel.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/review/review_reminder.h"
#include "features/progress/ui/gamification_screen.h"
#include "l10n/app_localizations.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home_registry.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/server_model.h"
#include "services/reengagement_notification.h"
#include "services/session.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/idle_gate.h"
#include "utils/refresh_ticks.h"
#include "widgets/menu/modern_menu.h"
#include "widgets/menu/tablet_navigation_rail.h"
#include "widgets/menu/top_bar.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HomeScreenTest : public AppWindowTest
{
protected:
    // The answers are registered before the base class sets up, so requests made as soon as the
    // window is there find them.
    void SetUp() override
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/"), FakeServer::Response::text("ok"));
        answerStars();
        AppWindowTest::SetUp();
    }
    // The bar's stars and the profile's look.
    void answerStars()
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"),
                  FakeServer::Response::json(QJsonObject{{"data", 3}}));
        server.on(QStringLiteral("PUT"), QStringLiteral("/v1/gamification/profile-theme"),
                  FakeServer::Response::json(QJsonObject{{"message", "success"}}));
    }
    void beforeWindow() override
    {
        // Sign-in is another test's: here it only counts.
        NamedRoutes::add(QStringLiteral("login"), [this](const NamedRoutes::Request &) -> Route * {
            // Opening sign-in leaves a count and an empty page, so a test can tell that the route
            // was taken without running the real screen.
            ++signIns;
            return new PageRoute(new QWidget, QStringLiteral("login"));
        });
    }

    // Returns before the page has had its first frame, so callers wait for visibility or for an
    // effect. The route holds the screen; the pointer is for looking at it and not for deleting
    // it.
    HomeScreen *openHome(int tab = 2)
    {
        auto *home = new HomeScreen(tab);
        RunTask::startTask(app->navigator()->push(new PageRoute(home, "home")));
        return home;
    }

    int signIns = 0;
};

} // namespace

// A tab's widget is made when the tab is first chosen and hidden, not destroyed, when another one
// is. tabScreen is null for a tab that was never visited.
TEST_F(HomeScreenTest, TabsAreBuiltOnTheirFirstVisitAndKept)
{
    HomeScreen *home = openHome(2);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
    EXPECT_NE(home->tabScreen(2), nullptr);
    for (int tab : {0, 1, 3, 4, 5, 6})
        EXPECT_EQ(home->tabScreen(tab), nullptr) << tab;

    // Through the bar, as a user would.
    ModernMenu *menu = home->menu();
    // itemRect is in the bar's coordinates while the click is given in those of the home, hence
    // the mapping.
    QTest::mouseClick(home, Qt::LeftButton, {}, menu->mapTo(home, menu->itemRect(3).center().toPoint()));
    QWidget *decks = home->tabScreen(3);
    ASSERT_NE(decks, nullptr);
    EXPECT_EQ(home->currentIndex(), 3);
    EXPECT_TRUE(decks->isVisible());
    home->_updateIndex(5);
    EXPECT_FALSE(decks->isVisible());
    home->_updateIndex(3);
    // The same pointer as before: the tab was shown again and not rebuilt, so what it held is
    // still there.
    EXPECT_EQ(home->tabScreen(3), decks);
    // Going between other tabs does not build the ones in between.
    EXPECT_EQ(home->tabScreen(1), nullptr);
}

// The panel's request gets true only if a home accepts it. A home accepts while it is the top page
// and then moves to tab 6; covered by another page it declines, so the tab does not change unseen.
TEST_F(HomeScreenTest, TheMenuBarPanelOpensTheTodoListsOnlyThroughTheHomeOnTop)
{
    EXPECT_FALSE(MenuBarPanelBinder::openTodoSection()) << "no home screen listens yet";
    HomeScreen *home = openHome(2);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));

    // A page over the home: the home declines and stays where it was.
    [](QCoro::Task<QVariant>) -> QCoro::Task<> { co_return; }(app->navigator()->push(new PageRoute(new QWidget, "over")));
    TestEnv::pump();
    EXPECT_FALSE(MenuBarPanelBinder::openTodoSection());
    EXPECT_EQ(home->currentIndex(), 2);

    // With the cover gone the same home accepts the request it has just declined, without being
    // opened anew.
    app->navigator()->pop();
    TestEnv::pump();
    EXPECT_TRUE(MenuBarPanelBinder::openTodoSection());
    EXPECT_EQ(home->currentIndex(), 6);
}

// Each tab keeps its own time. A first visit builds the tab and starts its ten seconds, and a
// later visit raises the tab's refresh counter only once they are over.
TEST_F(HomeScreenTest, ComingBackToATabRefreshesAtMostOnceInTenSeconds)
{
    FakeClock clock;
    DiagCapture log;
    HomeScreen *home = openHome(2);
    // The counters belong to the process and may not start at zero, so the test compares with the
    // values read here.
    const int dashboard = RefreshTicks::dashboard().value();
    const int decks = RefreshTicks::homeMain().value();

    home->_updateIndex(3); // first visit: built, not refreshed
    EXPECT_EQ(RefreshTicks::homeMain().value(), decks);
    home->_updateIndex(2); // the initial tab has no time yet: refreshes at once
    EXPECT_EQ(RefreshTicks::dashboard().value(), dashboard + 1);
    clock.advance(9999);
    home->_updateIndex(3);
    // The log line tells a visit that was held back from one where no refresh was considered at
    // all; the counter alone would look the same.
    EXPECT_TRUE(log.contains(QStringLiteral("[TabRefresh] tab=3 throttled")));
    EXPECT_EQ(RefreshTicks::homeMain().value(), decks);
    // The visit at 9999 ms must not have restarted the time: counted from that one, the next visit
    // would come after 1 ms and be held back too.
    clock.advance(1);
    home->_updateIndex(3); // exactly ten seconds after its first visit; also a tap on the tab shown
    EXPECT_TRUE(log.contains(QStringLiteral("[TabRefresh] tab=3 fired")));
    EXPECT_EQ(RefreshTicks::homeMain().value(), decks + 1);
    // The refresh that fired did restart it, so a second tap at the same moment changes nothing.
    home->_updateIndex(3);
    EXPECT_EQ(RefreshTicks::homeMain().value(), decks + 1);
}

// Replaces the start-up duties by recorders under their own names, which keeps their places in the
// order, and leaves the review reminder real. Two recorders also note the state they find, to
// prove what must have happened before them. A new duty has to be entered in both lists below and
// in the count.
TEST_F(HomeScreenTest, StartUpDutiesRunAfterTheFirstFrameInOrder)
{
    const QStringList duties = HomeRegistry::names(HomeEvent::firstFrame);
    EXPECT_EQ(duties, (QStringList{"reengagementDialog", "openWithReady", "shareIntakeDrain", "plannerLoad", "reviewReminder",
                                   "NoteProvider.loadLocalNotes", "cloudFilesInitialize", "outboxSweepStaged", "testSyncDrain", "menuBarAttach",
                                   "textActionsOpenPending", "versionCheck", "releaseStartUpHeap"}));
    QStringList order;
    for (const QString &name : duties) {
        if (name != QLatin1String("reviewReminder")) // the real one: the cloud drive's start must find it made
            HomeRegistry::replace(HomeEvent::firstFrame, name, [&order, name](HomeHost &) { order << name; });
    }
    // Takes the place of the plain recorder set in the loop. The cloud drive's start relies on the
    // reminder being there, so it records whether it was.
    HomeRegistry::replace(HomeEvent::firstFrame, QStringLiteral("cloudFilesInitialize"),
                          [&](HomeHost &) { order << (ReviewReminder::current() ? "cloud after reminder" : "cloud"); });
    // The expected entry is plain "version": the sync overlay must not be up yet when the version
    // check runs.
    HomeRegistry::replace(HomeEvent::firstFrame, QStringLiteral("versionCheck"),
                          [&](HomeHost &) { order << (SyncOverlayService::isShown() ? "version after sync" : "version"); });
    QStringList overlay;
    QObject::connect(&SyncOverlayService::instance(), &SyncOverlayService::messageShown, app.get(),
                     [&](const QString &m) { overlay << m; });

    HomeScreen *home = openHome(2);
    EXPECT_TRUE(order.isEmpty()); // nothing before the first frame
    // Thirteen duties less the real reminder, which writes nothing to the list.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return order.size() == 12; }));
    EXPECT_EQ(order, (QStringList{"reengagementDialog", "openWithReady", "shareIntakeDrain", "plannerLoad", "NoteProvider.loadLocalNotes",
                                  "cloud after reminder",
                                  "outboxSweepStaged", "testSyncDrain", "menuBarAttach", "textActionsOpenPending", "version",
                                  "releaseStartUpHeap"}));
    // The full sync comes last; the connection monitor and the focus state were made by the first build.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !overlay.isEmpty(); }));
    const QStringList made = AppState::madeOrder();
    EXPECT_LT(made.indexOf("ConnectionProvider"), made.indexOf("FocusProvider"));
    // The plannerLoad duty is just a recorder here, so the provider was made by something other
    // than that duty.
    EXPECT_TRUE(made.contains("PlannerProvider"));
    Q_UNUSED(home);
}

TEST_F(HomeScreenTest, TheOpenTimeIsWrittenOnceHomeIsOnShow)
{
    // A time left from an earlier start would satisfy the wait at the end without anything being
    // written.
    Preferences::instance().remove(Reengagement::kLastOpenKey);
    openHome(2);
    // Read straight after the push, with no waiting in between. The optional is empty as long as
    // nothing has been stored.
    EXPECT_FALSE(Preferences::instance().getInt(Reengagement::kLastOpenKey)) << "the write waits for home's first frame";
    EXPECT_TRUE(TestEnv::waitUntil([] { return Preferences::instance().getInt(Reengagement::kLastOpenKey).has_value(); }));
}

// Opens three homes in one process: the first syncs, the second has the same token and must not,
// the third has a new token and syncs again.
TEST_F(HomeScreenTest, FullSyncRunsOncePerTokenAndProcessWithItsCounter)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"),
              FakeServer::Response::json(QJsonObject{
                  {"data", QJsonArray{QJsonObject{{"box_ugid", "b1"}, {"box_title", "One"}, {"box_image", "i"}, {"last_update", "1"}},
                                      QJsonObject{{"box_ugid", "b2"}, {"box_title", "Two"}, {"box_image", "i"}, {"last_update", "1"}}}}}));
    // One answer for the cards of whichever deck is asked for. The lists are empty, so the counter
    // in the overlay can come only from the two decks.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/*"),
              FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"cardsList", QJsonArray{}}}}}));
    QStringList overlay;
    QObject::connect(&SyncOverlayService::instance(), &SyncOverlayService::messageShown, app.get(),
                     [&](const QString &m) { overlay << m; });
    int ended = 0;
    auto open = [&] {
        HomeScreen *home = openHome(2);
        // Connected after the push, yet in time: the sync starts after the first frame, so its end
        // cannot have been missed.
        QObject::connect(home, &HomeScreen::fullSyncEnded, home, [&] { ++ended; });
        return home;
    };

    open();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return ended == 1; }, 10000));
    // The deck download counts its decks; the overlay shows the counter, then the general text
    // (for the later steps, and once more for the cloud files of the top level).
    EXPECT_EQ(overlay, (QStringList{"Syncing…", "Syncing 1/2…", "Syncing 2/2…", "Syncing…", "Syncing…"}));
    EXPECT_FALSE(SyncOverlayService::isShown());
    EXPECT_EQ(HomeScreen::lastFullySyncedToken(), tokenOf());

    // The same token again in this process: no overlay, no deck download.
    overlay.clear();
    // Forgets the first home's requests, so the count below belongs to the second one.
    server.clearLog();
    HomeScreen *again = open();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return again->isVisible(); }));
    // There is no event to wait for when nothing should happen, so a fixed time is given in which
    // a wrong sync would show itself.
    TestEnv::pump(300);
    EXPECT_TRUE(overlay.isEmpty());
    EXPECT_EQ(server.count("GET", "/v1/box/list/all"), 0);

    // Another sign-in: a new token syncs again.
    signIn(QStringLiteral("acct-2"), QStringLiteral("acct-2"));
    open();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return ended == 2; }, 10000));
    // The list was emptied before the second home, which added nothing, so its first entry is the
    // third home's. value(0) gives an empty text instead of failing if there is none.
    EXPECT_EQ(overlay.value(0), QStringLiteral("Syncing…"));
    EXPECT_EQ(HomeScreen::lastFullySyncedToken(), tokenOf(QStringLiteral("acct-2")));
}

TEST_F(HomeScreenTest, WithoutAStoredTokenTheDataIsWipedAndSignInOpens)
{
    Session::clear();
    // Stands for the data a signed-in user leaves behind; whether the key survives tells whether
    // the wipe took place.
    Preferences::instance().setString(QStringLiteral("custom_box_order"), QStringLiteral("[\"b1\"]"));
    HomeScreen *home = openHome(2);
    Q_UNUSED(home);
    // The key is checked right after this without another wait, so the wipe has to be finished by
    // the time sign-in opens. The other way round, a new user could start on the old data.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return signIns == 1; }, 10000));
    EXPECT_FALSE(Preferences::instance().containsKey(QStringLiteral("custom_box_order")));

    // With a token the check leaves everything in place.
    signIns = 0;
    // Counting starts again and the key is stored a second time, because the first half of the
    // test has just wiped it.
    signIn();
    Preferences::instance().setString(QStringLiteral("custom_box_order"), QStringLiteral("[\"b1\"]"));
    HomeScreen *signedIn = openHome(2);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return signedIn->isVisible(); }));
    TestEnv::pump(300);
    EXPECT_EQ(signIns, 0);
    EXPECT_TRUE(Preferences::instance().containsKey(QStringLiteral("custom_box_order")));
}

TEST_F(HomeScreenTest, LayoutSwitchesLiveAcross600Pixels)
{
    // Starts on tab 3, the one that becomes two panes on a wide window; on another tab there would
    // be no deck panel to check.
    HomeScreen *home = openHome(3);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
    EXPECT_FALSE(home->isTabletLayout());
    EXPECT_TRUE(home->menu()->isVisible());
    EXPECT_TRUE(home->topBar()->hasSettingsButton());
    // From a phone's width to 1024, past the limit of 600. The same home must change over while it
    // is open, swapping the bar for the rail and dropping the settings button from the top bar.
    app->resize(1024, 700);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isTabletLayout(); }));
    EXPECT_FALSE(home->menu()->isVisible());
    EXPECT_TRUE(home->rail()->isVisible());
    EXPECT_FALSE(home->topBar()->hasSettingsButton());
    ASSERT_NE(home->deckPanel(), nullptr); // tab 3 shows the two-pane deck view now
    EXPECT_TRUE(home->deckPanel()->isVisible());

    // Picking a deck shows it; the deck going away clears the pane again.
    home->selectDeck(QJsonObject{{"box_ugid", "b1"}, {"box_title", "One"}});
    ASSERT_NE(home->deckDetail(), nullptr);
    // The name is built from the deck's box_ugid, so "b1_0" shows that the pane holds the deck
    // that was picked.
    EXPECT_EQ(home->deckDetail()->objectName(), QStringLiteral("b1_0"));
    // No deck stands for a deck that went away: the pane has to let go of its detail at once and
    // not keep showing it.
    home->selectDeck(std::nullopt);
    EXPECT_EQ(home->deckDetail(), nullptr);

    app->resize(390, 844);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !home->isTabletLayout(); }));
    EXPECT_TRUE(home->menu()->isVisible());
}

TEST_F(HomeScreenTest, TopBarOpensTheGamificationPageAndTheSettingsSheetOfTheirRooms)
{
    HomeScreen *home = openHome(2);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
    // Asks the navigator anew at each call, since the top route changes during the test.
    auto currentRoute = [&] { return app->navigator()->current(); };

    StarsChip *stars = home->topBar()->starsChip();
    QTest::mouseClick(stars, Qt::LeftButton, {}, stars->rect().center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<GamificationScreen *>(currentRoute()->content()); }));
    app->navigator()->pop();
    // The second click is meant for the home's own button, so it waits until the home is on top
    // again.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute()->content() == home; }));

    SettingsButton *settings = home->topBar()->settingsButton();
    QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
    // The sheet is known by its route name, while the gamification page above is known by the type
    // of its content.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return currentRoute()->name() == QLatin1String("settings_sheet"); }));
}

// Pictures of the home screen for a person to look at; written only when a folder is given.
TEST_F(HomeScreenTest, ScreenshotsOfEveryLook)
{
    const QString dir = Screenshots::folder(QStringLiteral("home"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // The looks, not the first-start question or a failed request's toast over them: the server
    // model answers every list the tabs ask for (the decks, their folders and archive, the
    // drive's folders, files and storage), empty.
    Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
    ServerModel model{server};
    model.use<DecksPart>();
    model.use<DeckEditingPart>();
    model.use<DrivePart>();
    model.use<DriveContentPart>();
    // Set again after the model's parts, so that these answers are the ones registered last.
    answerStars();
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    RecordingToasts toasts;
    // Each picture is taken with the user away, so looping animations (the fantasy rocket) rest
    // at their still point instead of wherever the wall clock left them.
    FakeClock clock;
    // Marks the user as active once the fake clock is in place, so the idle time is measured on
    // the clock that the jumps below move.
    IdleGate::poke();
    HomeScreen *home = openHome(2);
    struct Shot {
        QString theme, language;
        QSize size;
        int tab;
    };
    QList<Shot> shots;
    const int tabs[] = {2, 3, 5, 1};
    int n = 0;
    for (const QString &theme : QStringList{"default", "fantasy", "anime", "papercraft"}) {
        for (const QString &language : QStringList{"en", "ar"}) {
            // Four looks, two languages and two sizes make 16 pictures, and the tab goes round
            // with them. Each look has four, so it gets the same spread: English phone tab 2,
            // English tablet tab 3, Arabic phone tab 5, Arabic tablet tab 1.
            for (const QSize &size : {QSize(390, 844), QSize(1180, 820)})
                shots.append({theme, language, size, tabs[n++ % 4]});
        }
    }
    // Eight more in the default look, so that each of the four tabs is also seen right to left, in
    // Persian on a phone and in Arabic on a wide window: 24 pictures in all.
    for (const int tab : tabs) {
        shots.append({"default", "fa", {390, 844}, tab});
        shots.append({"default", "ar", {1280, 800}, tab});
    }
    for (const Shot &s : shots) {
        runTask(AppState::get<ThemeProvider>().setTheme(s.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(s.language));
        app->resize(s.size);
        home->_updateIndex(s.tab);
        // The requests the change started are answered before the clock jumps; in the jump their
        // deadlines would pass and a timeout's toast would stand in the next picture.
        TestEnv::pump(800);
        // Twice the check period, so at least one full check falls in the jump wherever the gate
        // stood in its period.
        clock.advance(2 * IdleGate::kCheckPeriodMs);
        TestEnv::pump(800);
        // Stops the test if the app still counts as in use: its animations would be caught mid-way
        // and the pictures would differ from run to run.
        ASSERT_FALSE(IdleGate::isActive());
        app->grab().save(QStringLiteral("%1/home_%2_%3_%4x%5_tab%6.png")
                             .arg(dir, s.theme, s.language)
                             .arg(s.size.width())
                             .arg(s.size.height())
                             .arg(s.tab));
    }
    // Checked once for the whole series, and before the connection is taken away, so that nothing
    // shown for being offline counts here.
    EXPECT_EQ(toasts.texts(), QStringList()) << "no toast over any look";
    // Nothing else is changed first, so the offline picture shows the last shot's state: the
    // default look in Arabic at 1280x800 on tab 1.
    AppState::get<ConnectionProvider>().setOnline(false);
    TestEnv::pump(300);
    app->grab().save(dir + QStringLiteral("/home_offline.png"));
    // The gate is shared by the process and was driven by this test's clock, so it is put back for
    // the tests that follow.
    IdleGate::reset();
}

TEST_F(HomeScreenTest, ReviewAlertTextsAreInTheAppLanguageWithItsOwnDigits)
{
    // The language is set before the home opens, so the reminder made after its first frame finds
    // it in force.
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("fa")));
    openHome(2);
    ASSERT_TRUE(TestEnv::waitUntil([] { return ReviewReminder::current() != nullptr; }));

    // The texts are optional, so they are asserted before use. The body is built from a number of
    // seconds: 5400 is one hour of 3600 and a rest of 1800, which is 30 minutes.
    const std::optional<ReviewNotificationTexts> texts = ReviewReminder::current()->texts();
    ASSERT_TRUE(texts.has_value());
    const auto fa = lookupAppLocalizations(AppLocale(QStringLiteral("fa")));
    EXPECT_EQ(texts->title, fa->reviewNotifyTitle());
    // 1 h 30 min in Persian words and digits.
    EXPECT_EQ(texts->body(5400), fa->reviewNotifyBody(QStringLiteral("۱ ساعت و ۳۰ دقیقه")));
}
