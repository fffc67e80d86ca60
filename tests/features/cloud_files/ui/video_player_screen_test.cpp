// The video screen and the mini overlay over the app's window, on a generated MP4: the one
// video goes screen → overlay → screen without pausing or reloading, the controls hide on
// the clock and come back on a tap, seeking stays within the video, the overlay's own buttons
// do what they say, and a video that cannot start says so and leaves.
#include "features/cloud_files/media_labels.h"
#include "features/cloud_files/media_queue_player.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/cloud_tab_pieces.h"
#include "features/cloud_files/ui/mini_video_overlay.h"
#include "features/cloud_files/ui/my_cloud_widget.h"
#include "features/cloud_files/ui/video_frame_view.h"
#include "features/cloud_files/ui/video_player_screen.h"
#include "features/cloud_files/video_controller.h"
#include "features/cloud_files/video_player.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "screens/home.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_clip.h"
#include "support/test_media.h"
#include "toolkit/modal_route.h"
#include "utils/detached.h"
#include "widgets/menu/modern_menu.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Generous ceilings: a media pipeline starts slowly under the sanitizers on a loaded machine.
constexpr int kStartMs = 20000;

// The clip is generated once for the whole suite and shared as bytes, while each test gets its own
// window from the base class. The helpers look widgets up afresh on every call, because the video
// screen is closed and opened again within a test.
class VideoPlayerScreenTest : public AppWindowTest
{
protected:
    // Runs once before the first test. A failure to make the clip is kept in s_error and reported
    // by SetUp(), so each test fails with the reason.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const QString path = s_dir->filePath("clip.mp4");
        // 12 s at 30 frames a second, 16:9.
        s_error = TestClip::makeTimed(path, 360, 160, 90);
        // The file is read into memory here, so the tests work from the bytes and not from the
        // file.
        QFile file(path);
        if (s_error.isEmpty() && file.open(QIODevice::ReadOnly))
            s_clip = file.readAll();
    }
    // Destroying the QTemporaryDir removes the folder along with the clip in it.
    static void TearDownTestSuite() { s_dir.reset(); }

    // The clip is checked first, so that without one no window is built.
    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        AppWindowTest::SetUp();
    }
    // The video is stopped before the base class takes its part down, while the player can still
    // be fetched from the app state.
    void TearDown() override
    {
        runTask(video().stop());
        AppWindowTest::TearDown();
    }

    static VideoPlayerProvider &video() { return AppState::get<VideoPlayerProvider>(); }
    // The overlay hangs below the app's window and not below a route, so it is found whichever
    // screen is on top, hidden or not.
    MiniVideoOverlay *overlay() const { return app->findChild<MiniVideoOverlay *>(); }
    // Null unless the video screen is the one on top, so it also tells whether the screen is open.
    VideoPlayerScreen *videoScreen() const { return current() ? qobject_cast<VideoPlayerScreen *>(current()->content()) : nullptr; }
    VideoFrameView *viewIn(QWidget *w) const { return w ? w->findChild<VideoFrameView *>() : nullptr; }

    // Plays the clip from the cache the way a tap on it does, and waits until it moves.
    void playClip()
    {
        const CloudFile file = TestMedia::file(QStringLiteral("srv_clip"), QStringLiteral("Lecture – cells.mp4"), s_clip, true);
        DriveTargets::instance().playVideo(screen, file);
        ASSERT_TRUE(waitForRoute(QLatin1String(VideoPlayerScreen::kRouteName)));
        // Playing alone is not enough, since the state may change before the first frame moves.
        // Waiting for 200 ms of progress means the tests start on a running video.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return video().isPlaying() && video().controller()->position() > 200; }, kStartMs));
    }
    // Without a point the click goes to the middle. QPoint(0, 0) counts as null, so asking for the
    // exact top left corner also clicks the middle. Nothing is pumped here; the callers wait for
    // the effect they expect.
    void click(QWidget *w, const QPoint &at = QPoint())
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
    }
    // Searches the video screen now on top and gives null when there is none, which click() then
    // reports.
    template<typename T>
    T *control(const char *name) const
    {
        return videoScreen() ? videoScreen()->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    // Static because SetUpTestSuite() has no fixture object to store them in.
    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_error;
    static inline QByteArray s_clip;
};

} // namespace

TEST_F(VideoPlayerScreenTest, TheVideoGoesScreenOverlayScreenWithoutAPause)
{
    playClip();
    VideoController *controller = video().controller();
    const QList<QObject *> players = TestMedia::qtPlayersUnder(controller->player().mediaPlayer()->object());
    ASSERT_EQ(players.size(), 1);
    // The player is known here as a plain QObject, so the signal is named by its text. Such a name
    // is matched at run time, hence the validity check below: a spy that was never connected would
    // stay empty and make the last check meaningless.
    QSignalSpy states(players.first(), SIGNAL(playbackStateChanged(QMediaPlayer::PlaybackState)));
    ASSERT_TRUE(states.isValid());
    // Each step waits until the position has moved on from the one before.
    QList<qint64> positions{-1};
    // The list starts with -1, so any position passes the first time; after that each sample must
    // lie beyond the one before. A video that stood still at any step would run into the timeout.
    auto sample = [&] {
        EXPECT_TRUE(TestEnv::waitUntil([&] { return controller->position() > positions.last(); }, kStartMs))
            << "the position moves on at step " << positions.size();
        positions << controller->position();
    };

    VideoFrameView *screenView = viewIn(videoScreen());
    ASSERT_NE(screenView, nullptr);
    // The view has to draw from the controller's own sink; the overlay is held to the same rule
    // further down.
    EXPECT_EQ(screenView->sink(), controller->videoSink());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return screenView->framesPainted() >= 3; }, kStartMs)) << "frames reach the screen";
    EXPECT_FALSE(overlay()->isVisible());
    sample();

    // The back key minimises: the screen goes, the overlay shows the same sink.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : app.get(), Qt::Key_Escape);
    // "blank" is the route under the video screen, so its return to the top means that the screen
    // has closed.
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    ASSERT_TRUE(overlay()->isVisible());
    VideoFrameView *overlayView = viewIn(overlay());
    EXPECT_EQ(overlayView->sink(), controller->videoSink()) << "one sink for both views";
    // The overlay's view may have painted already, so three more frames are asked for, counted
    // from here.
    const int before = overlayView->framesPainted();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return overlayView->framesPainted() >= before + 3; }, kStartMs)) << "frames reach the overlay";
    sample();

    // A tap on the picture (not on its buttons) brings the screen back.
    const QRect card = overlay()->card();
    // The card's rectangle is in the overlay's own coordinates, as is the click. The point near
    // the bottom left corner keeps off the buttons.
    click(overlay(), QPoint(card.left() + 20, card.bottom() - 12));
    ASSERT_TRUE(waitForRoute(QLatin1String(VideoPlayerScreen::kRouteName)));
    EXPECT_FALSE(overlay()->isVisible());
    EXPECT_FALSE(video().isMinimized());
    // Looked up again because this is a new screen with a new view; the one from the start of the
    // test went with its screen.
    VideoFrameView *again = viewIn(videoScreen());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return again->framesPainted() >= 3; }, kStartMs));
    sample();

    EXPECT_EQ(video().controller(), controller) << "nothing was reloaded";
    EXPECT_TRUE(video().isPlaying());
    // The spy has listened since before the first switch, so even a short pause during either
    // change of view would have been recorded.
    EXPECT_TRUE(states.isEmpty()) << "the player never left playing: " << states.size() << " changes";
}

TEST_F(VideoPlayerScreenTest, ControlsHideOnTheClockAndATapBringsThemBack)
{
    // Set up before the clip starts, so that the timer started with the controls already runs on
    // this clock.
    FakeClock clock;
    playClip();
    VideoPlayerScreen *s = videoScreen();
    EXPECT_TRUE(s->controlsVisible());
    // Stops 100 ms short of the limit and then adds the missing 100, which pins the moment of
    // hiding to kHideMs from both sides.
    clock.advance(VideoPlayerScreen::kHideMs - 100);
    EXPECT_TRUE(s->controlsVisible());
    clock.advance(100);
    EXPECT_FALSE(s->controlsVisible());
    // With this attribute Qt passes presses through to what lies beneath, so the next tap reaches
    // the screen and not an invisible button.
    EXPECT_TRUE(s->findChild<QWidget *>(QStringLiteral("videoControls"))->testAttribute(Qt::WA_TransparentForMouseEvents))
        << "hidden controls take no input";

    click(s);
    // The tap is awaited in real time, without advancing the clock: a single tap can be told from
    // a double one only after the double-click interval.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->controlsVisible(); }, 3000)) << "a single tap shows them";
    clock.advance(VideoPlayerScreen::kHideMs);
    EXPECT_FALSE(s->controlsVisible()) << "and the timer starts again";

    // A double tap pauses, and shows the controls.
    QTest::mouseDClick(s, Qt::LeftButton, Qt::NoModifier, s->rect().center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !video().isPlaying(); }, 5000));
    EXPECT_TRUE(s->controlsVisible());
    // Waits out the double-click interval, after which a single tap left over from the double one
    // would have taken effect and changed the controls.
    TestEnv::pump(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(s->controlsVisible()) << "the double tap is not also a single tap";
}

TEST_F(VideoPlayerScreenTest, PausedOrEndedTheControlsStaySoATapOnThemActsAtOnce)
{
    FakeClock clock;
    playClip();
    VideoPlayerScreen *s = videoScreen();
    VideoController *c = video().controller();
    // The length is known only once the media has loaded, and the seek further down is worked out
    // from it. The clip lasts 12 s, so more than 10 s means the real value is in.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return c->duration() > 10000; }, kStartMs));

    click(control<QWidget>("playPause"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !video().isPlaying(); }, 5000));
    // Three times the hiding delay, so a timer still running while paused would certainly have
    // fired.
    clock.advance(3 * VideoPlayerScreen::kHideMs);
    EXPECT_TRUE(s->controlsVisible()) << "paused, the clock does not hide them";
    click(s);
    // The tap is not decided until the double-click interval has passed; checking sooner would
    // prove nothing.
    TestEnv::pump(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(s->controlsVisible()) << "nor does a tap on the picture";

    // Playing on to the end: hidden on the clock, back by themselves once it has ended.
    video().seekTo(c->duration() - 1500);
    // Playback resumes about 1.5 s before the end, near 10.5 s of 12. That leaves time to see the
    // controls hide on the fake clock while the clip still runs in real time.
    click(control<QWidget>("playPause"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return video().isPlaying(); }, 5000));
    clock.advance(VideoPlayerScreen::kHideMs);
    EXPECT_FALSE(s->controlsVisible());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !video().isPlaying(); }, kStartMs)) << "the clip ends";
    EXPECT_TRUE(s->controlsVisible()) << "the end brings them back";
    // Being visible is not enough: the controls must also take input again, or the tap on minimise
    // below would pass through them.
    EXPECT_FALSE(s->findChild<QWidget *>(QStringLiteral("videoControls"))->testAttribute(Qt::WA_TransparentForMouseEvents));
    clock.advance(3 * VideoPlayerScreen::kHideMs);
    EXPECT_TRUE(s->controlsVisible());
    if (const QString dir = Screenshots::folder(QStringLiteral("video_player")); !dir.isEmpty()) {
        TestEnv::pump(400);
        app->grab().save(QStringLiteral("%1/screen_ended.png").arg(dir));
    }

    // One tap on minimise minimises.
    click(control<QWidget>("minimize"));
    // Had the controls been hidden, the first tap would have gone to the picture. Here that one
    // tap must reach the button and act.
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    EXPECT_TRUE(video().isMinimized());
    EXPECT_TRUE(overlay()->isVisible());
}

TEST_F(VideoPlayerScreenTest, TheMinimisedVideoKeepsClearOfTheDrivesButtonsAndTheTabBarAndLiesUnderSheetsAndDialogs)
{
    // The welcome-back dialog would come up over the drive on its own.
    HomeRegistry::replace(HomeEvent::firstFrame, QStringLiteral("reengagementDialog"), [](HomeHost &) {});
    auto *home = new HomeScreen(1);
    Detached::start(navigator()->push(new PageRoute(home, QStringLiteral("home"))), QStringLiteral("[Test] "));
    ASSERT_TRUE(waitForRoute(QStringLiteral("home")));
    MyCloudWidget *drive = nullptr;
    // The lambda also stores the widget it finds, so drive is set once the wait succeeds. The
    // drive has to be visible as well, since hidden buttons are left out of the comparison below.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return (drive = home->findChild<MyCloudWidget *>()) && drive->isVisible(); }));
    playClip();
    videoScreen()->back();
    ASSERT_TRUE(waitForRoute(QStringLiteral("home")));
    ASSERT_TRUE(overlay()->isVisible());

    // The card, the round buttons and the tab bar each have their own coordinates; they can be
    // compared only after being mapped to the window's.
    auto inApp = [&](const QWidget *w, QRect r) { return r.translated(w->mapTo(app.get(), QPoint(0, 0))); };
    // A function and not a stored rectangle, because the card moves when the window is resized.
    auto card = [&] { return inApp(overlay(), overlay()->card()); };
    // Returns the names of what the card overlaps, so a failure says which button is hidden.
    // Invisible ones are skipped, as the tab bar is in the wide layout.
    auto covered = [&] {
        QStringList out;
        for (GlassFab *fab : {drive->addButton(), drive->refreshButton(), drive->rootButton()})
            if (fab->isVisible() && card().intersects(inApp(fab, fab->rect())))
                out << fab->objectName();
        ModernMenu *menu = home->menu();
        if (menu->isVisible() && card().intersects(inApp(menu, menu->rect())))
            out << QStringLiteral("tab bar");
        return out;
    };
    for (const QSize size : {QSize(390, 844), QSize(1180, 820)}) {
        SCOPED_TRACE(size.width());
        app->resize(size);
        // Laying out again after the resize may take a few turns of the event loop, so the card is
        // given time to reach its place.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return covered().isEmpty(); })) << covered().join(QStringLiteral(", ")).toStdString();
        EXPECT_GE(card().top(), 0);
        // QRect::right() is the last column inside the rectangle, one less than left plus width,
        // hence the extra 1.
        EXPECT_EQ(card().right(), size.width() - MiniVideoOverlay::kRightMargin - 1) << "still in its corner";
        EXPECT_EQ(home->menu()->isVisible(), size.width() < 600) << "the phone layout has the tab bar";
        const QString dir = Screenshots::folder(QStringLiteral("video_player"));
        if (!dir.isEmpty()) {
            TestEnv::pump(300);
            app->grab().save(QStringLiteral("%1/overlay_on_drive_%2.png").arg(dir).arg(size.width()));
        }
    }

    // A sheet and a dialog over the drive lie above the card and take its presses.
    auto onCard = [&] { return app->childAt(card().topLeft() + QPoint(10, card().height() - 10)); };
    // The window still has the last size of the loop above, 1180 by 820, so both modals are tried
    // in the wide layout.
    for (bool sheet : {true, false}) {
        SCOPED_TRACE(sheet ? "sheet" : "dialog");
        auto *content = new QWidget;
        content->setFixedSize(400, 300);
        if (sheet)
            Detached::start(showModalBottomSheet(drive, content), QStringLiteral("[Test] "));
        else
            Detached::start(showAppDialog(drive, content), QStringLiteral("[Test] "));
        // The drive's page is opaque and a sheet or dialog is not, so this waits until the modal
        // has become the current route.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !current()->isOpaque(); }));
        QWidget *hit = onCard();
        // childAt() gives the topmost widget at the point, the one a press there would reach. It
        // has to belong to the modal's route although the card lies at that very spot.
        EXPECT_TRUE(hit && Route::of(hit) == current()) << "the modal is on top";
        if (const QString dir = Screenshots::folder(QStringLiteral("video_player")); !dir.isEmpty()) {
            TestEnv::pump(300);
            app->grab().save(QStringLiteral("%1/overlay_under_%2.png").arg(dir, sheet ? QStringLiteral("sheet") : QStringLiteral("dialog")));
        }
        navigator()->pop();
        ASSERT_TRUE(waitForRoute(QStringLiteral("home"))) << routeNames().join(QStringLiteral(", ")).toStdString();
        TestEnv::pump();
        hit = onCard();
        // A press may land on the overlay itself or on something inside it; either means that the
        // card is back above the drive.
        EXPECT_TRUE(hit && (hit == overlay() || overlay()->isAncestorOf(hit))) << "the card is back on top";
    }
}

TEST_F(VideoPlayerScreenTest, SeekingStaysWithinTheVideoAndSpeedCycles)
{
    playClip();
    VideoController *c = video().controller();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return c->duration() > 10000; }, kStartMs));
    // Paused first, so that from here on the position changes through seeking and not through
    // playback.
    runTask(video().toggle());
    // A seek need not land on the exact millisecond, so anything less than 400 ms away counts,
    // within 8 s of waiting.
    auto near = [&](qint64 at) { return TestEnv::waitUntil([&] { return std::abs(c->position() - at) < 400; }, 8000); };

    video().seekTo(4000);
    ASSERT_TRUE(near(4000));
    // Ten seconds back from 4 s would be -6 s, which has to be held at 0.
    click(control<QWidget>("back10"));
    EXPECT_TRUE(near(0)) << "back 10 s at 00:04 lands on 00:00, at " << c->position();

    video().seekTo(c->duration() - 3000);
    ASSERT_TRUE(near(c->duration() - 3000));
    // From about 9 s of 12, ten seconds on would be 19 s, which has to be held at the clip's end.
    click(control<QWidget>("forward10"));
    EXPECT_TRUE(near(c->duration())) << "forward 10 s near the end lands on the end, at " << c->position();
    EXPECT_EQ(control<QLabel>("durationLabel")->text(), MediaLabels::clockOfMs(c->duration()));
    EXPECT_TRUE(control<QSlider>("position")->isEnabled());
    // The slider counts in milliseconds up to the full length, so its value can be used as a
    // position directly.
    EXPECT_EQ(control<QSlider>("position")->maximum(), c->duration());

    QPushButton *speed = control<QPushButton>("speed");
    EXPECT_EQ(speed->text(), QStringLiteral("1x"));
    click(speed);
    EXPECT_EQ(speed->text(), QStringLiteral("1.25x"));
    // The label could change by itself; this checks that the player really runs at the new speed.
    EXPECT_DOUBLE_EQ(c->player().mediaPlayer()->playbackRate(), 1.25);
}

TEST_F(VideoPlayerScreenTest, TheOverlaysButtonsPauseAndStopWithoutOpeningTheScreen)
{
    playClip();
    videoScreen()->back();
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    ASSERT_TRUE(overlay()->isVisible());
    EXPECT_TRUE(video().isPlaying()) << "minimised, the video goes on";

    click(overlay()->findChild<QWidget *>(QStringLiteral("miniPlay")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !video().isPlaying(); }));
    // Gives a press that also reached the card behind the button time to open the screen before
    // the route is checked.
    TestEnv::pump(100);
    EXPECT_EQ(current()->name(), QStringLiteral("blank")) << "the play button does not open the screen";
    EXPECT_TRUE(overlay()->isVisible());

    click(overlay()->findChild<QWidget *>(QStringLiteral("miniClose")));
    // Closing does more than hide the card: the player no longer has a current video, which the
    // last step of this test depends on.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !video().current(); }));
    EXPECT_FALSE(overlay()->isVisible());

    // With nothing current the screen closes as soon as it opens.
    VideoPlayerScreen::open(screen);
    EXPECT_TRUE(waitForRoute(QStringLiteral("blank")));
}

TEST_F(VideoPlayerScreenTest, AVideoThatCannotStartSaysSoAndTheScreenLeaves)
{
    // In place before the video is started, so that the error toast is caught.
    RecordingToasts toasts;
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/srv_gone/proxy"),
              FakeServer::Response::json(QJsonObject{{"message", "File not found"}}, 404));
    // No bytes are passed for this file, unlike the clip in playClip(), so it has to come from the
    // server, which answers 404.
    DriveTargets::instance().playVideo(screen, TestMedia::file(QStringLiteral("srv_gone"), QStringLiteral("gone.mp4")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.shown.isEmpty(); }, kStartMs));
    // Exactly one toast with the general text is expected; the server's own "File not found" is
    // not shown to the user.
    EXPECT_EQ(toasts.texts(), QStringList{CurrentTexts::of(app.get()).commonSomethingWentWrong()});
    EXPECT_EQ(toasts.shown.first().icon, ToastIcon::error);
    EXPECT_TRUE(waitForRoute(QStringLiteral("blank")));
    EXPECT_FALSE(video().current());
    EXPECT_FALSE(overlay()->isVisible());
}

TEST_F(VideoPlayerScreenTest, ScreenshotsOfTheScreenAndTheOverlay)
{
    const QString dir = Screenshots::folder(QStringLiteral("video_player"));
    // Writing pictures is optional, so an ordinary run is reported as skipped and not as passed.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    playClip();
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &look : looks) {
        const QString name = look.apply(app.get());
        // The first look finds the screen open from playClip(). Each later one begins with the
        // overlay that the look before left behind, and a tap on its card reopens the screen.
        if (!videoScreen()) {
            click(overlay(), overlay()->card().topLeft() + QPoint(20, 40));
            ASSERT_TRUE(waitForRoute(QLatin1String(VideoPlayerScreen::kRouteName)));
        }
        // Lets the new look settle in real time before the window is grabbed.
        TestEnv::pump(500);
        app->grab().save(QStringLiteral("%1/screen_%2.png").arg(dir, name));
        videoScreen()->back();
        ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
        TestEnv::pump(500);
        app->grab().save(QStringLiteral("%1/overlay_%2.png").arg(dir, name));
    }
}
