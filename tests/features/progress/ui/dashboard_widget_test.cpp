// The dashboard tab in the app's window against the server model: the shortcut cards open
// their tabs and the top bar's stars the medal collection, the sections show the learner's
// record as painted, the layout switches at 600, and a reload keeps what a failed part showed.
#include "features/progress/ui/dashboard_widget.h"

#include "features/notebooks/note.h"
#include "features/progress/activity_streak.h"
#include "features/progress/dashboard_state.h"
#include "features/progress/progress_server_fixture.h"
#include "features/progress/ui/analytics_charts_section.h"
#include "features/progress/ui/gamification_hero_section.h"
#include "features/progress/ui/gamification_screen.h"
#include "features/progress/ui/medals_showcase.h"
#include "features/progress/ui/mini_leaderboard_section.h"
#include "features/progress/ui/quick_access_section.h"
#include "features/progress/ui/quick_resume_section.h"
#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "platform/preferences.h"
#include "screens/home.h"
#include "server/model/decks_part.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/paint_recorder.h"
#include "support/qt_printers.h"
#include "toolkit/pull_to_refresh.h"
#include "utils/refresh_ticks.h"
#include "widgets/common/charts/line_chart.h"
#include "widgets/common/charts/radar_chart.h"
#include "widgets/menu/top_bar.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The progress fixture's server in the app's window.
class DashboardWindowTest : public AppWindowTest
{
protected:
    // Prepares a learner far down the list: 45 others hold 2000 down to 1560 stars against the
    // account's 50, which makes the account number 46. The server knows four active days before
    // today; a test that wants today counted marks it itself.
    void SetUp() override
    {
        AppWindowTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
        ProgressPart &progress = model.use<ProgressPart>();
        model.use<DecksPart>();
        progress.setStars(kAccount, 50);
        progress.setUsername(kAccount, QStringLiteral("Ada"));
        progress.setAchievements(kAccount, {{"firstboxadded", true}, {"firsttestdone", false}});
        QList<ProgressPart::Learner> others;
        for (int i = 0; i < 45; ++i)
            others.append({QStringLiteral("Learner %1").arg(i + 1), 2000 - i * 10});
        progress.setOtherLearners(others);
        progress.setAnalytics(kAccount, {QJsonObject{{"totalReviews", 3}}, ProgressSample::themes(), ProgressSample::positions(),
                                         ProgressSample::averages()});
        progress.setActiveDaysBeforeToday(kAccount, 4);
        // Collects each vibration in order. The observer is static and holds this fixture, so
        // TearDown() must remove it before the fixture is gone.
        Haptics::setObserver([this](Haptics::Kind k) { taps << k; });
    }
    void TearDown() override
    {
        Haptics::setObserver({});
        AppWindowTest::TearDown();
    }

    // Pushes the dashboard alone, without the home screen. Its callbacks only write numbers into
    // opened, where 3 stands for the decks tab. The size is set before the widget is made, so the
    // first layout already has the right width.
    DashboardWidget *openDashboard(QSize size = {390, 844})
    {
        app->resize(size);
        auto *dashboard = new DashboardWidget([this] { opened << 3; }, [this] { opened << 5; }, [this] { opened << 1; },
                                              [this] { opened << 6; });
        RunTask::startTask(navigator()->push(new PageRoute(dashboard, "dashboard")));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return dashboard->isVisible() && !dashboard->state()->isLoadRunning(); }));
        TestEnv::pump(50);
        return dashboard;
    }
    // Renders the widget into a recorder and returns the texts it painted. This reaches what a
    // card paints itself, where no label exists to be asked, and keeps the painting order.
    static QString paintedTexts(QWidget *w)
    {
        PaintRecorder recorder;
        w->render(&recorder);
        return recorder.texts();
    }
    // The same, with the spaces the card's line breaks take out of its texts gone too.
    static QString wordsPainted(QWidget *w) { return paintedTexts(w).remove(QLatin1Char(' ')); }
    // Presses and releases in the middle of the widget, given as a point of its own coordinates.
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    ServerModel model{server};
    QList<int> opened;
    QList<Haptics::Kind> taps;
};

// Numbers the decks from 1 and makes the first ones ready: decks(14, 12) gives "Deck 1" to "Deck
// 14", of which the last two have no "Start" and don't count as ready.
QList<QJsonObject> decks(int count, int ready)
{
    QList<QJsonObject> list;
    for (int i = 1; i <= count; ++i)
        list.append(ProgressSample::deck(i, QStringLiteral("Deck %1").arg(i), i <= ready ? std::optional<QString>("Start") : std::nullopt));
    return list;
}

} // namespace

TEST_F(DashboardWindowTest, TheCardsOpenTheirTabsAndTheTopBarsStarsOpenTheMedals)
{
    ProgressSample::storeDecks(decks(3, 2));
    // The real home screen is used here instead of openDashboard(), because the point is which tab
    // a card leads to.
    auto *home = new HomeScreen(2);
    RunTask::startTask(navigator()->push(new PageRoute(home, "home")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->isVisible(); }));
    auto *dashboard = qobject_cast<DashboardWidget *>(home->tabScreen(2));
    ASSERT_NE(dashboard, nullptr);
    EXPECT_NE(AppState::find<NoteProvider>(), nullptr) << "the note state is made with the tab";
    // Two of the three stored decks are ready. The "studyNow" button clicked further down is
    // looked up without a null check, so this state has to be reached first.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dashboard->quickResume()->state() == QuickResume::State::ready; }));

    const std::pair<QuickAccess::Target, int> cards[] = {
        {QuickAccess::Target::decks, 3}, {QuickAccess::Target::notebooks, 5}, {QuickAccess::Target::cloud, 1}};
    for (const auto &[target, tab] : cards) {
        // Each click leaves the dashboard, so the tab is brought back before the next card is
        // clicked.
        home->showTab(2);
        TestEnv::pump(20);
        click(dashboard->quickAccess()->card(target));
        EXPECT_EQ(home->currentIndex(), tab);
    }
    home->showTab(2);
    TestEnv::pump(20);
    click(dashboard->quickResume()->findChild<QWidget *>("studyNow"));
    EXPECT_EQ(home->currentIndex(), 3) << "Study Now opens the decks";
    // One light tap for each of the three cards and a medium one for Study Now. Going back with
    // showTab() adds none.
    EXPECT_EQ(taps, (QList<Haptics::Kind>{Haptics::Kind::light, Haptics::Kind::light, Haptics::Kind::light, Haptics::Kind::medium}));

    // A press that leaves the card before its release opens nothing.
    home->showTab(2);
    TestEnv::pump(20);
    QuickAccessCard *decksCard = dashboard->quickAccess()->card(QuickAccess::Target::decks);
    QTest::mousePress(decksCard, Qt::LeftButton, {}, decksCard->rect().center());
    // The point is relative to the card, so -20, -20 lies above and to the left of it.
    QTest::mouseRelease(decksCard, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(home->currentIndex(), 2);

    StarsChip *stars = home->topBar()->starsChip();
    click(stars);
    GamificationScreen *page = topAs<GamificationScreen>();
    ASSERT_NE(page, nullptr);
    MedalsShowcase *medals = page->medals();
    ASSERT_NE(medals, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !medals->state()->loading(); }));
    // The total counts medals still to be earned as well, so it is 11 whatever the learner has.
    // The chip puts the earned number before it.
    EXPECT_EQ(medals->state()->totalCount(), 11);
    EXPECT_EQ(medals->chipText(), QStringLiteral("%1/11").arg(medals->state()->earnedCount()));
}

// Each return to the app marks today active; the record goes to the server only once a push is due.
TEST_F(DashboardWindowTest, ComingBackMarksTodayActiveAndPushesTheRecordOnceAPushIsDue)
{
    // The fixture's days lie before the real today.
    FakeClock clock(QDateTime(QDate::currentDate(), QTime(9, 0)));
    const QString push = QStringLiteral("/v1/gamification/user/streak/sync");
    const QString today = ActivityStreakService::formatDate(QDate::currentDate());
    // A return consists of both reports, first away and then back, as the platform would send
    // them.
    const auto comeBack = [] {
        AppLifecycle::instance().report(AppLifecycleState::paused);
        AppLifecycle::instance().report(AppLifecycleState::resumed);
    };
    // Reads the record on the device, not the server's. The test needs both to tell a day that was
    // marked from a day that was also pushed.
    const auto markedHere = [&] { return runTask(ActivityStreakService::getActivityData()).value(today); };
    ProgressPart &progress = model.use<ProgressPart>();

    auto *home = new HomeScreen(2);
    RunTask::startTask(navigator()->push(new PageRoute(home, "home")));
    ASSERT_TRUE(server.waitForRequests("POST", push, 1)) << "a first start has never pushed";
    // Gives the answer to the first push time to arrive, so that the come-back below meets a
    // finished push and not a running one.
    TestEnv::pump(100);

    comeBack();
    ASSERT_TRUE(TestEnv::waitUntil(markedHere));
    TestEnv::pump(100);
    // The day is already marked on the device at this point, so an unchanged count means the push
    // was held back, not that the marking failed.
    EXPECT_EQ(server.count("POST", push), 1) << "the last push is under six hours old";
    EXPECT_FALSE(progress.storedDays(kAccount).value(today));

    // One millisecond past the period is enough for a push to be due. Starting at nine, six hours
    // more end shortly after 15:00, so the date in today is still the right one.
    clock.advance(ActivityStreakService::kSyncPeriodMs + 1);
    comeBack();
    ASSERT_TRUE(server.waitForRequests("POST", push, 2));
    // The request may be counted before the model has stored its content, so the stored day is
    // awaited and not read at once.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return progress.storedDays(kAccount).value(today); }));
}

TEST_F(DashboardWindowTest, TheSectionsShowTheLearnersRecord)
{
    ProgressSample::storeDecks(decks(14, 12));
    // Has to come before the dashboard opens. Together with the server's four days it makes the
    // streak of 5 that is checked below.
    runTask(ActivityStreakService::markTodayAsActive());
    DashboardWidget *dashboard = openDashboard();
    ASSERT_FALSE(dashboard->showsLoading());

    // A card breaks its texts into lines by width. Comparing without spaces keeps the check
    // independent of where a break falls.
    const QString decksCard = wordsPainted(dashboard->quickAccess()->card(QuickAccess::Target::decks));
    EXPECT_TRUE(decksCard.contains("14TotalDecks")) << decksCard.toStdString();
    EXPECT_TRUE(decksCard.contains("12ReadytoReview"));
    EXPECT_TRUE(decksCard.endsWith("12")) << "the badge, drawn last";
    EXPECT_TRUE(wordsPainted(dashboard->quickAccess()->card(QuickAccess::Target::notebooks)).contains("0TotalNotes"));

    QWidget *resume = dashboard->quickResume()->card();
    EXPECT_EQ(resume->findChild<QLabel *>("readyHeader")->text(), QStringLiteral("12 decks ready to study"));
    const QList<QLabel *> positions = resume->findChildren<QLabel *>("position");
    // Twelve decks are ready, but the card lists only the first five, numbered from 1.
    ASSERT_EQ(positions.size(), 5);
    EXPECT_EQ(positions.first()->text(), "1");
    EXPECT_EQ(positions.last()->text(), "5");

    GamificationHeroSection *hero = dashboard->hero();
    EXPECT_EQ(hero->streakText(), QStringLiteral("5"));
    EXPECT_EQ(hero->todayIndex(), 6);
    EXPECT_TRUE(hero->flameBounces());
    EXPECT_EQ(hero->medals().size(), 9);
    EXPECT_TRUE(hero->medals().at(0).earned) << "first deck, from the server";
    // The streak of 5 is beyond the three days this medal asks for.
    EXPECT_TRUE(hero->medals().at(8).earned) << "three days on the current streak";

    MiniLeaderboardSection *board = dashboard->leaderboard();
    // Number 46 doesn't fit among the top rows, so the learner's own row comes last, set off by
    // the separator.
    ASSERT_EQ(board->rowWidgets().size(), 6);
    ASSERT_NE(board->separator(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(board->separator())->text(), QStringLiteral("···"));
    const QString own = paintedTexts(board->rowWidgets().last());
    // The row paints the rank first and the stars last, so the two ends of the text pin 46 and 50.
    // The first row must not carry the learner's mark.
    EXPECT_TRUE(own.startsWith("46")) << own.toStdString();
    EXPECT_TRUE(own.contains("Ada") && own.contains("YOU") && own.endsWith("50"));
    EXPECT_FALSE(paintedTexts(board->rowWidgets().first()).contains("YOU"));

    AnalyticsChartsSection *charts = dashboard->charts();
    EXPECT_TRUE(charts->isVisible());
    ASSERT_NE(charts->radar(), nullptr);
    ASSERT_NE(charts->line(), nullptr);
    EXPECT_EQ(charts->radar()->spec().sets.size(), 2) << "the learner and the average";
    EXPECT_EQ(charts->line()->spec().series.at(0).values, (QList<double>{40, 30, 20, 10, 5}));
}

TEST_F(DashboardWindowTest, FirstStartWithNothingShowsTheWelcomeTheCallForStarsAndNoCharts)
{
    // Takes back the stars and days from SetUp(). No decks are stored either, while the other
    // learners and the analytics stay on the server.
    model.use<ProgressPart>().setStars(kAccount, 0);
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 0);
    DashboardWidget *dashboard = openDashboard();
    EXPECT_EQ(dashboard->quickResume()->state(), QuickResume::State::welcome);
    EXPECT_EQ(dashboard->leaderboard()->view().mode, LeaderboardRows::Mode::earnStars);
    EXPECT_TRUE(dashboard->leaderboard()->findChild<QWidget *>("earnStars")->isVisible());
    EXPECT_FALSE(dashboard->charts()->isVisible()) << "no deck: no charts, whatever the analytics say";
    EXPECT_EQ(dashboard->hero()->streakText(), QStringLiteral("0"));
    EXPECT_FALSE(dashboard->hero()->flameBounces());
    EXPECT_DOUBLE_EQ(dashboard->hero()->flameScale(), 1.0) << "a still flame";
    // The first medal is left out because SetUp() has the server report it as earned, even for a
    // learner without stars or days.
    for (const HeroMedal &m : dashboard->hero()->medals().mid(1))
        EXPECT_FALSE(m.earned) << m.key.toStdString();

    // On the welcome the whole card is the button, with no deck to pick.
    click(dashboard->quickResume()->card());
    EXPECT_EQ(opened, QList<int>{3}) << "the welcome leads to the decks";
}

TEST_F(DashboardWindowTest, TheTabletLayoutStartsAtAContentAreaSixHundredWide)
{
    // Without a deck the charts would be hidden and there would be no positions to compare.
    ProgressSample::storeDecks(decks(2, 1));
    DashboardWidget *dashboard = openDashboard({599, 844});
    EXPECT_FALSE(dashboard->isTabletLayout());
    AnalyticsChartsSection *charts = dashboard->charts();
    EXPECT_GT(charts->lineCard()->y(), charts->radarCard()->y()) << "stacked, the radar first";

    // Resizes the same dashboard instead of opening another, so the switch has to work on a live
    // widget. 599 is still the phone layout, 600 already the tablet one.
    app->resize(600, 844);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dashboard->isTabletLayout(); }));
    TestEnv::pump(50);
    EXPECT_EQ(charts->lineCard()->y(), charts->radarCard()->y());
    EXPECT_LT(charts->radarCard()->x(), charts->lineCard()->x()) << "the radar at the reading start";
    // The expected text has no spaces because wordsPainted() takes them out.
    EXPECT_TRUE(wordsPainted(dashboard->quickAccess()->card(QuickAccess::Target::cloud)).contains("Edit·Save·Accessanywhere"));

    app->resize(1180, 820);
    TestEnv::pump(50);
    // The window is 1180 wide here, so the limit does take effect.
    EXPECT_LE(dashboard->quickAccess()->width(), DashboardWidget::kMaxColumnWidth) << "the column stays at most 900 wide";
}

TEST_F(DashboardWindowTest, APullOrF5GoesToTheNetworkAndAFailedReloadKeepsTheLeaderboard)
{
    ProgressSample::storeDecks(decks(1, 1));
    DashboardWidget *dashboard = openDashboard();
    ASSERT_EQ(dashboard->leaderboard()->rowWidgets().size(), 6);
    // Taken after the first load. The checks below count from here, because the server's count is
    // a running total.
    const int before = server.count("GET", "/v1/gamification/leaderboard");

    // A tick asks for a reload but accepts recent data. With the first load only moments old, no
    // request may go out.
    RefreshTicks::dashboard().add();
    TestEnv::pump(100);
    EXPECT_EQ(server.count("GET", "/v1/gamification/leaderboard"), before) << "reused within 60 s";
    // A reload pressed during a load joins it; on a slow machine the tick's load may still run.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !dashboard->state()->isLoadRunning(); }));

    // Key presses that act as shortcuts reach only an active window, so the test waits for the
    // activation before it sends F5.
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    QTest::keyClick(dashboard, Qt::Key_F5);
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/gamification/leaderboard", before + 1));
    // The refresh has to end before the next key, as a reload asked for meanwhile would join it
    // and the second request would never come.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !dashboard->pull()->isRefreshing(); }));
    QTest::keyClick(dashboard, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/gamification/leaderboard", before + 2));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !dashboard->pull()->isRefreshing(); }));

    model.failNext("GET", "/v1/", ServerModel::Fault::serverError, -1);
    // Each request now fails until the faults are cleared. The refresh must still come to an end,
    // and the sections must keep what they showed before.
    dashboard->pull()->trigger();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !dashboard->pull()->isRefreshing(); }));
    EXPECT_EQ(dashboard->leaderboard()->rowWidgets().size(), 6) << "the cached leaderboard stays";
    EXPECT_NE(dashboard->charts()->radar(), nullptr);
    model.clearFaults();
}
