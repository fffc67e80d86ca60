/*
 * Plays the sign-in screen's introduction on a fake clock and checks which modules stand at given
 * moments. The tests call open() once per window, then step forward with runUntil(), whose times
 * count from the first frame. The frame callback also keeps the idle gate awake for as long as
 * userPresent holds. Narrow and wide windows have different timelines, so their moments are
 * checked separately, and a last test can save pictures of the sequence.
 */
#include "providers/locale.h"
#include "screens/login.h"
#include "services/legal_pages.h"

#include "entry_test_kit.h"
#include "support/animation_clock.h"
#include "support/fake_clock.h"
#include "support/screenshots.h"
#include "toolkit/animation_controller.h"
#include "utils/idle_gate.h"
#include "widgets/login/login_introduction.h"


namespace {

// The sign-in screen on the test clock: the timeline's delays and every running animation move
// only when the test says, so a picture at 9 s shows what a person sees 9 s in.
class LoginIntroductionTest : public EntryScreensTest
{
protected:
    // The order matters here. The preferences are written before the start values are read and
    // installed, and the current language is set before the LoginScreen is built, which takes its
    // fonts and direction from it.
    void open(QSize size, const char *language)
    {
        Preferences::instance().setString(QStringLiteral("app_language"), QString::fromLatin1(language));
        for (const LegalPages::Entry &entry : LegalPages::entries())
            Preferences::instance().setString(LegalPages::cacheKey(entry.address), QStringLiteral("<p>kept</p>"));
        Rooms::installAll(runTask(StartUp::readStartValues()));
        // As the app's locale state sets it: the screen takes its fonts and direction from it.
        LocaleProvider::setCurrentLanguageCode(QString::fromLatin1(language));
        host = std::make_unique<QWidget>();
        new LocalizationScope(host.get(), AppLocale(QString::fromLatin1(language)));
        host->resize(size);
        login = new LoginScreen(host.get());
        login->setGeometry(QRect(QPoint(), size));
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        frames = std::make_unique<AnimationClock>(clock, host.get(), 20);
        // The user is at the app while the introduction plays.
        frames->onFrame([this](qint64) {
            if (userPresent)
                IdleGate::poke();
        });
        // The first paint and the events it leaves behind are dealt with at time zero, so that
        // later steps start from a screen already drawn.
        login->repaint();
        TestEnv::pump();
        frames->run(0);
    }

    // Moves the screen's time on to `ms` after its first frame, its animations with it.
    void runUntil(qint64 ms) { frames->run(ms - frames->elapsed()); }

    // Controllers under the screen still moving, by their owner's class.
    QStringList animating() const
    {
        QStringList names;
        for (AnimationController *c : host->findChildren<AnimationController *>())
            if (c->isAnimating())
                names << QString::fromLatin1(c->parent()->metaObject()->className());
        return names;
    }

    void TearDown() override
    {
        // The animation clock was built on host and goes before it; login goes with host.
        // Resetting an empty pointer does nothing, so a test may call this before its first
        // open().
        frames.reset();
        host.reset();
        EntryScreensTest::TearDown();
    }

    // Declared ahead of frames, which is built on it, so it is also destroyed after it.
    FakeClock clock;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<AnimationClock> frames;
    // Set by open() and good only until TearDown(); fetch it again after each new open().
    LoginScreen *login = nullptr;
    // Read on each frame. Setting it to false stops the poking, which lets the idle check run out.
    bool userPresent = true;
};

} // namespace

TEST_F(LoginIntroductionTest, ANarrowWindowPlaysTheModulesOneAfterAnotherAndEndsOnTheFinale)
{
    open(QSize(400, 820), "en");
    LoginIntroduction *intro = login->introduction();
    EXPECT_TRUE(login->skipVisible());
    // Times come in pairs around a change: no analytics at 8.1 s, analytics at 8.3 s. Moving a
    // step of the timeline by more than such a gap fails the test.
    runUntil(8100);
    EXPECT_FALSE(intro->learningAnalytics());
    EXPECT_GT(intro->spacedRepetition()->graph(0), 0.0);
    runUntil(8300);
    ASSERT_TRUE(intro->learningAnalytics());
    EXPECT_FALSE(intro->cardGenerator());
    // Both modules exist at 15.9 s, one leaving while the other arrives. Half a second later the
    // leaving one is gone and its getter returns null.
    runUntil(15900);
    ASSERT_TRUE(intro->cardGenerator());
    ASSERT_TRUE(intro->learningAnalytics()) << "the analytics fade out and rise as the card generator comes";
    EXPECT_GT(intro->learningAnalytics()->opacity(), 0.0);
    EXPECT_LT(intro->learningAnalytics()->y(), intro->cardGenerator()->y());
    runUntil(16400);
    EXPECT_FALSE(intro->learningAnalytics()) << "gone once faded";
    EXPECT_FALSE(login->finaleShown());
    runUntil(22300);
    EXPECT_TRUE(login->finaleShown());
    EXPECT_FALSE(login->skipVisible());
    EXPECT_FALSE(intro->cardGenerator()) << "the modules go with the introduction";
    runUntil(23200);
    EXPECT_EQ(animating(), QStringList()) << "the finale and the buttons have come in";
}

TEST_F(LoginIntroductionTest, SkippingMidIntroductionLeavesNoLoopOrTimerRunning)
{
    struct Case {
        const char *layout;
        QSize size;
        qint64 skipAt; // while the card generator's loops run
    } cases[] = {{"phone", QSize(400, 820), 20500}, {"tablet", QSize(1180, 820), 10000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        // The framework has already set the fixture up once, so each pass takes it down and builds
        // a fresh one; the framework's own TearDown() clears the last pass.
        TearDown();
        SetUp();
        open(c.size, "en");
        runUntil(c.skipAt);
        AiCardGeneratorAnimation *card = login->introduction()->cardGenerator();
        ASSERT_TRUE(card);
        // Proves that the skip lands in the middle of a running loop; otherwise the later check
        // for stillness would show nothing.
        ASSERT_TRUE(card->controller(QStringLiteral("flip"))->isAnimating());
        login->skipButton()->click();
        EXPECT_TRUE(login->finaleShown());
        EXPECT_FALSE(login->skipVisible());
        EXPECT_FALSE(login->introduction()->cardGenerator());
        // The buttons rise in over 0.9 s; after that nothing moves and, once the user has left
        // the idle check to run out, no timer is left waiting.
        runUntil(c.skipAt + 1000);
        EXPECT_EQ(animating(), QStringList());
        userPresent = false;
        // Two check periods, so that at least one whole period passes with nobody present.
        runUntil(c.skipAt + 1000 + 2 * IdleGate::kCheckPeriodMs);
        EXPECT_EQ(clock.activeTimers(), 0);
        // Later than either layout's own finale, which has come by 22.3 s on the narrow window and
        // by 14.4 s on the wide one, so a step that was still due would have run by now.
        runUntil(25000);
        EXPECT_TRUE(login->finaleShown()) << "the timeline's later steps change nothing";
        EXPECT_FALSE(login->skipVisible());
        EXPECT_EQ(animating(), QStringList());
        // SetUp() does not touch this flag, so without the reset the second layout would play with
        // the user already gone.
        userPresent = true;
    }
}

TEST_F(LoginIntroductionTest, ATabletShowsTheThreeFeaturesTogetherAndItsFinaleAtFourteenSeconds)
{
    open(QSize(1180, 820), "en");
    LoginIntroduction *intro = login->introduction();
    // The wide window has the card generator from the start, where the narrow one still lacks it
    // at 8.3 s.
    ASSERT_TRUE(intro->cardGenerator());
    runUntil(6000);
    EXPECT_FALSE(intro->spacedRepetition()->started().isEmpty());
    EXPECT_FALSE(intro->cardGenerator()->started().isEmpty());
    // Side by side, top-aligned.
    EXPECT_EQ(intro->spacedRepetition()->y(), intro->cardGenerator()->y());
    EXPECT_LT(intro->spacedRepetition()->x(), intro->learningAnalytics()->x());
    // No finale at 14.2 s and a finale at 14.4 s hold its start to a window of 200 ms.
    runUntil(14200);
    EXPECT_FALSE(login->finaleShown());
    runUntil(14400);
    EXPECT_TRUE(login->finaleShown());
}

TEST_F(LoginIntroductionTest, ScreenshotsOfTheIntroduction)
{
    const QString folder = Screenshots::folder(QStringLiteral("login_introduction"));
    if (folder.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const std::pair<const char *, QSize> sizes[] = {
        {"phone", QSize(400, 820)}, {"tablet_portrait", QSize(820, 1180)}, {"tablet_landscape", QSize(1180, 820)}};
    for (const char *language : {"en", "ar"}) {
        for (const auto &[name, size] : sizes) {
            TearDown();
            SetUp();
            open(size, language);
            // The seconds must rise, since runUntil() moves on by the difference: going from 5 to
            // 9 runs 4000 ms. The last one lies past the narrow window's finale, hence its
            // different file name.
            for (int second : {1, 5, 9, 16, 19, 24}) {
                runUntil(second * 1000);
                const QString moment = second == 24 ? QStringLiteral("finale") : QStringLiteral("%1s").arg(second);
                login->grab().save(QStringLiteral("%1/login_intro_%2_%3_%4.png")
                                       .arg(folder, QLatin1String(language), QLatin1String(name), moment));
            }
        }
    }
}
