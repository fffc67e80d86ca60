// The video player over a real media player: a cached video plays from disk, others stream
// with the session's headers; a play overtaken by another play leaves the newer video
// playing, a stop during loading leaves nothing playing out of sight, and a video that cannot
// open leaves nothing current.
#include "features/cloud_files/media_queue_player.h"
#include "features/cloud_files/video_controller.h"
#include "features/cloud_files/video_player.h"
#include "platform/media_backend.h"
#include "platform/video_sink.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_clip.h"
#include "support/test_media.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Routes are registered and requests counted through this one helper, so the two cannot drift
// apart.
QString proxyPath(const QString &ugid)
{
    return QStringLiteral("/v1/file-folder/files/") + ugid + QStringLiteral("/proxy");
}

class VideoPlayerTest : public SignedInServerTest
{
protected:
    // The clip is made once for the whole suite and kept in memory as bytes. makeVideo reports
    // failure as text, empty on success; it is stored here and asserted in SetUp, where it fails
    // each test with the reason.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const QString path = s_dir->filePath("clip.mkv");
        s_error = TestMedia::makeVideo(path, 3000);
        QFile file(path);
        if (s_error.isEmpty() && file.open(QIODevice::ReadOnly))
            s_clip = file.readAll();
    }
    // Deletes the temporary folder along with the clip file; the tests work from the bytes in
    // s_clip.
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        // A fatal failure here keeps GoogleTest from running the test body. TearDown still runs,
        // and resetting the empty `video` pointer does nothing.
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        SignedInServerTest::SetUp();
        video = std::make_unique<VideoPlayerProvider>();
    }
    void TearDown() override
    {
        // The provider goes before the base teardown, since its players may still be using the
        // server and the session.
        video.reset();
        SignedInServerTest::TearDown();
    }
    // Registers a ranged route for the clip and returns the matching file, so a play of it
    // streams.
    CloudFile served(const QString &ugid)
    {
        server.onRanged(QStringLiteral("GET"), proxyPath(ugid), s_clip, QStringLiteral("video/x-matroska"));
        return TestMedia::file(ugid, ugid + QStringLiteral(".mkv"), s_clip);
    }
    // The final `true` makes the file a cached one. No route is registered, so playing it must
    // work without the server.
    static CloudFile cached(const QString &ugid) { return TestMedia::file(ugid, ugid + QStringLiteral(".mkv"), s_clip, true); }
    QString current() const { return video->current() ? video->current()->fileUgid : QString(); }
    // Media players still playing under the provider, shown or not.
    int playersPlaying() const
    {
        int n = 0;
        // findChildren searches the whole tree, so a player left behind by an overtaken or stopped
        // play is counted even when it is no longer the current one.
        for (MediaQueuePlayer *p : video->findChildren<MediaQueuePlayer *>())
            n += p->hasMediaPlayer() && p->mediaPlayer()->isPlaying();
        return n;
    }
    // Starts play(file) without waiting; `done` turns true when it ends.
    static QCoro::Task<> playLater(VideoPlayerProvider *v, CloudFile file, bool *done)
    {
        // `file` is a by-value parameter, so the coroutine frame holds its own copy across the
        // suspension. `v` and `done` are plain pointers and must outlive the task.
        co_await v->play(file);
        *done = true;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline QString s_error;
    static inline QByteArray s_clip;
    std::unique_ptr<VideoPlayerProvider> video;
};

TEST_F(VideoPlayerTest, StreamedVideosPlayThroughTheDeviceWithBothHeaders)
{
    QTemporaryDir dir;
    const QString mp4 = dir.filePath("clip.mp4");
    const QString made = TestClip::makeTimed(mp4, 90);
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    QFile mp4File(mp4);
    ASSERT_TRUE(mp4File.open(QIODevice::ReadOnly));
    const QByteArray mp4Bytes = mp4File.readAll();

    struct Case {
        const char *what;
        QString ugid;
        QByteArray content;
    };
    const Case cases[] = {
        {"a Matroska clip with sound", "srv_mkv", s_clip},
        {"an MP4 of the test source", "srv_mp4", mp4Bytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.onRanged(QStringLiteral("GET"), proxyPath(c.ugid), c.content);
        bool done = false;
        // A QCoro task runs at once up to its first suspension, so the controller can be checked
        // on the next line without waiting.
        auto playing = playLater(video.get(), TestMedia::file(c.ugid, c.ugid + ".video", c.content), &done);
        ASSERT_TRUE(video->controller()) << "the controller is there while it loads";
        int frames = 0;
        VideoSink *sink = video->controller()->videoSink();
        // Connected while the video is still loading, so the first frames are counted too. Null
        // frames, which carry no picture, are left out.
        QObject::connect(sink, &VideoSink::videoFrameChanged, video.get(),
                         [&frames, sink] { frames += sink->videoFrame() != nullptr; });
        ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }, 10000));
        ASSERT_TRUE(video->controller());
        // Generous: a media pipeline starts slowly under the sanitizers on a loaded machine.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return frames >= 5; }, 20000)) << "frames reach the screen's sink";
        // A position past 300 ms shows that playback moves on, not merely that the file opened.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return video->controller()->position() > 300; }, 8000));
        EXPECT_GT(video->controller()->duration(), 2500);
        const QList<FakeServer::Request> sent = server.requestsTo(QStringLiteral("GET"), proxyPath(c.ugid));
        ASSERT_FALSE(sent.isEmpty());
        // Streaming can take several range requests, and each of them has to carry the token and
        // the device id, not just the first.
        for (const FakeServer::Request &r : sent) {
            EXPECT_EQ(r.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
            EXPECT_EQ(r.header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=") + kDeviceId);
            EXPECT_TRUE(r.header(QStringLiteral("Range")).startsWith(QStringLiteral("bytes=")));
        }
        // Ends this case's playback before `frames`, which the connected lambda refers to, goes
        // out of scope.
        runTask(video->stop());
    }
}

TEST_F(VideoPlayerTest, ACachedVideoPlaysFromDiskAndItsSpeedCarriesToTheNext)
{
    // Changed before anything plays: one step from the normal speed gives 1.25, which the first
    // player then has to pick up.
    video->cycleSpeed();
    runTask(video->play(cached("srv_cached")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return video->isPlaying(); }, 8000));
    // Zero requests shows that the bytes came from disk.
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyPath("srv_cached")), 0);
    EXPECT_TRUE(video->controller()->item().isLocal());
    EXPECT_DOUBLE_EQ(video->controller()->player().mediaPlayer()->playbackRate(), 1.25);

    // Played without a stop in between, and streamed instead of cached, so the speed has to
    // survive a change of both video and source.
    runTask(video->play(served("srv_next")));
    EXPECT_DOUBLE_EQ(video->controller()->player().mediaPlayer()->playbackRate(), 1.25) << "the speed stays";
}

TEST_F(VideoPlayerTest, PlayingTheCurrentVideoWhileMinimisedBringsItBackWithoutReloading)
{
    const CloudFile file = served("srv_v");
    runTask(video->play(file));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return video->isPlaying(); }, 8000));
    // Kept so that the later comparison can tell a reused controller from a new one for the same
    // file.
    VideoController *first = video->controller();
    // Pauses first, so the next play() has two things to do: bring the player back and resume it.
    runTask(video->toggle());
    video->minimize();
    ASSERT_TRUE(video->isMinimized());
    // Noted rather than assumed to be 1, since one stream may need several range requests. An
    // unchanged number afterwards means nothing was loaded again.
    const int requests = server.count(QStringLiteral("GET"), proxyPath(file.fileUgid));

    runTask(video->play(file));
    EXPECT_FALSE(video->isMinimized());
    EXPECT_EQ(video->controller(), first);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return video->isPlaying(); }, 8000)) << "paused, it resumes";
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyPath(file.fileUgid)), requests);

    runTask(video->stop());
    EXPECT_FALSE(video->current());
    EXPECT_FALSE(video->isMinimized());
    EXPECT_FALSE(video->controller());
}

TEST_F(VideoPlayerTest, AnOvertakenPlayLeavesTheNewerVideoPlaying)
{
    struct Case {
        const char *what;
        FakeServer::Response lateAnswer;
    };
    const Case cases[] = {
        {"the first video opens late", FakeServer::Response::text(s_clip, 200, "video/x-matroska")},
        {"the first video fails late", FakeServer::Response::json({{"message", "Not found"}}, 404)},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case its own ids, slow1 with quick1 and then slow2 with quick2,
        // so requests and routes from one case do not count in the next.
        const CloudFile slow = TestMedia::file(QStringLiteral("slow%1").arg(++n), "slow.mkv");
        // A held answer is not sent until release(), which lets the test decide exactly when the
        // slow video's load ends.
        auto held = FakeServer::Response::held(c.lateAnswer);
        server.on(QStringLiteral("GET"), proxyPath(slow.fileUgid), held);
        bool done = false;
        auto first = playLater(video.get(), slow, &done);
        // Once the request has arrived, the first play is known to be in the middle of loading, so
        // the second one really overtakes it.
        ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), proxyPath(slow.fileUgid), 1));
        EXPECT_TRUE(video->isLoading());

        const CloudFile quick = cached(QStringLiteral("quick%1").arg(n));
        // The cached file needs no answer from the server, so it can finish opening while the slow
        // one is still held.
        runTask(video->play(quick));
        // Released after the newer video is in place, so a late success or failure has every
        // chance to replace or clear it.
        held.heldBy->release();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }));
        // Something that must not happen cannot be waited for, so the loop runs a little longer to
        // let a late effect show itself.
        TestEnv::pump(300);
        EXPECT_EQ(current(), quick.fileUgid);
        ASSERT_TRUE(video->controller()) << "the newer controller is kept";
        EXPECT_FALSE(video->controller()->isDisposed());
        EXPECT_EQ(video->controller()->item().file.fileUgid, quick.fileUgid);
        EXPECT_FALSE(video->isLoading());
        EXPECT_TRUE(TestEnv::waitUntil([&] { return video->isPlaying(); }, 8000));
        // At most one, not exactly one: the clip lasts about three seconds and may have ended by
        // now.
        EXPECT_LE(playersPlaying(), 1) << "only the newer video plays";
    }
}

TEST_F(VideoPlayerTest, StopWhileLoadingLeavesNothingPlayingUnseen)
{
    const CloudFile slow = TestMedia::file("slow", "slow.mkv");
    auto held = FakeServer::Response::held(FakeServer::Response::text(s_clip, 200, "video/x-matroska"));
    server.on(QStringLiteral("GET"), proxyPath(slow.fileUgid), held);
    bool done = false;
    auto loading = playLater(video.get(), slow, &done);
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), proxyPath(slow.fileUgid), 1));

    // Stops while the answer is still held, so the load is cut off before it has any data.
    runTask(video->stop());
    EXPECT_FALSE(video->isLoading()) << "nothing is loading any more";
    // The answer now arrives for a video nobody wants; the checks below make sure it does not
    // bring back a controller or start a player in the background.
    held.heldBy->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }));
    TestEnv::pump(500);
    EXPECT_FALSE(video->current());
    EXPECT_FALSE(video->controller());
    EXPECT_FALSE(video->isLoading());
    // Looks past the provider's own state, which could be empty while a forgotten player still
    // sounds.
    EXPECT_EQ(playersPlaying(), 0);
}

TEST_F(VideoPlayerTest, AVideoThatCannotOpenLeavesNothingCurrent)
{
    struct Case {
        const char *what;
        FakeServer::Response answer;
    };
    // The two cases fail at different stages: the first at the HTTP status, the second with a good
    // status and a video type but content that cannot be opened as one.
    const Case cases[] = {
        {"a refusal", FakeServer::Response::json({{"message", "Forbidden"}}, 403)},
        {"bytes that are no video", FakeServer::Response::text(QByteArray(30000, 'v'), 200, "video/x-matroska")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CloudFile file = TestMedia::file(QStringLiteral("bad%1").arg(++n), "bad.mkv");
        server.on(QStringLiteral("GET"), proxyPath(file.fileUgid), c.answer);
        int changes = 0;
        QMetaObject::Connection counting =
            QObject::connect(video.get(), &VideoPlayerProvider::changed, video.get(), [&] { ++changes; });
        runTask(video->play(file), 15000);
        // The lambda refers to this iteration's `changes`, while the provider lives on through the
        // loop, so the connection has to end here.
        QObject::disconnect(counting);
        EXPECT_FALSE(video->current());
        EXPECT_FALSE(video->controller());
        EXPECT_FALSE(video->isLoading());
        EXPECT_GE(changes, 2) << "loading shown, then its end";
    }
}

// Without the media module a video fails as one that cannot open does.
TEST_F(VideoPlayerTest, WithoutTheMediaModuleAVideoLeavesNothingCurrent)
{
    // The provider was already created in SetUp, so the override has to count when a video is
    // played, not when the provider is built.
    MediaBackend::setOverride(&MediaBackend::unavailable());
    // One file from disk and one from the server, so both ways of opening a video meet the
    // unavailable backend.
    const CloudFile files[] = {cached("kept"), served("streamed")};
    for (const CloudFile &file : files) {
        SCOPED_TRACE(file.fileUgid.toStdString());
        QStringList failed;
        QMetaObject::Connection watching = QObject::connect(video.get(), &VideoPlayerProvider::playFailed, video.get(),
                                                            [&](const QString &ugid) { failed << ugid; });
        runTask(video->play(file), 15000);
        QObject::disconnect(watching);
        EXPECT_FALSE(video->current());
        EXPECT_FALSE(video->controller());
        EXPECT_FALSE(video->isLoading());
        // Compares the whole list, so the failure must be announced exactly once per play and with
        // the right id.
        EXPECT_EQ(failed, QStringList{file.fileUgid});
    }
}

} // namespace
