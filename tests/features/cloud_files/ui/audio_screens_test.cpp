// The audio screens in the app's window over a silent player: the mini bar shows what plays
// and hides when nothing does, the full player opens once and closes itself when playback
// stops, and its controls drive the player.
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/fake_queue_player.h"
#include "features/cloud_files/ui/audio_player_sheet.h"
#include "features/cloud_files/ui/media_sheet_look.h"
#include "features/cloud_files/ui/mini_player_bar.h"
#include "l10n/current_texts.h"
#include "l10n/app_localizations.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "toolkit/overlay_host.h"
#include "utils/detached.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

CloudFile track(const QString &id, const QString &name)
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = name;
    // The file type is whatever follows the last dot: "Lecture one.mp3" gives "mp3". A name
    // without a dot would give the whole name.
    f.fileType = name.section(u'.', -1);
    return f;
}

class AudioScreensTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        // Declared before the window exists, so that its widgets find a provider that drives the
        // fake player.
        AppState::declare<AudioPlayerProvider>(10, [] { return std::make_unique<AudioPlayerProvider>(std::make_unique<FakeQueuePlayer>()); });
    }
    QSize windowSize() const override { return {1180, 820}; }

    AudioPlayerProvider &audio() { return AppState::get<AudioPlayerProvider>(); }
    // The cast is unchecked and holds only because beforeWindow() gave the provider a
    // FakeQueuePlayer.
    FakeQueuePlayer &player() { return static_cast<FakeQueuePlayer &>(audio().player()); }
    MiniPlayerBar *bar() const { return app->findChild<MiniPlayerBar *>(); }
    template<typename W = QAbstractButton>
    static W *part(QWidget *in, const char *name)
    {
        // A null parent gives null instead of a crash, and click() then reports the missing part
        // as a test failure.
        return in ? in->findChild<W *>(QLatin1String(name)) : nullptr;
    }
    // Null unless the current route's content is the player sheet, so it must be asked for while
    // the sheet is on top.
    AudioPlayerSheet *sheet() const { return current() ? qobject_cast<AudioPlayerSheet *>(current()->content()) : nullptr; }
    int sheetsOnStack() const { return int(routeNames().count(QLatin1String(AudioPlayerSheet::kRouteName))); }
    void click(QWidget *w)
    {
        // ASSERT_NE leaves only this helper; the calling test carries on after the failure.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        TestEnv::pump();
    }
};

TEST_F(AudioScreensTest, TheMiniBarShowsWhatPlaysAndGoesWhenPlaybackStops)
{
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(bar()->isVisible()) << "nothing current: no bar";
    runTask(audio().playQueue({track("a", "Lecture one.mp3"), track("b", "Lecture two.mp3")}));
    TestEnv::pump();
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->title()->text(), QStringLiteral("Lecture one.mp3"));
    EXPECT_EQ(navigator()->y(), MiniPlayerBar::kHeight) << "the screens start below the bar";
    const QRect inBand = bar()->barRect();
    // The band takes 70 percent of the bar: 1180 pixels across would give 826. The tolerance of
    // one pixel allows for whole-pixel rectangles, whose centre is rounded.
    EXPECT_NEAR(inBand.width(), 0.7 * bar()->width(), 1.0);
    EXPECT_NEAR(inBand.center().x(), bar()->width() / 2.0, 1.0);
    EXPECT_EQ(part<MediaIconButton>(bar(), "play")->iconName(), QStringLiteral("round/pause"));
    EXPECT_TRUE(part(bar(), "next")->isVisible()) << "a queue of two has next";
    EXPECT_TRUE(bar()->equalizer()->isPlaying());

    click(part(bar(), "play"));
    EXPECT_FALSE(audio().isPlaying());
    EXPECT_EQ(part<MediaIconButton>(bar(), "play")->iconName(), QStringLiteral("round/play_arrow"));
    EXPECT_FALSE(bar()->equalizer()->isPlaying());

    // Playback is paused at this point, and moving to the next file must work all the same.
    click(part(bar(), "next"));
    EXPECT_EQ(bar()->title()->text(), QStringLiteral("Lecture two.mp3"));
    EXPECT_FALSE(part(bar(), "next")->isEnabled()) << "the last of the queue";

    player().at(30'000, 120'000);
    // 30,000 of 120,000 ms is 0.25. It is waited for because the bar need not have redrawn yet,
    // and compared with a margin because it is a floating-point value.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return qAbs(bar()->progress() - 0.25) < 1e-6; }));

    // Replaces the queue of two while it is loaded, so the visible next button has to disappear.
    runTask(audio().playQueue({track("c", "Alone.wav")}));
    TestEnv::pump();
    EXPECT_FALSE(part(bar(), "next")->isVisible()) << "one file: no next";
    EXPECT_EQ(part(bar(), "close")->accessibleName(), CurrentTexts::of(app.get()).commonClose());
    // Closing the bar does more than hide it: the current file is unloaded and the screens move
    // back up to 0.
    click(part(bar(), "close"));
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(audio().hasCurrentFile());
    EXPECT_EQ(navigator()->y(), 0);
}

TEST_F(AudioScreensTest, TheFullPlayerOpensOnceAndClosesItselfWhenPlaybackStopsElsewhere)
{
    runTask(audio().playQueue({track("a", "Talk.mp3")}));
    TestEnv::pump();
    click(part(bar(), "open"));
    ASSERT_TRUE(waitForRoute(QLatin1String(AudioPlayerSheet::kRouteName)));
    EXPECT_TRUE(AudioPlayerSheet::isOpen().value());
    // Settled is a separate state from open: it means the sheet is fully up, and the closing test
    // below shows it dropping as soon as the sheet starts to leave.
    EXPECT_TRUE(AudioPlayerSheet::settled().value());
    EXPECT_EQ(part<QLabel>(sheet(), "title")->text(), QStringLiteral("Talk.mp3"));
    EXPECT_TRUE(bar()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "once up, taps pass the bar";

    auto again = RunTask::startTask(AudioPlayerSheet::show(screen));
    EXPECT_TRUE(RunTask::waitFor(again)) << "a second show does nothing and ends at once";
    click(part(bar(), "open"));
    // Neither the second show() nor the click on the bar may put another sheet on the stack.
    EXPECT_EQ(sheetsOnStack(), 1);

    // Stopped from elsewhere (the menu bar): the sheet goes after the frame.
    runTask(audio().stop());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return sheetsOnStack() == 0; }));
    // The route leaving the stack is not the end: the open flag and the count of live sheets may
    // follow later, so they are waited for separately.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !AudioPlayerSheet::isOpen().value() && AudioPlayerSheet::liveStates() == 0; }));
    EXPECT_FALSE(AudioPlayerSheet::settled().value());

    // Opened with nothing loaded, it closes at once.
    auto empty = RunTask::startTask(AudioPlayerSheet::show(screen));
    // Playback was stopped above, so nothing is loaded and show() has to finish by itself.
    EXPECT_TRUE(RunTask::waitFor(empty));
    EXPECT_EQ(sheetsOnStack(), 0);
}

TEST_F(AudioScreensTest, AClosingSheetStillAliveKeepsAnotherFromOpening)
{
    runTask(audio().playQueue({track("a", "Talk.mp3")}));
    // With animations on, a popped sheet stays alive for a while, and that is the stretch this
    // test is about.
    Route::setAnimationsEnabled(true);
    auto first = RunTask::startTask(AudioPlayerSheet::show(screen));
    // The sheet has to be fully up before the pop, or the change of settled() below would prove
    // nothing.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return AudioPlayerSheet::settled().value(); }));
    navigator()->pop();
    // Read right after pop() without turning the event loop, so the flag has to drop at once and
    // not at the end of the animation.
    EXPECT_FALSE(AudioPlayerSheet::settled().value()) << "no longer fully up once it starts to leave";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return first->done; }));
    EXPECT_FALSE(AudioPlayerSheet::isOpen().value());
    // The old sheet may already be gone when show() ends; then there is no overlap to test and the
    // block is skipped.
    if (AudioPlayerSheet::liveStates() > 0) {
        auto during = RunTask::startTask(AudioPlayerSheet::show(screen));
        EXPECT_TRUE(RunTask::waitFor(during, 200)) << "refused at once while the old one goes";
        EXPECT_EQ(sheetsOnStack(), 0);
    }
    EXPECT_TRUE(TestEnv::waitUntil([&] { return AudioPlayerSheet::liveStates() == 0; }));
    // The switch is shared by all routes, so it is set back for the tests that follow.
    Route::setAnimationsEnabled(false);
}

TEST_F(AudioScreensTest, TheSheetsControlsDriveThePlayer)
{
    runTask(audio().playQueue({track("a", "One.mp3")}));
    // Started detached because show() finishes only when the sheet closes; waiting for it here
    // would block the test.
    Detached::start(AudioPlayerSheet::show(screen), QStringLiteral("[Test] "));
    ASSERT_TRUE(waitForRoute(QLatin1String(AudioPlayerSheet::kRouteName)));
    AudioPlayerSheet *s = sheet();

    // Length unknown: both times read 00:00 and the bar stands disabled at 0 of 1.
    EXPECT_FALSE(s->seekBar()->isEnabled());
    // A maximum of 1 keeps the slider's range from being empty while the length is unknown.
    EXPECT_EQ(s->seekBar()->maximum(), 1);
    EXPECT_EQ(s->positionText()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(s->durationText()->text(), QStringLiteral("00:00"));

    player().at(10'000, 240'000);
    TestEnv::pump();
    EXPECT_TRUE(s->seekBar()->isEnabled());
    EXPECT_EQ(s->positionText()->text(), QStringLiteral("00:10"));
    EXPECT_EQ(s->durationText()->text(), QStringLiteral("04:00"));
    // Clears earlier seeks so that the list compared below holds only those of the two buttons.
    player().seeks.clear();
    click(part(s, "back15"));
    player().at(230'000, 240'000);
    click(part(s, "forward15"));
    // Both jumps are clamped to the file: 10 s minus 15 s gives 0, and 230 s plus 15 s stops at
    // the length of 240 s.
    EXPECT_EQ(player().seeks, (QList<qint64>{0, 240'000}));

    player().seeks.clear();
    // No drag is simulated: setting the value from code is enough to seek, and it must cause
    // exactly one seek.
    s->seekBar()->setValue(120'000);
    EXPECT_EQ(player().seeks, QList<qint64>{120'000}) << "moving the bar seeks";

    EXPECT_EQ(part(s, "speed")->text(), QStringLiteral("1x"));
    click(part(s, "speed"));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return part(s, "speed")->text() == QLatin1String("1.25x"); }));

    EXPECT_FALSE(part(s, "previous")->isEnabled()) << "one file: nothing before";
    EXPECT_FALSE(part(s, "next")->isEnabled()) << "nor after";

    click(part(s, "stop"));
    // The stop button ends playback, and the sheet then closes by itself. `s` must not be used
    // after this point.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return sheetsOnStack() == 0; }));
    EXPECT_TRUE(audio().queue().isEmpty());
    EXPECT_FALSE(bar()->isVisible());
}

} // namespace
