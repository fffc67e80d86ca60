// The gamification page's body on screen against the server model: the sections for phone,
// tablet and wide windows, the stars card (spinner, then the plain total) and its dialog, the
// calendars made afresh after a merge that brought days, and the streak card's toggle.
#include "features/progress/ui/strike_widget.h"

#include "features/progress/activity_streak.h"
#include "features/progress/activity_streak_card_state.h"
#include "features/progress/ui/activity_heatmap.h"
#include "features/progress/ui/activity_streak_widget.h"
#include "features/progress/ui/gamification_screen.h"
#include "features/progress/ui/stars_display.h"
#include "platform/app_lifecycle.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "server/model/progress_part.h"
#include "server/model/server_model.h"
#include "shell/shell_install.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/idle_gate.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the whole gamification screen at a chosen size and checks its body, the StrikeWidget,
// through the stars card, the streak card and the heatmap. SetUp puts the star total on the server
// and marks today as active locally; open then waits for both the stars and the heatmap, so tests
// start from a loaded page. Days added on the server later come in when the app is reported as
// resumed, and this replaces the calendars, so pointers to them must be fetched again from body().
// The dialog's idle behaviour is tested without the page.
class StrikeWidgetTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        ShellInstall::install(StartValues{});
        Route::setAnimationsEnabled(false);
        model.addSession(tokenOf(kAccount), kAccount);
        model.use<ProgressPart>().setStars(kAccount, 123456);
        runTask(ActivityStreakService::markTodayAsActive());
        runTask(AppState::get<ThemeProvider>().setTheme("default"));
    }
    void TearDown() override
    {
        window.reset();
        // The switch is shared by all routes in the process, so it is turned on again for the
        // tests that follow.
        Route::setAnimationsEnabled(true);
        SignedInServerTest::TearDown();
    }
    void open(QSize size)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        navigator = new Navigator(window.get());
        navigator->resize(size);
        Navigator::setRoot(navigator);
        screen = new GamificationScreen;
        RunTask::startTask(navigator->push(new PageRoute(screen, "gamification")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !body()->state()->isLoadingStars(); }));
        // The heatmap is asked for again on each try, and a null one counts as not ready yet.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return body()->heatmap() && !body()->heatmap()->isLoading(); }));
        TestEnv::pump(50);
    }
    // Goes through the current screen, so it is valid only between open and the window's reset.
    StrikeWidget *body() const { return screen->strikeWidget(); }

    ServerModel model{server};
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    GamificationScreen *screen = nullptr;
};

} // namespace

TEST_F(StrikeWidgetTest, EachWidthGetsItsLayoutAndTheWideOneSetsTheHeatmapBesideTheCalendar)
{
    using Kind = StrikeLayout::Kind;
    struct Case {
        int width;
        Kind kind;
        bool toggle;
    };
    // 600 and 601 sit on either side of the step from phone to tablet, so a limit moved by one
    // pixel fails here.
    for (const Case &c : {Case{600, Kind::phone, true}, Case{601, Kind::tablet, true}, Case{1440, Kind::wide, false}}) {
        SCOPED_TRACE(c.width);
        open({c.width, 900});
        EXPECT_EQ(body()->layoutKind(), c.kind);
        ActivityStreakWidget *card = body()->streakCard();
        ActivityHeatmap *map = body()->heatmap();
        ASSERT_TRUE(card && map);
        EXPECT_EQ(card->toggle() != nullptr, c.toggle) << "no toggle beside a side panel";
        // Both corners are mapped into the body, because positions relative to different parents
        // could not be compared.
        const QPoint cardAt = card->mapTo(body(), QPoint(0, 0));
        const QPoint mapAt = map->mapTo(body(), QPoint(0, 0));
        // The margins make sure that the heatmap is clearly moved along the right axis, not just
        // off by a few pixels.
        if (c.kind == Kind::wide)
            EXPECT_GT(mapAt.x(), cardAt.x() + 200) << "beside";
        else
            EXPECT_GT(mapAt.y(), cardAt.y() + 50) << "below";
        EXPECT_EQ(body()->starsDisplay()->starsText(), QStringLiteral("123456")) << "plain digits";
        // The total that came from the server has also been written to the local cache.
        EXPECT_EQ(Preferences::instance().getInt("user_stars"), std::optional<qint64>(123456));
        window.reset();
    }
}

TEST_F(StrikeWidgetTest, TheStarsCardOpensTheDialogThatOnlyItsButtonCloses)
{
    open({390, 844});
    QTest::mouseClick(body()->starsDisplay(), Qt::LeftButton);
    EpicStarsDialog *dialog = nullptr;
    // The lambda stores what it finds, so the dialog pointer is set as soon as the wait succeeds.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return (dialog = navigator->current()->findChild<EpicStarsDialog *>()) != nullptr; }));
    Route *route = navigator->current();
    // The barrier does not close it.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    TestEnv::pump(100);
    // Compares with the route noted before the click, so another route in its place would fail as
    // well.
    EXPECT_EQ(navigator->current(), route);
    QTest::mouseClick(dialog->findChild<QPushButton *>("letsGo"), Qt::LeftButton);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return navigator->current()->findChild<EpicStarsDialog *>() == nullptr; }));
}

TEST_F(StrikeWidgetTest, AMergeThatBroughtDaysMakesTheCalendarsAfreshAndTheToggleShowsTheMonth)
{
    open({390, 844});
    // A QPointer turns null when its object is destroyed, which is how the test later sees that
    // the heatmap was replaced and not just refreshed.
    QPointer<ActivityHeatmap> before = body()->heatmap();
    EXPECT_EQ(body()->state()->refreshCounter(), 0) << "the server held no days";
    EXPECT_EQ(before->currentStreak(), 1);

    // Three days before today and today itself make the streak of 4 expected below.
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 3);
    AppLifecycle::instance().report(AppLifecycleState::paused);
    AppLifecycle::instance().report(AppLifecycleState::resumed);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return body()->state()->refreshCounter() == 1; }));
    EXPECT_TRUE(before.isNull()) << "the old heatmap went";
    // The new heatmap loads its own data, so the raised counter alone does not mean that it is
    // ready.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return body()->heatmap() && !body()->heatmap()->isLoading(); }));
    EXPECT_EQ(body()->heatmap()->currentStreak(), 4);
    EXPECT_TRUE(body()->heatmap()->isVisible() && body()->streakCard()->isVisible()) << "the new calendars are on the page";
    EXPECT_EQ(body()->heatmap()->findChild<QLabel *>("footer")->text(), QStringLiteral("4 active days"));

    ActivityStreakWidget *card = body()->streakCard();
    // The streak card loads apart from the heatmap and needs its own wait.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card->state()->isLoading(); }));
    EXPECT_EQ(card->findChild<QLabel *>("stat0")->text(), "4");
    EXPECT_EQ(card->findChild<QLabel *>("stat2")->text(), "7");
    QTest::mouseClick(card->toggle(), Qt::LeftButton);
    // Read straight after the click, before the 30 days have been loaded.
    EXPECT_EQ(card->findChild<QLabel *>("stat2")->text(), "30") << "the window's length changes at once";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card->state()->isLoading(); }));
    EXPECT_EQ(card->state()->days().size(), 30);
    EXPECT_TRUE(card->calendar()->isVisible());
}

// Uses no fixture, so it installs the shell itself. The gate has to be idle before the dialog is
// built, because the case is a dialog that opens while the user is already away.
TEST(EpicStarsDialogTest, OpenedWhileIdleItRestsAndTheFirstInputStartsItsLoops)
{
    ShellInstall::install(StartValues{});
    FakeClock clock;
    IdleGate::poke();
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    EpicStarsDialog dialog(false);
    dialog.show();
    // Time for a loop that was wrongly started to move one of the values below.
    TestEnv::pump(100);
    EXPECT_EQ(dialog.rotation(), 0) << "the emblem stands still";
    EXPECT_DOUBLE_EQ(dialog.pulse(), 0.5) << "the pulse rests at its middle size";
    EXPECT_EQ(dialog.sparkle(), 0) << "the sparkles rest hidden";

    IdleGate::poke();
    // Both values must be above zero in the same try, so one loop starting alone is not enough.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return dialog.rotation() > 0 && dialog.sparkle() > 0; }, 3000));
    // The gate is static; this clears the state that the fake clock left in it.
    IdleGate::reset();
}

// Pictures of the page for a person to look at; written only when a folder is given.
TEST_F(StrikeWidgetTest, ScreenshotsOfThePage)
{
    const QString dir = Screenshots::folder("gamification_page");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // Nine days before today and today itself give the pictures a run of ten days.
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 9);
    struct Shot {
        QString theme, language;
        QSize size;
        bool expand;
    };
    const Shot shots[] = {{"default", "en", {390, 844}, false}, {"default", "en", {390, 844}, true},
                          {"papercraft", "en", {1180, 820}, false}, {"default", "en", {1440, 900}, false},
                          {"default", "fa", {390, 844}, true},     {"fantasy", "en", {390, 844}, true},
                          {"fantasy", "en", {1440, 900}, false},   {"anime", "en", {390, 844}, false},
                          {"anime", "en", {1180, 820}, false}};
    for (const Shot &s : shots) {
        runTask(AppState::get<ThemeProvider>().setTheme(s.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(s.language));
        open(s.size);
        // The wide layout has no toggle, so the pointer is checked before it is clicked.
        if (s.expand && body()->streakCard()->toggle()) {
            QTest::mouseClick(body()->streakCard()->toggle(), Qt::LeftButton);
            TestEnv::waitUntil([&] { return !body()->streakCard()->state()->isLoading(); });
        }
        TestEnv::pump(600);
        // The month view gets its own ending, for example
        // Screenshot_page_default_fa_390x844_month.png, so it does not overwrite the picture of
        // the week at the same size.
        window->grab().save(dir + QStringLiteral("/Screenshot_page_%1_%2_%3x%4%5.png")
                                      .arg(s.theme, s.language)
                                      .arg(s.size.width())
                                      .arg(s.size.height())
                                      .arg(s.expand ? QStringLiteral("_month") : QString()));
        // The dialog is opened over the same page, so the two pictures share their theme, language
        // and size.
        QTest::mouseClick(body()->starsDisplay(), Qt::LeftButton);
        TestEnv::pump(600);
        window->grab().save(dir + QStringLiteral("/Screenshot_stars_%1_%2_%3x%4.png").arg(s.theme, s.language).arg(s.size.width()).arg(s.size.height()));
        // Removes the page together with the open dialog, so the next shot starts from a new
        // window.
        window.reset();
    }
}
