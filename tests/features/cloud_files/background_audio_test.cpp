// The audio player under the desktop's media controls: without a session bus the app plays
// on without them; on a bus, another program sees the current file and steers the player.
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/background_audio.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_media.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace {

// The fixture's helpers are static and protected, so test bodies and the lambdas in them can use
// them without a fixture object.
class BackgroundAudioTest : public ::testing::Test
{
protected:
    // Runs after every test here, also when a body ended early through a failed ASSERT or a skip.
    void TearDown() override { TestEnv::resetAll(); }

    // The display name is the identifier plus ".wav", so cached("first") is the file whose title
    // the bus later reports as "first.wav".
    static CloudFile cached(const QString &ugid)
    {
        return TestMedia::file(ugid, ugid + QStringLiteral(".wav"), TestMedia::wav(4000), true);
    }

    // One of the player's properties as another program on the bus reads it.
    static QVariant property(QDBusConnection peer, const QString &name, const QString &key)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << key;
        // Caller and service share this process. A blocking call on the thread that has to answer
        // it would wait in vain, so the call is asynchronous and waitUntil polls for its end.
        QDBusPendingCall call = peer.asyncCall(get);
        TestEnv::waitUntil([&] { return call.isFinished(); });
        // An error reply or an unfinished call is not valid and yields an empty QVariant. Its
        // toString() is empty and its toBool() false, so a failed read shows up as a failed
        // expectation in the caller.
        const QDBusPendingReply<QDBusVariant> reply = call;
        return reply.isValid() ? reply.value().variant() : QVariant();
    }
};

TEST_F(BackgroundAudioTest, WithoutASessionBusTheAppPlaysOnWithoutMediaControls)
{
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/tavora-bus"),
                                                         QStringLiteral("tavora-test-no-bus"));
    // Checked first, so that the refusal by initOn below is known to come from the missing bus.
    ASSERT_FALSE(none.isConnected());
    EXPECT_FALSE(BackgroundAudio::initOn(none));
    EXPECT_TRUE(BackgroundAudio::serviceName().isEmpty());
    // Qt keeps a named connection until it is disconnected by name, and connectToBus hands back an
    // existing one of the same name.
    QDBusConnection::disconnectFromBus(QStringLiteral("tavora-test-no-bus"));

    AudioPlayerProvider audio;
    runTask(audio.playFile(cached("alone")));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return audio.isPlaying(); }, 8000));
}

TEST_F(BackgroundAudioTest, AnotherProgramSeesTheCurrentFileAndSteersThePlayer)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A machine without a session bus skips the test; it does not fail it.
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus here (scripts/test runs one)";
    ASSERT_TRUE(BackgroundAudio::initOn(bus));
    const QString name = BackgroundAudio::serviceName();
    // Only the prefix is fixed, so a name with a further suffix is accepted as well. Later calls
    // use the full name as returned.
    ASSERT_TRUE(name.startsWith(QStringLiteral("org.mpris.MediaPlayer2.tavora")));

    AudioPlayerProvider audio;
    BackgroundAudio::attach(audio);
    runTask(audio.playQueue({cached("first"), cached("second")}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio.isPlaying(); }, 8000));

    // A separate connection, as a desktop's media controls would have.
    QDBusConnection peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tavora-test-peer"));
    ASSERT_TRUE(peer.isConnected());
    // The qualified name is required: within its own initializer, property already means this
    // lambda and not the fixture's helper.
    auto property = [&](const QString &key) { return BackgroundAudioTest::property(peer, name, key); };
    auto command = [&](const QString &method) {
        QDBusPendingCall call = peer.asyncCall(QDBusMessage::createMethodCall(
            name, QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Player"), method));
        TestEnv::waitUntil([&] { return call.isFinished(); });
        // True says only that no error came back. Whether the player acted on the command is
        // checked separately, through Step::done.
        return !call.isError();
    };

    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    // A nested map arrives from the bus as a QDBusArgument inside the variant, and qdbus_cast
    // unpacks it.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(property(QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("first.wav"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Tavo Cloud"));
    // The first of two queued files is playing, so there is one to go on to.
    EXPECT_TRUE(property(QStringLiteral("CanGoNext")).toBool());

    struct Step {
        const char *method;
        std::function<bool()> done;
    };
    // The order matters, as each step starts from the state the one before it left: playing,
    // paused, playing again, on "second", back on "first", then no current file. Play would prove
    // nothing without the pause before it.
    const Step steps[] = {
        {"PlayPause", [&] { return !audio.isPlaying(); }},
        {"Play", [&] { return audio.isPlaying(); }},
        {"Next", [&] { return audio.current() && audio.current()->fileUgid == QStringLiteral("second"); }},
        {"Previous", [&] { return audio.current() && audio.current()->fileUgid == QStringLiteral("first"); }},
        {"Stop", [&] { return !audio.current(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.method);
        // A refused command ends the test, because the later steps depend on its effect.
        ASSERT_TRUE(command(QString::fromLatin1(step.method)));
        EXPECT_TRUE(TestEnv::waitUntil(step.done, 8000));
    }
    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tavora-test-peer"));
}

TEST_F(BackgroundAudioTest, APlayerMadeBeforeTheMediaControlsAreUpIsTheOneTheyShow)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus here (scripts/test runs one)";
    // As at start: the window's player exists before the controls go on the bus.
    AudioPlayerProvider audio;
    // No attach call follows, unlike in the test above: init itself has to pick up the player that
    // already exists.
    runTask(BackgroundAudio::init());
    const QString name = BackgroundAudio::serviceName();
    ASSERT_FALSE(name.isEmpty());
    runTask(audio.playFile(cached("early")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio.isPlaying(); }, 8000));

    QDBusConnection peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tavora-test-peer"));
    ASSERT_TRUE(peer.isConnected());
    EXPECT_EQ(property(peer, name, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    const QVariantMap metadata = qdbus_cast<QVariantMap>(property(peer, name, QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("early.wav"));
    QDBusConnection::disconnectFromBus(QStringLiteral("tavora-test-peer"));
}

} // namespace
