// The audio player's controls over a silent player: seeking stays within the track, the speed
// steps through its list and is announced only once the player took it, and the texts and
// bars the screens draw from the player's state.
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/fake_queue_player.h"
#include "features/cloud_files/player_display.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The id serves as the name too, so track("a") stands for "a.mp3". There is no content, as the
// fake player has no need of any.
CloudFile track(const QString &id)
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = id + QStringLiteral(".mp3");
    f.fileType = QStringLiteral("mp3");
    return f;
}

class AudioControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The provider takes ownership of the fake, so its address is noted before the move. The
        // pointer is good for as long as the provider lives.
        auto fake = std::make_unique<FakeQueuePlayer>();
        player = fake.get();
        audio = std::make_unique<AudioPlayerProvider>(std::move(fake));
        // Each test thus starts with a track loaded and with one speed already handed to the
        // player, which the speed test has to skip.
        runTask(audio->playQueue({track("a")}));
    }
    void TearDown() override
    {
        // The provider goes before the shared test state is reset; from here on the player pointer
        // must not be used.
        audio.reset();
        TestEnv::resetAll();
    }

    FakeQueuePlayer *player = nullptr;
    std::unique_ptr<AudioPlayerProvider> audio;
};

TEST_F(AudioControlsTest, SeekingByAStepStaysWithinTheTrack)
{
    const struct {
        const char *what;
        // The landing point is position plus step, held between 0 and the duration: 230,000 +
        // 15,000 would be 245,000 and becomes 240,000. A duration of 0 means unknown and sets no
        // upper bound, so 5,000 + 15,000 gives 20,000.
        qint64 position, duration, step, lands;
    } cases[] = {
        {"back past the start", 10'000, 240'000, -15'000, 0},
        {"ahead past the end", 230'000, 240'000, 15'000, 240'000},
        {"ahead within", 60'000, 240'000, 15'000, 75'000},
        {"length not known yet", 5'000, 0, 15'000, 20'000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        player->at(c.position, c.duration);
        player->seeks.clear();
        audio->seekBy(c.step);
        // Comparing the whole list also proves that one step leads to exactly one seek.
        EXPECT_EQ(player->seeks, QList<qint64>{c.lands});
    }
    player->seeks.clear();
    audio->seekTo(999'999);
    EXPECT_EQ(player->seeks, QList<qint64>{999'999}) << "a target is passed on as it is";
}

TEST_F(AudioControlsTest, ANewQueueLearnsItsLengthEvenWhenItEqualsTheLastOne)
{
    player->at(1000, 240'000);
    ASSERT_EQ(audio->duration(), 240'000);
    // The new track is as long as the old one, so a length left over from the last queue would
    // look right by accident. Both ways to a new queue, with and without a stop, must first put it
    // back to 0.
    for (bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "after a stop" : "queue replaced");
        if (stopFirst)
            runTask(audio->stop());
        runTask(audio->playQueue({track(stopFirst ? "c" : "b")}));
        EXPECT_EQ(audio->duration(), 0) << "unknown until the player says";
        player->at(0, 240'000);
        EXPECT_EQ(audio->duration(), 240'000);
    }
}

TEST_F(AudioControlsTest, SpeedStepsThroughItsListAndIsAnnouncedOnceThePlayerTookIt)
{
    // Starting from 1.0, the steps wrap from 2.0 to 0.5, and six of them lead back to the start,
    // so the next one below is 1.25 again.
    const double expected[] = {1.25, 1.5, 2.0, 0.5, 0.75, 1.0};
    for (double speed : expected)
        runTask(audio->cycleSpeed());
    EXPECT_EQ(player->speeds.mid(1), QList<double>(std::begin(expected), std::end(expected))) << "the first went with the queue";

    int notified = 0;
    QObject::connect(audio.get(), &AudioPlayerProvider::changed, audio.get(), [&] { ++notified; });
    // While the gate is false the fake holds back its answer to the speed change, which leaves
    // time to look at the state in between.
    player->speedGate = std::make_shared<bool>(false);
    // Started without waiting, since runTask would not return while the gate is closed.
    auto pending = RunTask::startTask(audio->cycleSpeed());
    TestEnv::pump();
    EXPECT_DOUBLE_EQ(audio->speed(), 1.25) << "kept at once";
    EXPECT_EQ(notified, 0) << "not announced before the player took it";
    *player->speedGate = true;
    ASSERT_TRUE(RunTask::waitFor(pending));
    player->speedGate.reset();
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(player->speeds.last(), 1.25);

    // A new queue plays at the speed chosen.
    runTask(audio->playQueue({track("b"), track("c")}));
    EXPECT_DOUBLE_EQ(player->speeds.last(), 1.25);
}

TEST(PlayerDisplay, TextsAndBarsFollowThePlayersState)
{
    // Zeros at the end are dropped, so 1.0 reads "1x", while 0.75 keeps both of its digits.
    const struct {
        double speed;
        const char *caption;
    } speeds[] = {{0.5, "0.5x"}, {0.75, "0.75x"}, {1.0, "1x"}, {1.25, "1.25x"}, {1.5, "1.5x"}, {2.0, "2x"}};
    for (const auto &s : speeds)
        EXPECT_EQ(PlayerDisplay::speedCaption(s.speed), QLatin1String(s.caption));

    // Part seconds are cut off, not rounded: 3,599,999 ms is still 59:59. From an hour on a third
    // field appears without padding, so 3,725 seconds read 1:02:05, and a negative time reads as
    // zero.
    const struct {
        qint64 ms;
        const char *text;
    } times[] = {{0, "00:00"}, {247'000, "04:07"}, {3'599'999, "59:59"}, {3'725'000, "1:02:05"}, {-5, "00:00"}};
    for (const auto &t : times)
        EXPECT_EQ(PlayerDisplay::timeText(t.ms), QLatin1String(t.text)) << t.ms;

    // Without a length the bar keeps a range of 0 to 1 and stays at 0, whatever the position says.
    const PlayerDisplay::SeekBar unknown = PlayerDisplay::seekBar(4000, 0);
    EXPECT_FALSE(unknown.enabled);
    EXPECT_EQ(unknown.maximum, 1);
    EXPECT_EQ(unknown.value, 0);
    const PlayerDisplay::SeekBar past = PlayerDisplay::seekBar(250'000, 240'000);
    EXPECT_TRUE(past.enabled);
    EXPECT_EQ(past.maximum, 240'000);
    EXPECT_EQ(past.value, 240'000) << "clamped to the length";

    EXPECT_DOUBLE_EQ(PlayerDisplay::progressFraction(30'000, 120'000), 0.25);
    // An unknown length gives no progress instead of a division by zero.
    EXPECT_DOUBLE_EQ(PlayerDisplay::progressFraction(30'000, 0), 0.0);
    EXPECT_DOUBLE_EQ(PlayerDisplay::progressFraction(200'000, 120'000), 1.0);

    // A playing bar moves between heights 5 and 11 through the cycle; a resting one stands at
    // exactly 5 whatever the time.
    for (int bar = 0; bar < 3; ++bar) {
        for (double t = 0; t <= 1.0; t += 0.05) {
            const double h = PlayerDisplay::equalizerBarHeight(bar, t, true);
            EXPECT_GE(h, 5.0);
            EXPECT_LE(h, 11.0);
            EXPECT_DOUBLE_EQ(PlayerDisplay::equalizerBarHeight(bar, t, false), 5.0);
        }
    }
    EXPECT_NE(PlayerDisplay::equalizerBarHeight(0, 0.1, true), PlayerDisplay::equalizerBarHeight(1, 0.1, true)) << "bars move out of step";
}

} // namespace
