// The home screen's part in the re-engagement notifications: the question asked once after
// the first frame, the series planned on going to the background (and waited for at quit).
#include "screens/home_reengagement.h"

#include "l10n/app_localizations.h"
#include "platform/method_channel.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home_registry.h"
#include "services/notification.h"
#include "services/reengagement_notification.h"
#include "services/session.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/quit_work.h"
#include "widgets/common/reengagement_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A native side that answers each call after a real wait, as a companion across a process would.
class SlowSide : public RecordingNativeSide
{
public:
    // The wait comes before the base class handles the call, so what the base records shows up at
    // least 20 ms late. That delay lets the quit test look at a series that is still under way.
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override
    {
        // The timer lives in the coroutine's frame, so it stays alive while the call is suspended
        // on it.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        // QCoro's own timer wait: awaiting the private timeout signal trips UBSan inside QCoro.
        co_await timer;
        co_return co_await RecordingNativeSide::handle(method, arguments);
    }
};

class PageHost : public HomeHost
{
public:
    explicit PageHost(QWidget *page)
        : m_page(page)
    {
    }
    QWidget *homeWidget() override { return m_page; }
    void showTab(int) override {}
    bool isTabletLayout() const override { return false; }
    HomeDeckView *deckView() const override { return nullptr; }
    bool showTodosSection() override { return false; }

private:
    QWidget *m_page;
};

// Puts a plain widget where the home screen would be and a recording native side behind the
// notification channel. The tests call HomeReengagement directly with that widget and read the
// effect from the recorded calls, the stored preferences and the route on top.
class HomeReengagementTest : public AppWindowTest
{
protected:
    std::pair<QWidget *, QString> firstPage() override
    {
        home = new QWidget;
        return {home, QStringLiteral("home")};
    }
    void beforeWindow() override
    {
        server.on(QStringLiteral("PUT"), QStringLiteral("/v1/gamification/profile-theme"),
                  FakeServer::Response::json(QJsonObject{{"message", "success"}}));
        // Registered before the window exists, so a call made while it opens already reaches the
        // recorder.
        MethodChannel::registerNativeSide(Notifications::kChannel, side);
    }
    void TearDown() override
    {
        // Unregistering goes by channel name, so it also removes the slow side that the quit test
        // puts in place of this one.
        MethodChannel::unregisterNativeSide(Notifications::kChannel);
        AppWindowTest::TearDown();
    }

    // Null whenever something else is on top, so the same call tells both that the question has
    // not come yet and that it is gone.
    ReengagementDialog *dialog() const { return qobject_cast<ReengagementDialog *>(top()); }
    // A missing key reads as false here. Where "never stored" and "stored as false" must be told
    // apart, compare the optional from getBool instead.
    bool prefBool(const char *key) const { return Preferences::instance().getBool(QString::fromLatin1(key)).value_or(false); }

    // Shared between the channel and the fixture, so a test can change the answers and read the
    // calls after it was registered.
    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
    // A QPointer, because the page may be deleted during a test: it turns null then, which is how
    // a test sees that the page is really gone.
    QPointer<QWidget> home;
};

} // namespace

TEST_F(HomeReengagementTest, TheQuestionComesHalfASecondAfterTheFirstFrameAndItsAnswerIsKept)
{
    struct Case {
        const char *name;
        bool allow;
        bool permission;
        QStringList calls;
        bool enabled;
    };
    // The stored setting follows the user's answer and not the system's: in the second case the
    // permission is refused, yet reengagement_enabled becomes true. Declining asks for no
    // permission and cancels what was planned.
    const Case cases[] = {
        {"allowed and permitted", true, true, {"requestPermission"}, true},
        {"allowed though the system refuses", true, false, {"requestPermission"}, true},
        {"not now", false, true, {"cancelReengagementNotifications"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new clock for each case, so the half second is counted from zero again.
        FakeClock clock;
        // The previous case stored that the question was shown; without this the next case would
        // never get its dialog.
        Preferences::instance().clear();
        side->calls.clear();
        side->answers.insert("requestPermission", c.permission);
        auto asking = RunTask::startTask(HomeReengagement::_checkAndShowReengagementDialog(home));
        // 499 ms and then 1 ms more pin the delay at exactly 500: a shorter one fails the check
        // between the two steps, a longer one the wait after them.
        clock.advance(499);
        EXPECT_EQ(dialog(), nullptr);
        clock.advance(1);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog() != nullptr; }));
        // Only its own buttons answer it: Escape leaves it standing.
        QTest::keyClick(app->navigator()->current(), Qt::Key_Escape);
        // Gives a dialog that did react to Escape the time to close, so that the next check would
        // notice.
        TestEnv::pump();
        ASSERT_NE(dialog(), nullptr);
        QTest::mouseClick(c.allow ? dialog()->allowButton() : dialog()->notNowButton(), Qt::LeftButton);
        ASSERT_TRUE(RunTask::waitFor(asking));
        EXPECT_EQ(side->methods(), c.calls);
        // Compares the optional itself. In the "not now" case an unset key would not equal false,
        // so this proves that the refusal was written.
        EXPECT_EQ(Preferences::instance().getBool("reengagement_enabled"), c.enabled);
        EXPECT_TRUE(prefBool("reengagement_dialog_shown"));

        // Answered once, never asked again.
        runTask(HomeReengagement::_checkAndShowReengagementDialog(home));
        EXPECT_EQ(dialog(), nullptr);
    }
}

// The page is taken away during the half second before the question. The waiting task must then
// end by itself, without a dialog, a native call or the mark that would keep the question from
// being asked later.
TEST_F(HomeReengagementTest, AHomeScreenGoneBeforeTheQuestionLeavesItForNextTime)
{
    FakeClock clock;
    auto asking = RunTask::startTask(HomeReengagement::_checkAndShowReengagementDialog(home));
    app->navigator()->replace(new PageRoute(new QWidget, QStringLiteral("login")));
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Objects given to deleteLater are destroyed by this deferred event, and sending it here
        // makes the deletion happen inside the wait. The clock may move on only once the page is
        // gone, or the case would not be tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return home.isNull();
    }));
    clock.advance(500);
    ASSERT_TRUE(RunTask::waitFor(asking));
    EXPECT_FALSE(prefBool("reengagement_dialog_shown"));
    EXPECT_TRUE(side->calls.isEmpty());
}

// Two live pages ask within the same half second. The first request holds the question until it
// ends; the second returns at once instead of queueing.
TEST_F(HomeReengagementTest, TwoHomesAskingAtOnceShowOneQuestion)
{
    FakeClock clock;
    auto *second = new QWidget;
    RunTask::startTask(app->navigator()->push(new PageRoute(second, QStringLiteral("home"))));
    auto first = RunTask::startTask(HomeReengagement::_checkAndShowReengagementDialog(home));
    auto again = RunTask::startTask(HomeReengagement::_checkAndShowReengagementDialog(second));
    // The clock has not moved since the start, so a request that is done here cannot have waited
    // its half second.
    EXPECT_TRUE(again->done) << "the second asks nothing while the first is on its way";
    clock.advance(500);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog() != nullptr; }));
    // Leaves time for a second question to turn up before the routes are counted.
    TestEnv::pump(50);
    // Counted over the whole stack, because a second dialog would lie over the first and the top
    // route alone would not show it. Each match adds 1.
    int questions = 0;
    for (const Route *r : app->navigator()->routes())
        questions += r->name() == QStringLiteral("reengagementDialog");
    EXPECT_EQ(questions, 1);
    QTest::mouseClick(dialog()->notNowButton(), Qt::LeftButton);
    ASSERT_TRUE(RunTask::waitFor(first));
    EXPECT_TRUE(prefBool("reengagement_dialog_shown"));

    // Once it is answered or given up, a later home may ask again when the answer was not kept.
    Preferences::instance().clear();
    // The mark was cleared, so only a hold left over from the first request could still stop this
    // one. The dialog appearing shows that the hold ended with that request.
    auto later = RunTask::startTask(HomeReengagement::_checkAndShowReengagementDialog(second));
    clock.advance(500);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return dialog() != nullptr; }));
    QTest::mouseClick(dialog()->notNowButton(), Qt::LeftButton);
    ASSERT_TRUE(RunTask::waitFor(later));
}

// Signing in is the condition for both kinds of notification, and each then depends on its own
// switch: the series of five on reengagement_enabled, the reminder on daily_reminder_enabled.
TEST_F(HomeReengagementTest, GoingToTheBackgroundPlansTheSeriesInTheScreensLanguageAndRefreshesTheReminder)
{
    struct Case {
        const char *name;
        bool signedIn;
        bool reengagement;
        bool dailyReminder;
        int series;
        bool daily;
    };
    const Case cases[] = {
        {"signed in", true, true, true, 5, true},
        {"re-engagement off: only the reminder", true, false, true, 0, true},
        {"reminder off", true, true, false, 5, false},
        {"signed out: nothing", false, true, true, 0, false},
    };
    runTask(AppState::get<LocaleProvider>().setLocale(QStringLiteral("de")));
    // Always picks the first variant of a message, which makes the expected body of the first
    // notification reengagement2d_1 and not one of several.
    ReengagementMessages::setRandom([](int) { return 0; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The language was set once before the loop and must outlast this: the texts are expected
        // in German in each case although the stored preferences are gone.
        Preferences::instance().clear();
        side->calls.clear();
        if (c.signedIn)
            signIn();
        else
            Session::clear();
        Preferences::instance().setBool("reengagement_enabled", c.reengagement);
        Preferences::instance().setBool("daily_reminder_enabled", c.dailyReminder);
        Preferences::instance().setInt("reminder_hour", 7);
        runTask(HomeReengagement::_scheduleReengagementNotifications(home));
        // Filtered by method name, so other calls, such as the cancelling of an older series, do
        // not disturb the count.
        const auto series = side->callsOf("scheduleReengagementNotification");
        EXPECT_EQ(series.size(), c.series);
        if (!series.isEmpty()) {
            EXPECT_EQ(series[0].arguments.value("body"), lookupAppLocalizations(AppLocale(QStringLiteral("de")))->reengagement2d_1());
        }
        const auto daily = side->callsOf("scheduleNotification");
        EXPECT_EQ(daily.size(), c.daily ? 1 : 0);
        if (!daily.isEmpty()) {
            EXPECT_EQ(daily[0].arguments.value("hour"), 7);
            // No minute was stored, just the hour 7, so 30 is what the reminder falls back to.
            EXPECT_EQ(daily[0].arguments.value("minute"), 30);
            EXPECT_EQ(daily[0].arguments.value("title"), lookupAppLocalizations(AppLocale(QStringLiteral("de")))->dailyReminderNotificationTitle());
        }
    }
}

// The paused event returns while the native calls are still going on; QuitWork::finish then waits
// for them up to a limit in milliseconds and tells whether they ended in time.
TEST_F(HomeReengagementTest, QuittingWaitsForTheSeriesAndNoLongerThanItsBound)
{
    auto slow = std::make_shared<SlowSide>();
    MethodChannel::registerNativeSide(Notifications::kChannel, slow);
    PageHost host(home);
    HomeRegistry::run(HomeEvent::paused, host);
    // The complete run is six calls, one to cancel and five to schedule. Fewer than six here shows
    // that the event did not block until all were answered.
    EXPECT_LT(slow->calls.size(), 6);
    // Even one after the other, six waits of 20 ms take about 120 ms, far inside the bound.
    EXPECT_TRUE(QuitWork::finish(3000));
    EXPECT_EQ(slow->methods().value(0), QStringLiteral("cancelReengagementNotifications"));
    EXPECT_EQ(slow->callsOf("scheduleReengagementNotification").size(), 5);

    // A companion slower than the bound holds the exit only for the bound.
    slow->calls.clear();
    HomeRegistry::run(HomeEvent::paused, host);
    // A bound of 10 ms is shorter than the 20 ms wait of a single call, so the work cannot be done
    // by then.
    EXPECT_FALSE(QuitWork::finish(10));
    // Giving up waiting does not drop the work: it goes on and ends here, before the host and the
    // window are torn down.
    EXPECT_TRUE(QuitWork::finish(3000));
}

TEST_F(HomeReengagementTest, UnknownMessageKeysGiveTheFirstTwoDayText)
{
    const auto english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // A known key gives its own text. The next number up, and a key that is no re-engagement
    // message, both fall back to the same text instead of an empty one.
    EXPECT_EQ(HomeReengagement::_getLocalizedReengagementMessage(*english, "reengagement7d_6"), english->reengagement7d_6());
    EXPECT_EQ(HomeReengagement::_getLocalizedReengagementMessage(*english, "reengagement7d_7"), english->reengagement2d_1());
    EXPECT_EQ(HomeReengagement::_getLocalizedReengagementMessage(*english, "appName"), english->reengagement2d_1());
}

// Pictures of the question for a person to look at; written only when a folder is given.
TEST_F(HomeReengagementTest, ScreenshotsOfTheQuestionInEveryLook)
{
    const QString dir = Screenshots::folder(QStringLiteral("reengagement"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    struct Shot {
        QString theme, language;
        QSize size;
    };
    // Each look in phone and tablet size, then two languages written right to left and one low
    // window, where the dialog has the least height.
    const QList<Shot> shots = {
        {"default", "en", {390, 844}},    {"default", "en", {1180, 820}},  {"papercraft", "en", {390, 844}},
        {"papercraft", "en", {1180, 820}}, {"anime", "en", {390, 844}},     {"anime", "en", {1180, 820}},
        {"fantasy", "en", {390, 844}},     {"fantasy", "en", {1180, 820}},  {"default", "ar", {390, 844}},
        {"papercraft", "fa", {390, 844}},  {"default", "en", {390, 560}},
    };
    for (const Shot &s : shots) {
        runTask(AppState::get<ThemeProvider>().setTheme(s.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(s.language));
        app->resize(s.size);
        // Opens the dialog directly, past the half second and the stored mark, so it can be shown
        // again for each picture without clearing anything.
        auto shown = RunTask::startTask(HomeReengagement::_showReengagementPermissionDialog(home));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog() != nullptr; }));
        TestEnv::pump(300);
        // The first shot becomes reengagement_default_en_390x844.png.
        app->grab().save(QStringLiteral("%1/reengagement_%2_%3_%4x%5.png")
                             .arg(dir, s.theme, s.language)
                             .arg(s.size.width())
                             .arg(s.size.height()));
        QTest::mouseClick(dialog()->notNowButton(), Qt::LeftButton);
        ASSERT_TRUE(RunTask::waitFor(shown));
        // The task's value is the answer given in the dialog, and "not now" gives false.
        EXPECT_FALSE(*shown->value);
    }
}
