// The panel's audio block over the real player: what plays is pushed as it changes, and the
// panel's audio actions drive the queue.
#include "features/cloud_files/audio_player.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "platform/method_channel.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_media.h"
#include "utils/idle_gate.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plays generated WAV files through an AudioPlayerProvider and checks both directions of the
// panel's channel: setAudio calls going out and onAction calls coming in. A recording native side
// takes the panel's place and keeps the calls, and the helpers compare the newest one as compact
// JSON. A push may come some time after its cause, so the test waits for the expected block before
// it sends the next action.
class MenuBarAudioTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        IdleGate::poke();
        // The side is in place before the player exists, and TearDown goes the other way round:
        // the player is destroyed while its channel still has a side.
        MethodChannel::registerNativeSide(MenuBarService::kChannel, side);
        audio = std::make_unique<AudioPlayerProvider>();
    }
    void TearDown() override
    {
        audio.reset();
        MethodChannel::unregisterNativeSide(MenuBarService::kChannel);
        SignedInServerTest::TearDown();
    }

    // A minute long: on a loaded machine a short file can end between two looks at the panel,
    // which then shows the queue stopped.
    static CloudFile cached(const QString &ugid)
    {
        return TestMedia::file(ugid, ugid + QStringLiteral(".wav"), TestMedia::wav(60000), true);
    }
    // The audio block the panel holds now.
    QString panelAudio() const
    {
        const auto calls = side->callsOf(QStringLiteral("setAudio"));
        // Before the first push there is nothing to read, and last() must not be called on an
        // empty list.
        if (calls.isEmpty())
            return {};
        // QVariantMap and QJsonObject keep their keys sorted, so the expected strings have to list
        // them alphabetically: hasNext, hasPrevious, playing, title, visible.
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(calls.last().arguments)).toJson(QJsonDocument::Compact));
    }
    bool panelShows(const QString &block, int ms = 20000)
    {
        // Each look sees only the newest push, so a block that is quickly replaced can be missed;
        // wait for states that last.
        return TestEnv::waitUntil([&] { return panelAudio() == block; }, ms);
    }
    void panelSends(const QString &action)
    {
        runTask(MethodChannel::named(MenuBarService::kChannel)
                    .callApp(QStringLiteral("onAction"), QVariantMap{{QStringLiteral("action"), action}}));
    }

    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
    std::unique_ptr<AudioPlayerProvider> audio;
};

TEST_F(MenuBarAudioTest, ThePanelShowsTheQueueAsItPlaysAndMovesItOn)
{
    MenuBarService::bindAudio(*audio);
    EXPECT_TRUE(side->calls.isEmpty()) << "nothing is pushed when binding";

    runTask(audio->playQueue({cached(QStringLiteral("first")), cached(QStringLiteral("second"))}));
    ASSERT_TRUE(panelShows(R"({"hasNext":true,"hasPrevious":false,"playing":true,"title":"first.wav","visible":true})"))
        << qPrintable(panelAudio());

    panelSends(QStringLiteral("audioNext"));
    ASSERT_TRUE(panelShows(R"({"hasNext":false,"hasPrevious":true,"playing":true,"title":"second.wav","visible":true})"))
        << qPrintable(panelAudio());
    EXPECT_EQ(audio->current()->fileUgid, QStringLiteral("second"));
    // Taken before the toggle, so the comparison after closing covers the pushes of all three
    // actions that follow.
    const qsizetype pushes = side->callsOf(QStringLiteral("setAudio")).size();

    panelSends(QStringLiteral("audioToggle"));
    ASSERT_TRUE(panelShows(R"({"hasNext":false,"hasPrevious":true,"playing":false,"title":"second.wav","visible":true})"))
        << qPrintable(panelAudio());
    EXPECT_FALSE(audio->isPlaying());

    // This wait asks the player and not the panel, which leaves open whether going back also ends
    // the pause.
    panelSends(QStringLiteral("audioPrevious"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio->current() && audio->current()->fileUgid == QStringLiteral("first"); }));

    panelSends(QStringLiteral("audioClose"));
    ASSERT_TRUE(panelShows(R"({"visible":false})")) << qPrintable(panelAudio());
    EXPECT_TRUE(audio->queue().isEmpty()) << "closing empties the queue";
    EXPECT_GT(side->callsOf(QStringLiteral("setAudio")).size(), pushes);

    // The player's position moves on every second; the panel hears only what it shows.
    const qsizetype before = side->callsOf(QStringLiteral("setAudio")).size();
    runTask(audio->playQueue({cached(QStringLiteral("third"))}));
    ASSERT_TRUE(panelShows(R"({"hasNext":false,"hasPrevious":false,"playing":true,"title":"third.wav","visible":true})"))
        << qPrintable(panelAudio());
    // Counted once the playing block has arrived, so a higher number later could only come from
    // playback moving on.
    const qsizetype playing = side->callsOf(QStringLiteral("setAudio")).size();
    // Past 1500 ms the position has crossed at least one full second, the step at which an
    // unwanted push would show.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio->position() > 1500; }, 20000));
    EXPECT_EQ(side->callsOf(QStringLiteral("setAudio")).size(), playing) << "positions change nothing the panel shows";
    EXPECT_GT(playing, before);
}

} // namespace
