// The clock texts, speed labels and slider figures the video screen and the recorder show,
// and the order the video's speed cycles in.
#include "features/cloud_files/media_labels.h"
#include "features/cloud_files/video_player.h"

#include <gtest/gtest.h>

TEST(MediaLabels, ClockTextsSwitchToHoursAtOneHour)
{
    const struct {
        qint64 seconds;
        const char *text;
    } cases[] = {
        {0, "00:00"}, {4, "00:04"}, {125, "02:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"},
        {7200, "2:00:00"}, {36000, "10:00:00"}, {-3, "00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MediaLabels::clock(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    // 59999 ms is one short of a minute: cutting gives 59 seconds, where rounding would show
    // 01:00.
    EXPECT_EQ(MediaLabels::clockOfMs(59999), QStringLiteral("00:59")) << "milliseconds are cut, not rounded";
}

TEST(MediaLabels, SpeedsCycleThroughTheSixLabelsAndBackToTheSlowest)
{
    VideoPlayerProvider video;
    QStringList seen;
    // Seven readings for six speeds, so the last one proves the wrap. The label is taken before
    // the step, which makes the first entry the speed a new provider starts with.
    for (int i = 0; i < 7; ++i) {
        seen << MediaLabels::speed(video.speed());
        video.cycleSpeed();
    }
    EXPECT_EQ(seen, (QStringList{"1x", "1.25x", "1.5x", "2x", "0.5x", "0.75x", "1x"}));
}

TEST(MediaLabels, TheSliderWaitsForALengthAndKeepsThePositionInside)
{
    // Without a duration the slider is disabled with the range 0 to 1 and the value 0, even at
    // position 1500. With one, the position is clamped to it: 61000 of 60000 gives 60000, and -20
    // gives 0.
    const struct {
        qint64 position, duration, maximum, value;
        bool enabled;
    } cases[] = {
        {0, 0, 1, 0, false},
        {1500, 0, 1, 0, false},
        {1500, 60000, 60000, 1500, true},
        {61000, 60000, 60000, 60000, true},
        {-20, 60000, 60000, 0, true},
    };
    for (const auto &c : cases) {
        const MediaLabels::Slider s = MediaLabels::slider(c.position, c.duration);
        EXPECT_EQ(s.maximum, c.maximum) << c.position << "/" << c.duration;
        EXPECT_EQ(s.value, c.value) << c.position << "/" << c.duration;
        EXPECT_EQ(s.enabled, c.enabled) << c.position << "/" << c.duration;
    }
}
