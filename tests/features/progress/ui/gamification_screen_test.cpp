// The gamification page's looks, end to end against the server model: the learner's figures
// (stars cached, days merged from the server) unlock a look, its pack comes from the server
// through the download dialog, and a second tap applies it.
#include "features/progress/ui/gamification_screen.h"

#include "features/progress/activity_streak.h"
#include "features/progress/theme_download_dialog_state.h"
#include "features/progress/ui/theme_download_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_lifecycle.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "server/model/progress_part.h"
#include "server/model/themes_part.h"
#include "services/theme_download.h"
#include "shell/shell_install.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the real gamification screen in its own window against a modelled server. SetUp gives the
// account its stars and active days, open pushes the screen on a fresh navigator, and the tests
// then tap theme tiles and read the labels that result. A tap on a look not yet fetched leads to
// the download dialog in the top route, which starts ThemeDownloadService; a tap on a fetched one
// changes ThemeProvider. Since requests and merges finish later, the tests wait for a visible
// result or a counted request before they check anything.
class GamificationScreenTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        ShellInstall::install(StartValues{});
        Route::setAnimationsEnabled(false);
        model.addSession(tokenOf(kAccount), kAccount);
        model.use<ThemesPart>().setRoot(QStringLiteral(TAVORA_THEME_PACKS_DIR));
        // 12 stars and, with the server's four days before today, a five-day run.
        model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 4);
        // The cached total and the server's total are both 12, so reading either one gives the
        // tiles the same figure.
        Preferences::instance().setInt("user_stars", 12);
        model.use<ProgressPart>().setStars(kAccount, 12);
        runTask(ActivityStreakService::markTodayAsActive());
        // Starting from "default" is what lets the tests tell that a download applied nothing and
        // that the second tap did.
        runTask(AppState::get<ThemeProvider>().setTheme("default"));
    }
    void TearDown() override
    {
        // The window goes first, while the server and the model behind its screen are still there.
        window.reset();
        // The switch is static, so leaving it off would carry over into later tests.
        Route::setAnimationsEnabled(true);
        SignedInServerTest::TearDown();
    }

    // Pass false for waitForUnlock when the figures are too low for papercraft, because the wait
    // for its unlocked text would then run out. May be called again in one test: assigning the new
    // window destroys the previous one and the widgets inside it.
    void open(QSize size = QSize(390, 844), bool waitForUnlock = true)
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
        // Taken from the screen's current language, so the wait also works when the page is in
        // Arabic or Persian.
        const QString unlocked = CurrentTexts::of(screen).themeUnlocked();
        if (waitForUnlock) {
            ASSERT_TRUE(TestEnv::waitUntil([&] { return status("papercraft") == unlocked; })) << "the merged days unlock it";
        }
    }

    // Finds a label by its object name inside one tile. The result is null if the tile has no such
    // label, and status uses it unchecked.
    QLabel *tileLabel(const QString &theme, const char *name) const
    {
        return screen->themeSelection()->tile(theme)->findChild<QLabel *>(QString::fromLatin1(name));
    }
    QString status(const QString &theme) const { return tileLabel(theme, "status")->text(); }
    void tap(const QString &theme) { QTest::mouseClick(screen->themeSelection()->tile(theme), Qt::LeftButton); }
    // Looks only in the top route, so null means that no download dialog is on top. The tests use
    // this as the sign that it has closed.
    ThemeDownloadDialog *dialog() const
    {
        Route *top = navigator->current();
        return top ? top->findChild<ThemeDownloadDialog *>() : nullptr;
    }
    // Uses dialog() unchecked, so wait until the dialog is there before calling it.
    template<typename W>
    W *in(const char *name) const
    {
        return dialog()->findChild<W *>(QString::fromLatin1(name));
    }
    // Does nothing for an empty folder name, which lets the ordinary tests call it without asking
    // whether pictures are wanted.
    void grab(const QString &dir, const QString &name)
    {
        if (dir.isEmpty())
            return;
        // Past the tiles' 300 ms change of edge.
        TestEnv::pump(400);
        window->grab().save(dir + '/' + name + ".png");
    }

    ServerModel model{server};
    std::unique_ptr<QWidget> window;
    // This pointer and the screen are plain views into the window's widgets; they are stale once
    // the window is reset, until open sets them again.
    Navigator *navigator = nullptr;
    GamificationScreen *screen = nullptr;
};

} // namespace

TEST_F(GamificationScreenTest, AnEarnedLookIsFetchedThroughTheDialogAndAppliedByASecondTap)
{
    open();
    // The figures are 12 stars and five days. That meets papercraft's 10 stars and 3 days but not
    // this look's 1k and 7, so this tile still shows what it asks for.
    EXPECT_EQ(status("fantasy"), QStringLiteral("1k ⭐ + 7 day streak"));
    EXPECT_TRUE(tileLabel("papercraft", "downloadSize")->isVisible());

    tap("papercraft");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(in<QLabel>("title")->text(), "Papercraft Theme");
    EXPECT_EQ(in<QLabel>("size")->text(), "~40 MB");
    EXPECT_EQ(in<QLabel>("emoji")->text(), "📦");
    EXPECT_FALSE(in<QLabel>("failure")->isVisible());
    EXPECT_EQ(in<QPushButton>("getTheme")->text(), "Get Theme");
    EXPECT_EQ(in<QPushButton>("maybeLater")->text(), "Maybe Later");

    QTest::mouseClick(in<QPushButton>("getTheme"), Qt::LeftButton);
    // The dialog closes by itself once the pack has arrived; the long limit leaves room for all
    // its files.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog() == nullptr; }, 60000));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !tileLabel("papercraft", "downloadSize")->isVisible(); }));
    EXPECT_EQ(QDir(ThemeDownloadService::themeDirectoryPath("papercraft")).entryList(QDir::Files).size(), 45);
    // One file stands as a sample that the pack was requested a single time.
    EXPECT_EQ(server.count("GET", "/themes/papercraft/turkish.box.png"), 1);
    EXPECT_EQ(AppState::get<ThemeProvider>().currentTheme(), "default") << "the download applies nothing";

    tap("papercraft");
    EXPECT_EQ(AppState::get<ThemeProvider>().currentTheme(), "papercraft");
    EXPECT_TRUE(tileLabel("papercraft", "activeBadge")->isVisible());
    // The pack is already there, so the second tap applies the look without opening the dialog
    // again.
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(GamificationScreenTest, TheDialogShowsTheRingWhileFilesArriveAndAFailureAndItsButtonsAfter)
{
    open();
    auto gate = std::make_shared<FakeServer::Gate>();
    // The model's handler is copied before the override is set, so the held file still gets the
    // answer the model would give, faults included. Only its delivery is delayed until the gate is
    // released.
    const ServerModel::Handler served = model.handler();
    server.on("GET", "/themes/papercraft/math.box.png", [gate, served](const FakeServer::Request &r) {
        FakeServer::Response held = served(r);
        held.heldBy = gate;
        return held;
    });
    // The first twenty files and those whose names start with m fail: too few arrive.
    model.failNext("GET", "/themes/papercraft/m", ServerModel::Fault::serverError, -1);
    model.failNext("GET", "/themes/papercraft/", ServerModel::Fault::serverError, 20);
    tap("papercraft");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_TRUE(in<QPushButton>("getTheme")->isVisible());
    EXPECT_FALSE(in<QLabel>("percent")->isVisible()) << "no ring before the download starts";
    grab(Screenshots::folder("gamification"), "Screenshot_dialog_idle");
    QTest::mouseClick(in<QPushButton>("getTheme"), Qt::LeftButton);
    // Once this request has arrived, its answer is held back, so the download cannot finish while
    // the checks below look at its middle.
    ASSERT_TRUE(server.waitForRequests("GET", "/themes/papercraft/math.box.png", 1, 60000));
    TestEnv::pump();
    // How many files are done at this point is not fixed, so the label is compared with the
    // service's own progress, formatted the same way, and not with a set number.
    const double progress = ThemeDownloadService::instance().downloadProgress();
    EXPECT_GT(progress, 0.0);
    EXPECT_TRUE(in<QLabel>("percent")->isVisible());
    EXPECT_EQ(in<QLabel>("percent")->text(), ThemeDownloadDialogState::percentText(progress));
    EXPECT_EQ(in<QLabel>("downloading")->text(), "Downloading...");
    EXPECT_FALSE(in<QPushButton>("getTheme")->isVisible());
    grab(Screenshots::folder("gamification"), "Screenshot_dialog_mid_download");

    gate->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !ThemeDownloadService::instance().isDownloading(); }, 60000));
    // The service has stopped at this point; the pump lets the dialog take in the result.
    TestEnv::pump();
    // Asserted, because the in() calls below would go through a null dialog.
    ASSERT_NE(dialog(), nullptr) << "a failed download leaves the dialog open";
    EXPECT_TRUE(in<QLabel>("failure")->isVisible());
    EXPECT_EQ(in<QLabel>("failure")->text(), "Download failed - too many missing files");
    EXPECT_TRUE(in<QPushButton>("getTheme")->isVisible());
    EXPECT_FALSE(in<QLabel>("percent")->isVisible());
    grab(Screenshots::folder("gamification"), "Screenshot_dialog_failed");

    QTest::mouseClick(in<QPushButton>("maybeLater"), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog() == nullptr; }));
    EXPECT_FALSE(runTask(ThemeDownloadService::isThemeDownloaded("papercraft")));
    EXPECT_TRUE(tileLabel("papercraft", "downloadSize")->isVisible()) << "Get Theme is offered again";
}

TEST_F(GamificationScreenTest, BackInTheForegroundThePageReadsTheFiguresAgain)
{
    // Replaces the four days from SetUp: one day before and today make two, one short of the three
    // that papercraft needs.
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 1);
    open(QSize(390, 844), false);
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/gamification/user/streak", 1));
    // The request count rises before the answer has been merged, so the page gets a moment to take
    // it in. Otherwise the text below could simply be the one from before the merge.
    TestEnv::pump(100);
    EXPECT_EQ(status("papercraft"), QStringLiteral("10 ⭐ + 3 day streak")) << "two days are not enough";

    // Two days before and today now make three, which is just enough.
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 2);
    AppLifecycle::instance().report(AppLifecycleState::paused);
    AppLifecycle::instance().report(AppLifecycleState::resumed);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return status("papercraft") == "UNLOCKED"; }));
    // One read came from opening the page and one from the return to the foreground; a third would
    // mean a repeated load.
    EXPECT_EQ(server.count("GET", "/v1/gamification/user/streak"), 2);
}

TEST_F(GamificationScreenTest, ThePageRunsRightToLeftInArabicAndPersian)
{
    for (const char *language : {"ar", "fa", "en"}) {
        SCOPED_TRACE(language);
        runTask(AppState::get<LocaleProvider>().setLocale(language));
        open();
        QWidget *tile = screen->themeSelection()->tile("fantasy");
        // The label's left edge in the tile's own coordinates. In a tile 300 wide, an x of 200
        // lies past the middle at 150 and counts as right to left.
        const int nameAt = tileLabel("fantasy", "name")->mapTo(tile, QPoint(0, 0)).x();
        const bool rtl = QByteArray(language) != "en";
        // Compares two booleans, so English fails if its name sits on the right, just as Arabic
        // and Persian fail if theirs sits on the left.
        EXPECT_EQ(nameAt > tile->width() / 2, rtl) << "the name starts at the line's start";
    }
}

// Pictures of the tiles for a person to look at; written only when a folder is given.
TEST_F(GamificationScreenTest, ScreenshotsOfTheTilesInEachLookAndSize)
{
    const QString dir = Screenshots::folder("gamification");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    runTask(ThemeDownloadService::setThemeDownloaded("papercraft", true));
    struct Shot {
        QString theme, language;
        QSize size;
    };
    const Shot shots[] = {{"default", "en", {390, 844}}, {"papercraft", "en", {390, 844}},
                          {"default", "en", {1180, 820}}, {"papercraft", "ar", {390, 844}}};
    for (const Shot &s : shots) {
        // Theme and language are set before open, so each page is built with them from the start.
        runTask(AppState::get<ThemeProvider>().setTheme(s.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(s.language));
        open(s.size);
        // The two strings are filled in by one arg call and the sizes after them, giving for
        // example Screenshot_tiles_papercraft_ar_390x844; grab adds the ending.
        grab(dir, QStringLiteral("Screenshot_tiles_%1_%2_%3x%4").arg(s.theme, s.language).arg(s.size.width()).arg(s.size.height()));
    }
}
