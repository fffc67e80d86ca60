#include "screens/login.h"
#include "services/legal_pages.h"

#include "entry_test_kit.h"
#include "support/fake_clock.h"
#include "support/screenshots.h"
#include "toolkit/animation_controller.h"
#include "utils/idle_gate.h"
#include "widgets/login/login_introduction.h"

#include <QVariantAnimation>

namespace {

// The sign-in screen on the test clock: the timeline's delays and every running animation move
// only when the test says, so a picture at 9 s shows what a person sees 9 s in.
class LoginIntroductionTest : public EntryScreensTest
{
protected:
    void open(QSize size, const char *language)
    {
        Preferences::instance().setString(QStringLiteral("app_language"), QString::fromLatin1(language));
        for (const LegalPages::Entry &entry : LegalPages::entries())
            Preferences::instance().setString(LegalPages::cacheKey(entry.address), QStringLiteral("<p>kept</p>"));
        Rooms::installAll(runTask(StartUp::readStartValues()));
        host = std::make_unique<QWidget>();
        new LocalizationScope(host.get(), AppLocale(QString::fromLatin1(language)));
        host->resize(size);
        login = new LoginScreen(host.get());
        login->setGeometry(QRect(QPoint(), size));
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        login->repaint();
        TestEnv::pump();
        clock.advance(0);
        elapsed = 0;
    }

    // Moves the screen's time on in 20 ms steps, its animations with it.
    void runUntil(qint64 ms)
    {
        while (elapsed < ms) {
            const qint64 step = std::min<qint64>(20, ms - elapsed);
            IdleGate::poke();
            for (QVariantAnimation *a : login->findChildren<QVariantAnimation *>()) {
                if (a->state() == QAbstractAnimation::Running)
                    a->pause();
                if (a->state() == QAbstractAnimation::Paused)
                    a->setCurrentTime(a->currentTime() + int(step));
            }
            clock.advance(step);
            elapsed += step;
            // A person's screen paints every frame; a module's script starts at its first.
            if (elapsed % 100 == 0)
                login->repaint();
        }
        TestEnv::pump();
    }

    void TearDown() override
    {
        host.reset();
        EntryScreensTest::TearDown();
    }

    FakeClock clock;
    std::unique_ptr<QWidget> host;
    LoginScreen *login = nullptr;
    qint64 elapsed = 0;
};

} // namespace

TEST_F(LoginIntroductionTest, ANarrowWindowPlaysTheModulesOneAfterAnotherAndEndsOnTheFinale)
{
    open(QSize(400, 820), "en");
    LoginIntroduction *intro = login->introduction();
    EXPECT_TRUE(login->skipVisible());
    runUntil(8100);
    EXPECT_FALSE(intro->learningAnalytics());
    EXPECT_GT(intro->spacedRepetition()->graph(0), 0.0);
    runUntil(8300);
    ASSERT_TRUE(intro->learningAnalytics());
    EXPECT_FALSE(intro->cardGenerator());
    runUntil(15900);
    EXPECT_FALSE(intro->learningAnalytics()) << "the analytics go when the card generator comes";
    ASSERT_TRUE(intro->cardGenerator());
    EXPECT_FALSE(login->finaleShown());
    runUntil(22300);
    EXPECT_TRUE(login->finaleShown());
    EXPECT_FALSE(login->skipVisible());
}

TEST_F(LoginIntroductionTest, ATabletShowsTheThreeFeaturesTogetherAndItsFinaleAtFourteenSeconds)
{
    open(QSize(1180, 820), "en");
    LoginIntroduction *intro = login->introduction();
    ASSERT_TRUE(intro->cardGenerator());
    runUntil(6000);
    EXPECT_FALSE(intro->spacedRepetition()->started().isEmpty());
    EXPECT_FALSE(intro->cardGenerator()->started().isEmpty());
    // Side by side, top-aligned.
    EXPECT_EQ(intro->spacedRepetition()->y(), intro->cardGenerator()->y());
    EXPECT_LT(intro->spacedRepetition()->x(), intro->learningAnalytics()->x());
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
            for (int second : {1, 5, 9, 16, 19, 24}) {
                runUntil(second * 1000);
                const QString moment = second == 24 ? QStringLiteral("finale") : QStringLiteral("%1s").arg(second);
                login->grab().save(QStringLiteral("%1/login_intro_%2_%3_%4.png")
                                       .arg(folder, QLatin1String(language), QLatin1String(name), moment));
            }
        }
    }
}
