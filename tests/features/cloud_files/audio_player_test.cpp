// The audio player's queue over a real media player: cached files play from disk, others
// stream from the server with the session's headers; a request overtaken by a newer queue or
// a stop changes nothing and shows nothing; a failure empties the queue and says so.
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/video_player.h"
#include "platform/media_backend.h"
#include "services/session.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_media.h"
#include "utils/app_state.h"
#include "utils/idle_gate.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests register, await and count requests under this path, so it has to match the one the
// player asks for.
QString proxyPath(const QString &ugid)
{
    return QStringLiteral("/v1/file-folder/files/") + ugid + QStringLiteral("/proxy");
}

// Reduces a queue to its ids, so that one comparison covers content and order.
QStringList ugids(const QList<CloudFile> &files)
{
    QStringList out;
    for (const CloudFile &f : files)
        out << f.fileUgid;
    return out;
}

class AudioPlayerTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // Marks the user as active, since position changes are passed on less often to an idle
        // one.
        IdleGate::poke();
        audio = std::make_unique<AudioPlayerProvider>();
    }
    void TearDown() override
    {
        // The provider may still be streaming, so it goes before the server it reads from.
        audio.reset();
        SignedInServerTest::TearDown();
    }
    // A file the cache holds.
    static CloudFile cached(const QString &ugid, int ms = 3000)
    {
        // The last argument puts the bytes into the cache. No route is registered, so such a file
        // has to play without the server.
        return TestMedia::file(ugid, ugid + QStringLiteral(".wav"), TestMedia::wav(ms), true);
    }
    // A file only the server holds.
    CloudFile served(const QString &ugid, int ms = 3000)
    {
        const QByteArray content = TestMedia::wav(ms);
        // The route answers range requests, which the player relies on when it streams or seeks.
        server.onRanged(QStringLiteral("GET"), proxyPath(ugid), content, QStringLiteral("audio/wav"));
        return TestMedia::file(ugid, ugid + QStringLiteral(".wav"), content);
    }
    // Generous: a media pipeline starts slowly under the sanitizers on a loaded machine.
    bool settlesPlaying(bool playing, int ms = 20000)
    {
        // Gives false when the time runs out, so the caller decides whether that ends the test.
        return TestEnv::waitUntil([&] { return audio->isPlaying() == playing; }, ms);
    }
    // An empty text stands for no current file, so a comparison fails readably instead of reading
    // an empty optional.
    QString current() const { return audio->current() ? audio->current()->fileUgid : QString(); }

    FakeClock clock;
    RecordingToasts toasts;
    std::unique_ptr<AudioPlayerProvider> audio;
};

TEST_F(AudioPlayerTest, UncachedFilesStreamWithBothHeadersAndCachedOnesPlayFromDisk)
{
    struct Case {
        const char *what;
        bool signedIn;
        QString authorization;
        QString deviceHeader;
    };
    // Signed out, both headers are still sent, just without a token or a device id in them.
    const Case cases[] = {
        {"signed in", true, QStringLiteral("Bearer ") + tokenOf(), QStringLiteral("deviceid=") + kDeviceId},
        // The server reads the blank after "Bearer" away.
        {"no session", false, QStringLiteral("Bearer"), QStringLiteral("deviceid=")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.signedIn)
            signIn();
        else
            Session::clear();
        // A new id for each case makes it a new file, with its own route and its own entries in
        // the request log.
        const CloudFile file = served(QStringLiteral("srv_%1").arg(++n));
        runTask(audio->playFile(file));
        ASSERT_TRUE(settlesPlaying(true));
        const QList<FakeServer::Request> sent = server.requestsTo(QStringLiteral("GET"), proxyPath(file.fileUgid));
        ASSERT_FALSE(sent.isEmpty());
        // Streaming may take several requests, and each one must carry the headers, not just the
        // first.
        for (const FakeServer::Request &r : sent) {
            EXPECT_EQ(r.header(QStringLiteral("Authorization")), c.authorization);
            EXPECT_EQ(r.header(QStringLiteral("Cache-Control")), c.deviceHeader);
            EXPECT_TRUE(r.header(QStringLiteral("Range")).startsWith(QStringLiteral("bytes=")));
        }
    }
    // Emptied so that the count below tells of the cached file alone.
    server.clearLog();
    runTask(audio->playFile(cached(QStringLiteral("srv_cached"))));
    ASSERT_TRUE(settlesPlaying(true));
    EXPECT_EQ(current(), QStringLiteral("srv_cached"));
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyPath(QStringLiteral("srv_cached"))), 0) << "played from its copy";
}

TEST_F(AudioPlayerTest, ASeekFarIntoAStreamedFileAsksForARangeFromThereAndPlaysOn)
{
    // Five minutes at 16 kHz: some 9.6 MB, far more than the device holds.
    const QByteArray content = TestMedia::wav(300'000, 16000);
    server.onRanged(QStringLiteral("GET"), proxyPath("long"), content, QStringLiteral("audio/wav"));
    runTask(audio->playFile(TestMedia::file("long", "long.wav", content)));
    ASSERT_TRUE(settlesPlaying(true));
    // The seek has to wait until the length is known; ten seconds of slack allow for an estimate
    // by the media pipeline.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio->duration() > 290'000; }));

    audio->seekTo(250'000);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio->position() >= 250'000 && audio->isPlaying(); }, 8000));
    // The bytes that hold seconds 249 to 251: a 44-byte WAV header, then 16,000 samples of 2 bytes
    // each second. That makes 7,968,044 to 8,032,044, a second of leeway on either side of the
    // target.
    const qint64 from = 44 + qint64(16000) * 2 * 249, to = 44 + qint64(16000) * 2 * 251;
    auto asked = [&] {
        for (const FakeServer::Request &r : server.requestsTo(QStringLiteral("GET"), proxyPath("long"))) {
            // From "bytes=8000044-" this drops the first six characters and takes the number
            // before the dash, 8,000,044.
            const qint64 start = r.header(QStringLiteral("Range")).mid(6).section(u'-', 0, 0).toLongLong();
            if (start >= from && start <= to)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(TestEnv::waitUntil(asked)) << "a range starts about where the seek landed";
    // Half a second beyond the target shows that sound really goes on, where the position alone
    // could have come from the seek.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return audio->position() >= 250'500; }, 8000)) << "and plays on from there";
}

TEST_F(AudioPlayerTest, TheStartIndexIsClampedIntoTheList)
{
    const QList<CloudFile> files{cached("a"), cached("b"), cached("c")};
    // An index beyond either end takes the nearest file: 7 becomes the last of the three and -2
    // the first.
    const struct {
        int startIndex;
        QString current;
    } cases[] = {{7, "c"}, {-2, "a"}, {1, "b"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startIndex);
        // Each case starts from an empty player, so none can lean on the queue or the current file
        // of the one before.
        runTask(audio->stop());
        runTask(audio->playQueue(files, c.startIndex));
        EXPECT_EQ(current(), c.current);
        EXPECT_EQ(ugids(audio->queue()), (QStringList{"a", "b", "c"}));
    }
}

TEST_F(AudioPlayerTest, TappingTheCurrentFileAgainResumesWithoutANewQueue)
{
    const QList<CloudFile> files{served("s1"), served("s2")};
    // Starting at the second file makes a replaced queue visible: a new one made of the tapped
    // file alone would no longer hold s1.
    runTask(audio->playQueue(files, 1));
    ASSERT_TRUE(settlesPlaying(true));
    // The generation and the number of requests are noted before the taps; if either moved, a tap
    // would have begun a new queue or loaded the file again.
    const int generation = audio->playGeneration();
    const int requests = server.count(QStringLiteral("GET"), proxyPath("s2"));

    // Asked for as a queue of one here and through playFile below, as both ways must recognise the
    // file that is already current.
    runTask(audio->playQueue({files.at(1)}));
    EXPECT_EQ(audio->playGeneration(), generation) << "playing: nothing changes";
    runTask(audio->pause());
    ASSERT_TRUE(settlesPlaying(false));
    runTask(audio->playFile(files.at(1)));
    EXPECT_TRUE(settlesPlaying(true)) << "paused: it resumes";
    EXPECT_EQ(audio->playGeneration(), generation);
    EXPECT_EQ(ugids(audio->queue()), (QStringList{"s1", "s2"})) << "the queue stays";
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyPath("s2")), requests) << "nothing loads again";
}

TEST_F(AudioPlayerTest, TheQueueMovesOnAndAFinishedQueueStartsAgainFromZero)
{
    // Clips of 300 ms run out by themselves, so the test sees the queue move on without being told
    // to.
    runTask(audio->playQueue({cached("first", 300), cached("last", 300)}));
    ASSERT_TRUE(settlesPlaying(true));
    EXPECT_EQ(current(), "first");
    EXPECT_TRUE(audio->hasNext());
    EXPECT_FALSE(audio->hasPrevious()) << "nothing before the first";
    // With nothing before it, the first file stays current.
    runTask(audio->previous());
    EXPECT_EQ(current(), "first");

    ASSERT_TRUE(TestEnv::waitUntil([&] { return current() == "last"; }, 8000)) << "the next item follows at the end";
    EXPECT_FALSE(audio->hasNext()) << "nothing after the last";
    EXPECT_TRUE(audio->hasPrevious());
    // Completed is a state of its own, apart from paused: the last file stays current although
    // nothing plays any more.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio->player().processingState() == QueuePlayer::Processing::completed; }, 8000));
    EXPECT_FALSE(audio->isPlaying());
    // At the end of the queue this must neither wrap round to the first file nor clear the current
    // one.
    runTask(audio->next());
    EXPECT_EQ(current(), "last");

    runTask(audio->toggle());
    EXPECT_TRUE(settlesPlaying(true)) << "a finished queue plays its current item again";
    EXPECT_EQ(current(), "last");
    // Near the start of a 300 ms clip, so playback began anew instead of standing at the end.
    EXPECT_LT(audio->position(), 250);

    runTask(audio->previous());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return current() == "first" && audio->isPlaying(); }, 8000));
}

TEST_F(AudioPlayerTest, AnOvertakenQueueChangesNothingAndShowsNoError)
{
    struct Case {
        const char *what;
        FakeServer::Response firstAnswer; // what the overtaken file's server finally says
    };
    // The late answer comes once as good audio and once as an error, since neither a file that
    // loads nor one that fails may disturb the newer queue.
    const Case cases[] = {
        {"the first file loads late", FakeServer::Response::text(TestMedia::wav(3000), 206)},
        {"the first file fails late", FakeServer::Response::json({{"message", "Not found"}}, 404)},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CloudFile slow = TestMedia::file(QStringLiteral("slow%1").arg(++n), "slow.wav");
        // The server takes the request but keeps the answer back until release(), so the test
        // decides when the overtaken load ends.
        auto held = FakeServer::Response::held(c.firstAnswer);
        server.on(QStringLiteral("GET"), proxyPath(slow.fileUgid), held);
        toasts.shown.clear();

        bool firstDone = false;
        // The values are passed as parameters because a coroutine keeps those in its own frame.
        // Captures would live in the temporary lambda, which is gone while the coroutine still
        // waits.
        auto first = [](AudioPlayerProvider *a, CloudFile f, bool *done) -> QCoro::Task<> {
            co_await a->playFile(f);
            *done = true;
        }(audio.get(), slow, &firstDone);
        // The first load must have reached the server before it is overtaken; otherwise there
        // would be no late answer to test.
        ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), proxyPath(slow.fileUgid), 1));
        EXPECT_EQ(current(), slow.fileUgid) << "loading shows the file";

        // Long enough not to end by itself however slowly the overtaken file's answer comes.
        runTask(audio->playQueue({cached(QStringLiteral("quick%1").arg(n), 60000)}));
        // Released after the new queue is in place, so the answer arrives when its request no
        // longer counts.
        held.heldBy->release();
        // An overtaken call still has to finish, or whoever awaits it would hang.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return firstDone; }));
        // Time for a late answer to do its harm: change the queue, stop the sound or show a toast.
        TestEnv::pump(200);
        EXPECT_EQ(current(), QStringLiteral("quick%1").arg(n));
        EXPECT_EQ(ugids(audio->queue()), QStringList{QStringLiteral("quick%1").arg(n)});
        EXPECT_TRUE(settlesPlaying(true));
        EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(u'|').toStdString();
    }
}

TEST_F(AudioPlayerTest, StopWhileLoadingLeavesTheQueueEmptyAndSilent)
{
    const CloudFile slow = TestMedia::file("slow", "slow.wav");
    // An error, so that a load which forgot about the stop would give itself away by a toast.
    auto held = FakeServer::Response::held(FakeServer::Response::json({{"message", "Server error"}}, 500));
    server.on(QStringLiteral("GET"), proxyPath(slow.fileUgid), held);
    bool done = false;
    auto loading = [](AudioPlayerProvider *a, CloudFile f, bool *done) -> QCoro::Task<> {
        co_await a->playFile(f);
        *done = true;
    }(audio.get(), slow, &done);
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), proxyPath(slow.fileUgid), 1));

    // The stop comes while the answer is still held, and must not depend on it to finish.
    runTask(audio->stop());
    held.heldBy->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }));
    TestEnv::pump(200);
    EXPECT_FALSE(audio->current());
    EXPECT_TRUE(audio->queue().isEmpty());
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_TRUE(toasts.texts().isEmpty());
}

TEST_F(AudioPlayerTest, AFileThatCannotPlayEmptiesTheQueueAndShowsTheError)
{
    struct Case {
        const char *what;
        FakeServer::Response answer;
    };
    // One fails at the request, the other is delivered with status 200 and fails at decoding; the
    // user sees the same message for both.
    const Case cases[] = {
        {"a refusal", FakeServer::Response::json({{"message", "Not found"}}, 404)},
        {"bytes that are no audio", FakeServer::Response::text(QByteArray(20000, 'x'), 200, "audio/wav")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        toasts.shown.clear();
        const CloudFile file = TestMedia::file(QStringLiteral("bad%1").arg(++n), "bad.wav");
        server.on(QStringLiteral("GET"), proxyPath(file.fileUgid), c.answer);
        // The second file could be played, yet the failure of the first empties the whole queue
        // instead of skipping to it.
        runTask(audio->playQueue({file, cached("next")}));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !audio->current(); }, 8000));
        EXPECT_TRUE(audio->queue().isEmpty());
        // Comparing the full list also rules out a second toast for the same failure.
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("An error occurred")});
    }
}

// Reached while another file plays: the old file's stop says it is loaded again, which is no
// news of the file that cannot play.
TEST_F(AudioPlayerTest, AFileThatCannotPlayReachedWhileAnotherPlaysShowsTheError)
{
    // Held in the cache, so no request is involved and the failure comes from the bytes
    // themselves.
    const CloudFile bad = TestMedia::file("noaudio", "noaudio.wav", QByteArray(20000, 'x'), true);
    runTask(audio->playQueue({cached("playing", 60000), bad}));
    ASSERT_TRUE(settlesPlaying(true));
    // The first file must really be sounding, or moving on would not stop a playing file, which is
    // the case this test is about.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio->position() > 0; }, 20000));
    runTask(audio->next());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !audio->current(); }, 20000)) << qPrintable(current());
    EXPECT_TRUE(audio->queue().isEmpty());
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("An error occurred")});
}

// Without the media module every file fails as one that cannot play does: nothing crashes.
TEST_F(AudioPlayerTest, WithoutTheMediaModuleAFileFailsAsOneThatCannotPlay)
{
    MediaBackend::setOverride(&MediaBackend::unavailable());
    // The provider from SetUp was built before the override, so a new one is made that starts out
    // without the module.
    audio = std::make_unique<AudioPlayerProvider>();
    // A file on disk and a streamed one take different ways to the player, and both must end in
    // the same error.
    const CloudFile files[] = {cached("kept"), served("streamed")};
    for (const CloudFile &file : files) {
        SCOPED_TRACE(file.fileUgid.toStdString());
        toasts.shown.clear();
        runTask(audio->playQueue({file}));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !audio->current(); }, 8000));
        EXPECT_TRUE(audio->queue().isEmpty());
        EXPECT_FALSE(audio->isPlaying());
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("An error occurred")});
    }
}

TEST_F(AudioPlayerTest, WhileTheUserIsIdlePositionsNotifyAboutOncePerSecond)
{
    int notified = 0;
    QObject::connect(audio.get(), &AudioPlayerProvider::changed, audio.get(), [&] { ++notified; });
    auto run = [&](qint64 from) {
        notified = 0;
        // Positions are emitted by hand instead of played: from 0 to 4,000 in steps of 200 makes
        // 21 signals, counting both ends.
        for (qint64 at = from; at <= from + 4000; at += 200)
            Q_EMIT audio->player().positionChanged(at);
        return notified;
    };
    // The fake clock passes two check periods without a sign of the user, which is enough for the
    // gate to call them idle.
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    const int idle = run(0);
    // Four seconds at about one notice a second give 4; one more or less is accepted, depending on
    // how the ends fall.
    EXPECT_GE(idle, 3);
    EXPECT_LE(idle, 5) << "21 steps over four seconds";
    EXPECT_EQ(audio->position(), 4000) << "the position itself keeps up";
    IdleGate::poke();
    // One poke brings back the full rate at once, without a wait for the next check.
    EXPECT_EQ(run(10000), 21) << "an active user sees every step";
}

TEST_F(AudioPlayerTest, SpeedCyclesThroughItsSteps)
{
    // The cycle begins at 1.25, one step above normal speed, and wraps after 2.0; here it runs
    // against the real media player.
    const double expected[] = {1.25, 1.5, 2.0, 0.5, 0.75, 1.0};
    for (double speed : expected) {
        runTask(audio->cycleSpeed());
        EXPECT_DOUBLE_EQ(audio->speed(), speed);
    }
}

TEST_F(AudioPlayerTest, TheFolderEntryQueuesTheFoldersAudioOrTheTappedFileAloneAndStopsTheVideo)
{
    // Declared in AppState so that the test watches the same video player that the folder entry is
    // to stop.
    AppState::declare<VideoPlayerProvider>([] { return std::make_unique<VideoPlayerProvider>(); });
    VideoPlayerProvider &video = AppState::get<VideoPlayerProvider>();
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mkv");
    const QString made = TestMedia::makeVideo(path, 3000);
    // makeVideo returns its error as text, and an empty one means that the clip was written.
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    QFile clipFile(path);
    ASSERT_TRUE(clipFile.open(QIODevice::ReadOnly));
    runTask(video.play(TestMedia::file("clip", "clip.mkv", clipFile.readAll(), true)));
    // The video has to be current first, or the check that audio stops it would pass without
    // proving anything.
    ASSERT_TRUE(video.current());

    const QList<CloudFile> folder{cached("a"), cached("b"), cached("c")};
    // The tapped file sets where the queue starts, not what it holds: b becomes current while a
    // stays before it.
    runTask(audio->playFolderAudio(folder, folder.at(1)));
    EXPECT_EQ(current(), "b");
    EXPECT_EQ(ugids(audio->queue()), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !video.current(); })) << "audio from the drive stops the video";

    // This file is not in the list handed over, so there is no place in the folder's queue to
    // start from.
    runTask(audio->playFolderAudio(folder, cached("hidden")));
    EXPECT_EQ(ugids(audio->queue()), QStringList{"hidden"}) << "a file the filter hides plays alone";
}

} // namespace
