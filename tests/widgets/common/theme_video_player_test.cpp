// A subject's clip plays muted and looping only while more than half of it shows and the user
// is at the app; new inputs let the old clip go before the new one loads.
#include "widgets/common/theme_video_player.h"

#include "platform/directories.h"
#include "services/theme_download.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_clip.h"
#include "support/test_env.h"
#include "support/test_media.h"
#include "utils/idle_gate.h"

#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Each test starts with an active user, two real clips in the anime pack and a viewport smaller
// than its window, which cuts off whatever part of a player lies outside it.
class ThemeVideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A clip plays only for an active user, so the gate must not carry over an idle state.
        IdleGate::poke();
        pack = runTask(ThemeDownloadService::getThemeDirectory("anime"));
        ASSERT_FALSE(pack.isEmpty());
        for (const char *name : {"music.mp4", "law.mp4"}) {
            // make() returns an error text, and an empty one means the clip was written.
            const QString made = TestClip::make(pack + "/" + name, 10);
            ASSERT_TRUE(made.isEmpty()) << made.toStdString();
        }
        window.resize(200, 200);
        viewport = new QWidget(&window);
        viewport->setGeometry(0, 0, 100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Takes the players down with it before the environment is reset; the window then no
        // longer has it as a child.
        delete viewport;
        TestEnv::resetAll();
    }

    // The viewport owns the player, though a test may delete it sooner. At 100 × 100 it starts
    // fully in view.
    ThemeVideoPlayer *makePlayer(const QString &theme, const QString &file)
    {
        auto *clip = new ThemeVideoPlayer(theme, file, viewport);
        clip->setGeometry(0, 0, 100, 100);
        clip->show();
        return clip;
    }
    // The user goes away (the gate turns idle at its second check) or comes back.
    void setUserActive(bool active)
    {
        // Already in the wanted state: the clock and the gate stay untouched.
        if (active == IdleGate::isActive())
            return;
        if (active)
            IdleGate::poke();
        else
            clock.advance(2 * IdleGate::kCheckPeriodMs);
        ASSERT_EQ(IdleGate::isActive(), active);
    }
    // Returns at once when the state already matches, so a caller that needs it to last must look
    // again later.
    static bool settlesTo(ThemeVideoPlayer *clip, bool playing)
    {
        return QTest::qWaitFor([&] { return clip->isPlaying() == playing; }, 5000);
    }

    FakeClock clock;
    QWidget window;
    QWidget *viewport = nullptr;
    QString pack;
};

} // namespace

TEST_F(ThemeVideoPlayerTest, PlaysOnlyWhileMoreThanHalfShowsAndTheUserIsActive)
{
    ThemeVideoPlayer *clip = makePlayer("anime", "music.mp4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clip->showsClip(); }, 10000));
    ASSERT_TRUE(settlesTo(clip, true));
    // A single Qt player is expected under the widget; its audioOutput property must exist and be
    // null, which is how a QMediaPlayer plays without sound.
    const QList<QObject *> players = TestMedia::qtPlayersUnder(clip);
    ASSERT_EQ(players.size(), 1);
    const QVariant output = players.first()->property("audioOutput");
    ASSERT_TRUE(output.isValid());
    EXPECT_EQ(output.value<QObject *>(), nullptr) << "no sound track reaches the speakers";

    struct Step {
        const char *what;
        int top; // where the clip lies in its 100-pixel-high viewport
        bool userActive;
        bool plays;
    };
    // The steps build on each other with one clip. In a 100-pixel viewport, top = -50 leaves 50
    // rows, which is not more than half, while -49 leaves 51. At the lower end, top = 50 again
    // leaves 50.
    const Step steps[] = {
        {"exactly half shows", -50, true, false},
        {"just over half shows", -49, true, true},
        {"the user goes idle", -49, false, false},
        {"the user comes back", -49, true, true},
        {"half shows while the user is idle", -50, false, false},
        {"the user comes back to a half-hidden clip", -50, true, false},
        {"scrolled back in", 0, true, true},
        {"below the viewport's end, half shows", 50, true, false},
        {"scrolled out of sight", 100, true, false},
        {"shown again", 0, true, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Position and user state both change before the wait, so each step is judged on the pair.
        clip->move(0, step.top);
        setUserActive(step.userActive);
        EXPECT_TRUE(settlesTo(clip, step.plays));
        EXPECT_TRUE(clip->showsClip()) << "a paused clip keeps its frame";
        // Nothing else makes it play meanwhile.
        TestEnv::pump(100);
        // The wait above may succeed on a passing state; this second look shows that it held.
        EXPECT_EQ(clip->isPlaying(), step.plays);
    }

    // The clip keeps its own place and size here; only its parent is hidden.
    viewport->hide();
    EXPECT_TRUE(settlesTo(clip, false)) << "a hidden page plays nothing";
    viewport->show();
    EXPECT_TRUE(settlesTo(clip, true));
}

TEST_F(ThemeVideoPlayerTest, LoopsAndDrawsFramesCoveringItsBox)
{
    ThemeVideoPlayer *clip = makePlayer("anime", "music.mp4");
    ASSERT_TRUE(settlesTo(clip, true));
    // With 10 frames in the clip, more than 30 further ones can only come from playing it again
    // and again.
    const int before = clip->framesShown();
    // The clip has 10 frames; far more arrive, and it is still playing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clip->framesShown() > before + 30; }, 10000));
    EXPECT_TRUE(clip->isPlaying());

    // A 64 × 48 clip in a 100 × 100 box fills its height too: no background above or below.
    const QColor background = window.palette().color(QPalette::Window);
    // Covering scales by the larger of 100 / 64 and 100 / 48, about 2.08, so the picture is 133 ×
    // 100 and loses its sides. Fitting it inside would give 100 × 75 and leave bars of background
    // above and below.
    const QImage shot = clip->grab().toImage();
    for (const QPoint at : {QPoint(50, 0), QPoint(50, 99), QPoint(0, 50), QPoint(99, 50)})
        EXPECT_NE(shot.pixelColor(at), background) << at.x() << "," << at.y();
}

TEST_F(ThemeVideoPlayerTest, NewInputsReleaseTheOldClipAndShowTheStillUntilTheNewOnePlays)
{
    ThemeVideoPlayer *clip = makePlayer("anime", "music.mp4");
    ASSERT_TRUE(settlesTo(clip, true));
    MediaBackend::Player *firstPlayer = clip->player();
    // Watches the underlying object, because the raw player pointer cannot tell when it has died.
    QPointer<QObject> first = firstPlayer->object();

    clip->setInputs("anime", "music.mp4");
    EXPECT_EQ(clip->player(), firstPlayer) << "the same inputs keep the clip";
    EXPECT_TRUE(clip->isPlaying());

    clip->setInputs("anime", "law.mp4");
    // No events have run since the inputs changed, so this is the immediate effect.
    EXPECT_FALSE(clip->showsClip()) << "the still shows at once";
    // Also guards the next line, which still calls the old player.
    ASSERT_TRUE(first) << "the old player goes on a later turn";
    EXPECT_FALSE(firstPlayer->isPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000)) << "the old player is gone";
    ASSERT_TRUE(QTest::qWaitFor([&] { return clip->showsClip() && clip->isPlaying(); }, 10000));
    EXPECT_TRUE(clip->player()->source().toLocalFile().endsWith("/law.mp4"));
    QPointer<QObject> second = clip->player()->object();

    // A clip still loading when the inputs change again is let go too, and never shows.
    clip->setInputs("anime", "music.mp4");
    // Both changes happen in one event turn, so the music clip had no chance to show. Papercraft
    // has no clips, so no player may remain.
    clip->setInputs("papercraft", "music.mp4");
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000));
    // Time for the abandoned load to turn up by mistake.
    TestEnv::pump(500);
    EXPECT_EQ(clip->player(), nullptr);
    EXPECT_FALSE(clip->showsClip());
    EXPECT_EQ(TestMedia::qtPlayersUnder(viewport).size(), 0);
}

TEST_F(ThemeVideoPlayerTest, OnlyAPackClipThatPlaysReplacesTheStill)
{
    {
        // The inner scope closes the file, so its contents are on disk before a player looks at
        // it.
        QFile notAClip(pack + "/chemistry.mp4");
        ASSERT_TRUE(notAClip.open(QIODevice::WriteOnly));
        notAClip.write("<html>maintenance</html>");
    }
    // A playable clip outside the pack, so the "../outside.mp4" row fails for its path and not for
    // want of a file.
    ASSERT_TRUE(TestClip::make(Directories::documents() + "/themes/outside.mp4", 10).isEmpty());
    struct Case {
        const char *theme;
        const char *file;
        bool moduleLoads = true;
    };
    const Case cases[] = {
        {"anime", "music.mp4", false}, // a clip, but no media module to play it
        {"fantasy", "music.mp4"},     // no fantasy pack
        {"papercraft", "music.mp4"},  // no clips in papercraft
        {"default", "music.mp4"},
        {"anime", "missing.mp4"},
        {"anime", "chemistry.mp4"},   // not a clip
        {"anime", "../outside.mp4"},
        {"anime", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.file + (c.moduleLoads ? "" : " without the media module"));
        // Passing null removes the override, so the first row's missing module does not affect the
        // rows after it.
        MediaBackend::setOverride(c.moduleLoads ? nullptr : &MediaBackend::unavailable());
        ThemeVideoPlayer *clip = makePlayer(c.theme, c.file);
        // This may hold before loading has begun; the pump and the repeated check catch a player
        // that arrives late.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clip->player() == nullptr; }, 5000));
        TestEnv::pump(300);
        EXPECT_EQ(clip->player(), nullptr);
        EXPECT_FALSE(clip->showsClip());
        delete clip;
    }
}

TEST_F(ThemeVideoPlayerTest, ScreenshotOfClipsCoveringTheirBoxes)
{
    const QString dir = Screenshots::folder(QStringLiteral("theme_clips"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(TestClip::make(pack + "/music.mp4", 30, 320, 240, "smpte").isEmpty());
    // The clips sit directly in the window here, so the viewport is put out of their way.
    viewport->hide();
    window.resize(420, 180);
    // A local, so the clips are destroyed before the window that is their parent and are not
    // deleted twice.
    std::vector<std::unique_ptr<ThemeVideoPlayer>> clips;
    // Wide, tall and square boxes make the same clip crop in different directions.
    const QRect boxes[] = {QRect(10, 10, 160, 90), QRect(180, 10, 90, 160), QRect(280, 10, 130, 130)};
    for (const QRect &box : boxes) {
        clips.push_back(std::make_unique<ThemeVideoPlayer>("anime", "music.mp4", &window));
        clips.back()->setGeometry(box);
        clips.back()->show();
    }
    // Each clip loads in its own time; the picture waits until the last one has replaced its
    // still.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(clips.begin(), clips.end(), [](const auto &c) { return c->showsClip(); });
    }, 10000));
    TestEnv::pump(300);
    ASSERT_TRUE(window.grab().save(dir + "/clips_cover.png"));
}
