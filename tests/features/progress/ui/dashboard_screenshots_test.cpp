// Pictures of the dashboard tab on the home screen (empty, full, offline) and of the medal
// collection (collapsed, expanded, a medal's details, offline), in the four looks at a phone's
// and a tablet's size and in Arabic, for a person to look at; written only when a folder is given.
#include "features/progress/activity_streak.h"
#include "features/progress/dashboard_state.h"
#include "features/progress/progress_server_fixture.h"
#include "features/progress/ui/dashboard_widget.h"
#include "features/progress/ui/gamification_screen.h"
#include "features/progress/ui/medals_showcase.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "screens/home.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "services/reengagement_notification.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/screenshots.h"
#include "toolkit/navigator.h"
#include "utils/idle_gate.h"
#include "widgets/menu/top_bar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Both tests follow the same path: fill the server model, push a screen, wait for its load, then
// let shoot() take one picture for each look. Without a folder they skip before any of that.
class DashboardPictures : public AppWindowTest
{
protected:
    void SetUp() override
    {
        AppWindowTest::SetUp();
        // Marks the reminder dialog as already shown, so that it doesn't open over the screen
        // being pictured.
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
        model.addSession(tokenOf(kAccount), kAccount);
        // ProgressPart is not among the parts added here. The dashboard test adds it without data
        // for its empty pictures, and fill() gives it its content later.
        model.use<DecksPart>();
        model.use<DeckEditingPart>();
        model.use<DrivePart>();
        model.use<DriveContentPart>();
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
        server.on(QStringLiteral("PUT"), QStringLiteral("/v1/gamification/profile-theme"), FakeServer::Response::json(QJsonObject{{"message", "ok"}}));
    }
    // Gives the server a learner in the middle of things. Call it before the screen is pushed,
    // since the pictures show what the screen loaded when it opened.
    void fill()
    {
        ProgressPart &progress = model.use<ProgressPart>();
        progress.setStars(kAccount, 1240);
        progress.setUsername(kAccount, QStringLiteral("Sample learner"));
        progress.setAchievements(kAccount, {{"firstboxadded", true}, {"firstcardadded", true}, {"firsttestdone", true}, {"firstfinishedcard", false}});
        // Five of these learners have more than the 1240 stars set above and one has fewer, which
        // puts the account's own row in sixth place, between 1295 and 140.
        progress.setOtherLearners({{"Mira Okafor", 1840}, {"Jonas Lindqvist", 1615}, {"Aiko Tanaka", 1460}, {"Rafael Costa", 1310},
                                   {"Leyla Demir", 1295}, {"Tom Becker", 140}});
        progress.setAnalytics(kAccount, {QJsonObject{{"totalReviews", 214}},
                                         QJsonObject{{"biology", QJsonObject{{"day", 0.82}, {"night", 0.46}, {"bold_t", 0.71}, {"bold_b", 0.58}, {"img_t", 0.77}, {"img_b", 0.52}}},
                                                     {"english", QJsonObject{{"day", 0.74}, {"night", 0.61}, {"bold_t", 0.64}, {"bold_b", 0.69}, {"img_t", 0.55}, {"img_b", 0.48}}}},
                                         QJsonObject{{"biology", QJsonArray{46, 27, 15, 8, 4}}},
                                         QJsonObject{{"positions", QJsonObject{{"biology", QJsonArray{55, 22, 12, 7, 4}}, {"english", QJsonArray{49, 25, 14, 8, 4}}}},
                                                     {"performance", QJsonObject{{"biology", QJsonObject{{"day", 0.7}, {"night", 0.55}, {"bold_t", 0.6}, {"bold_b", 0.57}, {"img_t", 0.66}, {"img_b", 0.5}}}}}}});
        // Five earlier days come from the server, and today is marked on the device at the end of
        // this method, so both sources feed the streak.
        progress.setActiveDaysBeforeToday(kAccount, 5);
        QList<QJsonObject> decks;
        const QStringList titles{"Cell biology", "Spanish verbs", "World rivers", "Organic chemistry", "Art history", "Physics formulas", "Music theory"};
        // The first six decks are ready to study and the seventh is not. The last argument grows
        // by seven from deck to deck, from 12 to 54, so that the decks differ.
        for (int i = 0; i < titles.size(); ++i)
            decks.append(ProgressSample::deck(i + 1, titles.at(i), i < 6 ? std::optional<QString>("Start") : std::nullopt, 12 + 7 * i));
        ProgressSample::storeDecks(decks);
        runTask(ActivityStreakService::markTodayAsActive());
    }
    // Shot after shot in each look; the clock moves the user into idleness so loops rest.
    void shoot(const QString &dir, const QString &what, const std::function<void()> &prepare)
    {
        QList<Screenshots::Look> looks = Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1180, 820)}, QStringLiteral("ar"));
        for (const Screenshots::Look &l : looks) {
            // apply() changes the running app and returns the name of the look, which ends up in
            // the file name. The pump after it lets the window take on its new size, theme and
            // language.
            const QString look = l.apply(app.get());
            TestEnv::pump(600);
            // Runs once for each look, and only after the look is in place: a new size or language
            // changes the layout, so a scroll position set earlier would no longer fit.
            prepare();
            TestEnv::pump(200);
            // Moving the clock alone stops nothing. The gate has to run its next check to notice
            // the idle time, and the pump after this line gives it real time to do so.
            clock.advance(2 * IdleGate::kCheckPeriodMs);
            TestEnv::pump(500);
            app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
        }
    }
    // The screen starts on tab 2, the tab the dashboard test then reads. Only its visibility is
    // awaited here; waiting for the loads is left to the caller.
    HomeScreen *openHome()
    {
        auto *home = new HomeScreen(2);
        RunTask::startTask(navigator()->push(new PageRoute(home, "home")));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
        return home;
    }

    // Built before SetUp() runs, on top of the server that the base class owns.
    ServerModel model{server};
    // The server model counts days by the real calendar; the app's clock starts on the same day.
    FakeClock clock{QDateTime::currentDateTime()};
};

} // namespace

TEST_F(DashboardPictures, ScreenshotsOfTheDashboardEmptyFullAndOffline)
{
    const QString dir = Screenshots::folder(QStringLiteral("dashboard"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // Starts from a user who is active, whatever ran before. The gate is shared by the whole
    // process, which is why the test resets it at the end.
    IdleGate::poke();
    model.use<ProgressPart>();
    // Each state on a home screen of its own, as a new start would open it.
    const auto home = [&] {
        // Takes the previous home screen away first. Dashboard pointers from an earlier state must
        // not be used after this call.
        backToBlank();
        HomeScreen *screen = openHome();
        auto *dashboard = qobject_cast<DashboardWidget *>(screen->tabScreen(2));
        // The lambda returns a value, so the fatal assertions of the test library can't be used in
        // it. The wait therefore checks the pointer again before following it.
        EXPECT_NE(dashboard, nullptr);
        EXPECT_TRUE(TestEnv::waitUntil([&] { return dashboard && !dashboard->state()->isLoadRunning(); }));
        return dashboard;
    };
    // Both helpers return a function instead of scrolling at once, because shoot() has to repeat
    // the scrolling in each look.
    const auto top = [](DashboardWidget *d) { return [d] { d->scrollArea()->verticalScrollBar()->setValue(0); }; };
    const auto bottom = [](DashboardWidget *d) {
        // The maximum is read at the moment of the call, since the height of the content differs
        // between a phone and a tablet.
        return [d] { d->scrollArea()->verticalScrollBar()->setValue(d->scrollArea()->verticalScrollBar()->maximum()); };
    };
    DashboardWidget *empty = home();
    // These pictures must come before fill(), as the model still holds no progress data here.
    shoot(dir, "empty", top(empty));

    fill();
    DashboardWidget *full = home();
    shoot(dir, "full", top(full));
    shoot(dir, "full_lower", bottom(full));

    // Offline from the start: the cache of the last good load stands in for every part.
    model.failNext("GET", "/v1/", ServerModel::Fault::dropped, -1);
    // The faults are already set, so this screen's load gets no answer from the server. The
    // connection is reported as offline only after that load has ended.
    DashboardWidget *offline = home();
    AppState::get<ConnectionProvider>().setOnline(false);
    shoot(dir, "offline", top(offline));
    shoot(dir, "offline_lower", bottom(offline));
    // The fault count of -1 has no end of its own, so the faults are lifted by hand.
    model.clearFaults();
    IdleGate::reset();
}

TEST_F(DashboardPictures, ScreenshotsOfTheMedalCollection)
{
    const QString dir = Screenshots::folder(QStringLiteral("medals"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    IdleGate::poke();
    fill();
    // The device's own copy of the stars, set to the same number that fill() gives the server.
    Preferences::instance().setInt(QStringLiteral("user_stars"), 1240);
    auto *page = new GamificationScreen;
    RunTask::startTask(navigator()->push(new PageRoute(page, "gamification")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return page->isVisible() && !page->medals()->state()->loading(); }));
    shoot(dir, "collapsed", [] {});
    // Toggled once, outside shoot(), so the collection stays open through all the looks. Toggling
    // in the prepare step would close it again in every second picture.
    page->medals()->toggle();
    shoot(dir, "expanded", [] {});
    // value() gives null when there are fewer than three tiles, which the next line turns into a
    // clear failure instead of an access past the end.
    QWidget *tile = page->medals()->tiles().value(2);
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current() && current()->name() == QLatin1String("medalDetails"); }));
    shoot(dir, "details", [] {});
    // Closes the details and lets the pop finish before another collection is pushed.
    navigator()->pop();
    TestEnv::pump(300);

    AppState::get<ConnectionProvider>().setOnline(false);
    auto *offline = new GamificationScreen;
    RunTask::startTask(navigator()->push(new PageRoute(offline, "gamification")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return offline->isVisible() && !offline->medals()->state()->loading(); }));
    // This is a new screen, so the earlier toggle doesn't carry over and the collection has to be
    // opened again.
    offline->medals()->toggle();
    shoot(dir, "offline_expanded", [] {});
    IdleGate::reset();
}
