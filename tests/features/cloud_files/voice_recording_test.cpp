// The drive's voice note on a fake recorder and the clock seam: only recorded time counts, two
// hours stop and upload once, an empty file is never sent, and a recording is deleted only
// once the drive has it; every failed upload keeps it for another try.
#include "features/cloud_files/media_labels.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/cloud_files_install.h"
#include "features/cloud_files/voice_recording.h"
#include "fake_voice_recorder.h"
#include "platform/directories.h"
#include "server/model/drive_part.h"
#include "services/outbox.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "utils/detached.h"
#include "support/signed_in_server_test.h"
#include "utils/app_state.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

using Outcome = VoiceRecording::Outcome;
// The route that failUploads overrides and the tests count requests on. A count of 0 here means
// nothing was sent.
const QString kUploads = QStringLiteral("/v1/file-folder/files");

// The fake recorder and the server model are members, so they exist before SetUp runs, and `drive`
// refers into `model` and must stay declared after it. The clock and the recording are pointers
// because they may only be made once the base fixture is up.
class VoiceRecordingTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        CloudFilesInstall::install();
        // The clock goes in before the recording is made, so the recording's time comes from
        // advance() and not from real waiting.
        clock = std::make_unique<FakeClock>();
        recording = std::make_unique<VoiceRecording>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the recording goes first, while the fake clock and the server it
        // may still use exist.
        recording.reset();
        clock.reset();
        SignedInServerTest::TearDown();
    }
    // An ASSERT here returns from this helper only. A failed start is reported, but the calling
    // test runs on.
    void startRecording()
    {
        ASSERT_TRUE(runTask(recording->start()));
        ASSERT_TRUE(recording->isRecording());
    }
    // The first `n` uploads get `failure`; the rest reach the drive's model.
    void failUploads(int n, FakeServer::Response failure)
    {
        // The handler may be copied, so the count sits behind a shared pointer and all copies draw
        // on one number. It is atomic so that it holds on whichever thread the handler runs.
        auto left = std::make_shared<std::atomic<int>>(n);
        server.on(QStringLiteral("POST"), kUploads, [left, failure, inner = model.handler()](const FakeServer::Request &r) {
            // fetch_sub returns the value before the subtraction. With n = 1 the first request
            // sees 1 and fails, the second sees 0 and goes on to the model.
            if (left->fetch_sub(1) > 0)
                return failure;
            return inner(r);
        });
    }
    // A file that is missing or can't be opened reads as empty, so a match with non-empty content
    // also proves that the file exists.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Files under `dir` holding exactly `content`.
    static int copiesIn(const QString &dir, const QByteArray &content)
    {
        // The search goes by bytes and not by name, so a copy is found under whatever name it was
        // stored. The content must not be empty, or unreadable files would count too.
        int n = 0;
        for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            n += read(it.next()) == content;
        return n;
    }

    FakeVoiceRecorderScope recorder;
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<VoiceRecording> recording;
};

} // namespace

TEST_F(VoiceRecordingTest, RecordsAacIntoAPrivateFolderOfItsOwn)
{
    startRecording();
    const QFileInfo path(recorder.log.path);
    EXPECT_TRUE(path.fileName().startsWith(QStringLiteral("Recording_")) && path.fileName().endsWith(QStringLiteral(".m4a")))
        << path.fileName().toStdString();
    // `path` was copied from the log before the second recording starts below, so `folder` keeps
    // naming the first one's directory.
    const QFileInfo folder(path.absolutePath());
    // The parent of the recording's folder must be the temporary directory itself. Canonical paths
    // are compared because either side may be reached through a symbolic link.
    EXPECT_EQ(QFileInfo(folder.absolutePath()).canonicalFilePath(), QFileInfo(Directories::temporary()).canonicalFilePath());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the mode must
    // be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "only the user may look into it";
    const AudioRecorder::Settings s = recorder.log.settings;
    EXPECT_EQ(s.container, AudioRecorder::Settings::Container::mpeg4);
    EXPECT_EQ(s.bitRate, 128000);
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.channels, 2);

    // Started while the first recording still runs, so the two folders exist side by side.
    VoiceRecording second;
    ASSERT_TRUE(runTask(second.start()));
    EXPECT_NE(QFileInfo(second.path()).absolutePath(), folder.absoluteFilePath()) << "each recording has its own folder";
}

TEST_F(VoiceRecordingTest, PausedTimeIsNotCounted)
{
    startRecording();
    // 10 s recorded, 60 s paused and 5 s recorded make 15 s. Had the pause counted, the clock
    // would read 01:25 less the 10 s, that is, far past 00:15.
    clock->advance(10000);
    runTask(recording->togglePause());
    clock->advance(60000);
    runTask(recording->togglePause());
    clock->advance(5000);
    EXPECT_EQ(MediaLabels::clock(recording->seconds()), QStringLiteral("00:15"));
    EXPECT_EQ(recorder.log.calls.filter(QRegularExpression("pause|resume")), (QStringList{"pause", "resume"}));
}

TEST_F(VoiceRecordingTest, TwoHoursStopTheRecordingAndUploadItOnce)
{
    int limits = 0;
    QList<Outcome> outcomes;
    // Connected before the start, so no signal can be missed. The counts below rely on seeing each
    // one.
    QObject::connect(recording.get(), &VoiceRecording::limitReached, recording.get(), [&] { ++limits; });
    QObject::connect(recording.get(), &VoiceRecording::settled, recording.get(), [&](Outcome o) { outcomes << o; });
    startRecording();
    // One second short of the limit: 7200 s less 1 s is 7199 s, shown as 1:59:59, and nothing may
    // have been sent yet.
    clock->advance(qint64(VoiceRecording::kLimitSeconds) * 1000 - 1000);
    EXPECT_EQ(MediaLabels::clock(recording->seconds()), QStringLiteral("1:59:59"));
    EXPECT_TRUE(server.count(QStringLiteral("POST"), kUploads) == 0);
    // This second reaches the limit, and the recording stops and uploads by itself. The result
    // arrives through `settled`, since the explicit call below is ignored.
    clock->advance(1000);
    // The upload button pressed as the limit strikes changes nothing.
    EXPECT_EQ(runTask(recording->stopAndUpload()), Outcome::ignored);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !outcomes.isEmpty(); }, 10000));
    // More time and a turn of the event loop after the outcome give a late tick, a second limit or
    // a second upload the chance to show before the counts are checked.
    clock->advance(10000);
    TestEnv::pump();

    EXPECT_EQ(limits, 1);
    EXPECT_EQ(outcomes, QList<Outcome>{Outcome::uploaded});
    EXPECT_EQ(recording->seconds(), VoiceRecording::kLimitSeconds) << "no tick counts after the stop";
    EXPECT_EQ(server.count(QStringLiteral("POST"), kUploads), 1);
    EXPECT_EQ(recorder.log.calls.count(QStringLiteral("stop")), 1);
    const std::optional<DrivePart::File> uploaded = drive.fileNamed(QFileInfo(recorder.log.path).fileName());
    ASSERT_TRUE(uploaded) << "the upload keeps the recording's name";
    EXPECT_EQ(uploaded->content, recorder.log.content);
    EXPECT_FALSE(QFileInfo::exists(recorder.log.path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(recorder.log.path).absolutePath())) << "its folder goes too";
}

TEST_F(VoiceRecordingTest, AnEmptyRecordingIsNeverSent)
{
    // The fake's content is what the recorded file holds, so it has to be emptied before the
    // recorder runs.
    recorder.log.content.clear();
    startRecording();
    clock->advance(3000);
    // Three seconds were counted, so it is the empty file and not the time that refuses the
    // upload. `lost` also deletes the folder, while `uploadFailed` keeps the recording for a
    // retry.
    EXPECT_EQ(runTask(recording->stopAndUpload()), Outcome::lost);
    ASSERT_TRUE(recording->error());
    EXPECT_EQ(Detached::describe(recording->error()), QStringLiteral("empty recording"));
    EXPECT_EQ(server.count(QStringLiteral("POST"), kUploads), 0);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(recorder.log.path).absolutePath()));
}

TEST_F(VoiceRecordingTest, AFailedUploadKeepsTheRecordingUntilTheDriveHasIt)
{
    struct Case {
        const char *what;
        FakeServer::Response failure;
        Outcome first;
    };
    const Case cases[] = {
        {"too large", FakeServer::Response::json(QJsonObject{{"message", "File too large"}}, 413), Outcome::uploadFailed},
        {"server error", FakeServer::Response::json(QJsonObject{{"message", "Internal error"}}, 500), Outcome::uploadFailed},
        // Never reached the server: the drive queues it with its own copy, and the queue has it.
        {"dropped connection", FakeServer::Response::dropped(), Outcome::uploaded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recording for each case, since the previous one has already settled. The new one
        // is built before the assignment destroys the old.
        recording = std::make_unique<VoiceRecording>();
        // Sets the handler anew with a count of 1 and the model behind it, so one upload fails in
        // each round and the next gets through.
        failUploads(1, c.failure);
        startRecording();
        clock->advance(4000);
        const Outcome first = runTask(recording->stopAndUpload());
        const QString path = recorder.log.path;
        EXPECT_EQ(first, c.first);
        if (first == Outcome::uploadFailed) {
            EXPECT_EQ(read(path), recorder.log.content) << "the recording is still there, whole";
            EXPECT_TRUE(recording->uploadFailed());
            EXPECT_FALSE(recording->isBusy()) << "the upload can be tried again";
            // The single failure is used up, so this second call reaches the model. It goes
            // straight to the upload, as the recorder was already stopped by the first call.
            const Outcome retry = runTask(recording->stopAndUpload());
            EXPECT_EQ(retry, Outcome::uploaded);
            EXPECT_EQ(recorder.log.calls.count(QStringLiteral("stop")), 1) << "the retry only uploads";
            ASSERT_TRUE(drive.fileNamed(QFileInfo(path).fileName()));
            EXPECT_EQ(drive.fileNamed(QFileInfo(path).fileName())->content, recorder.log.content);
        } else {
            EXPECT_EQ(copiesIn(OutboxService::stagingDir(), recorder.log.content), 1) << "the queue holds the bytes";
            // The file list must show the upload as pending under the recording's own name, so the
            // user sees it although the server has nothing yet.
            bool queued = false;
            for (const CloudFile &f : AppState::get<CloudFilesProvider>().files())
                queued = queued || (f.pendingOp == QStringLiteral("upload") && f.originalFilename == QFileInfo(path).fileName());
            EXPECT_TRUE(queued);
        }
        EXPECT_FALSE(QFileInfo::exists(path)) << "deleted once the drive has it";
        // The log is shared by the cases. Left as it is, the second case would count two stops and
        // fail.
        recorder.log.calls.clear();
    }
}

TEST_F(VoiceRecordingTest, DiscardDeletesTheRecordingAndStopsCounting)
{
    startRecording();
    clock->advance(3000);
    // Taken before the discard, while the recording surely still has its path.
    const QString folder = QFileInfo(recording->path()).absolutePath();
    recording->discard();
    clock->advance(5000);
    EXPECT_EQ(recording->seconds(), 3);
    EXPECT_TRUE(recorder.log.calls.contains(QStringLiteral("close")));
    EXPECT_FALSE(QFileInfo::exists(folder));
    // After a discard there is nothing left to upload, so the call is ignored and no request goes
    // out.
    EXPECT_EQ(runTask(recording->stopAndUpload()), Outcome::ignored);
    EXPECT_EQ(server.count(QStringLiteral("POST"), kUploads), 0);
}

TEST_F(VoiceRecordingTest, ARecorderThatCannotStartLeavesNothingBehind)
{
    recorder.log.failStart = QStringLiteral("No microphone was found.");
    EXPECT_FALSE(runTask(recording->start()));
    ASSERT_TRUE(recording->error());
    EXPECT_EQ(Detached::describe(recording->error()), QStringLiteral("No microphone was found."));
    EXPECT_FALSE(recording->isStarted());
    QDir temp(Directories::temporary());
    EXPECT_TRUE(temp.entryList({QStringLiteral("Recording_*")}, QDir::Dirs).isEmpty());

    VoiceRecording refused;
    // Both the direct status and the awaited one answer denied, so the start is refused whichever
    // it asks. The recorder is still set to fail with its own message, so the different error
    // below shows that the permission decides first.
    MicrophonePermission::setOverride([] { return MicrophonePermission::Status::denied; },
                                      []() -> QCoro::Task<MicrophonePermission::Status> { co_return MicrophonePermission::Status::denied; });
    EXPECT_FALSE(runTask(refused.start()));
    EXPECT_EQ(Detached::describe(refused.error()), QStringLiteral("microphone permission denied"));
}
