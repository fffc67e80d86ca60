// The real recorder on this machine's default capture device (scripts/test starts a private
// PulseAudio whose null sink feeds it): the files it leaves decode back with the recorded
// length, pauses are not in them, a discarded take leaves nothing behind, and a machine
// without a microphone or an AAC encoder is refused with a reason.
#include "platform/audio_recorder.h"
#include "platform/media_backend.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// GStreamer starts slowly under the sanitizers; these are ceilings, not expectations.
constexpr int kRecordCeilingMs = 60000;
constexpr int kStopCeilingMs = 60000;

struct Decoded
{
    // Sum of whole milliseconds per buffer. QAudioBuffer gives microseconds, and each division by
    // 1000 drops the remainder: a buffer of 1024 frames at 44100 Hz lasts 23219 µs and adds 23, so
    // two seconds in such buffers come out about 19 ms short, well inside the 400 ms the tests
    // allow.
    qint64 ms = 0;
    int channels = 0;
    int sampleRate = 0;
    // Empty means the file was read to its end. A decoder error and a timeout both land here, so
    // callers check it before they trust the length.
    QString error;
};

// What QAudioDecoder reads back from a file: the sum of its buffers' lengths.
Decoded decode(const QString &path)
{
    Decoded out;
    bool finished = false;
    // Declared after the locals its handlers capture by reference, so it is destroyed first and no
    // handler can run on a dead `out` or `finished`.
    QAudioDecoder decoder;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
        const QAudioBuffer buffer = decoder.read();
        out.ms += buffer.duration() / 1000;
        out.channels = buffer.format().channelCount();
        out.sampleRate = buffer.format().sampleRate();
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, [&] { finished = true; });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error),
                     [&](QAudioDecoder::Error) { out.error = decoder.errorString(); });
    decoder.setSource(QUrl::fromLocalFile(path));
    decoder.start();
    if (!TestEnv::waitUntil([&] { return finished || !out.error.isEmpty(); }, 60000))
        out.error = QStringLiteral("the decoder did not finish");
    return out;
}

// An unreadable file gives an empty array and a short file gives fewer bytes than asked, so
// comparisons in the tests fail instead of crashing.
QByteArray head(const QString &path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Waits until the recorder has recorded `ms` (its own count, which leaves out the start-up).
bool recordFor(const AudioRecorder &recorder, qint64 ms)
{
    // False means the ceiling passed first. Callers wrap this in ASSERT_TRUE, because the length
    // checks after it mean nothing for a take that never got that long.
    return TestEnv::waitUntil([&] { return recorder.duration() >= ms; }, kRecordCeilingMs);
}

class AudioRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps GoogleTest from running the test body, so the
        // bodies may use m_recorder without a null check.
        if (QMediaDevices::audioInputs().isEmpty())
            GTEST_SKIP() << "no capture device on this machine; scripts/test starts a PulseAudio "
                            "null sink for these tests";
        ASSERT_TRUE(m_dir.isValid());
        m_recorder = AudioRecorder::create();
    }

    // Hidden files are listed too, so a partial recording under a dot name counts as something
    // left behind.
    QStringList leftInFolder() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
    // Declared after m_dir and therefore destroyed before it: the recorder is gone by the time the
    // temporary folder is removed.
    std::unique_ptr<AudioRecorder> m_recorder;
};

struct ContainerCase
{
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, without duplicates in a suite.
    const char *name;
    AudioRecorder::Settings::Container container;
    const char *fileName;
};

class RecordedFile : public AudioRecorderTest, public ::testing::WithParamInterface<ContainerCase>
{};

TEST_P(RecordedFile, DecodesBackWithTheRecordedLength)
{
    const ContainerCase c = GetParam();
    const QString path = m_dir.filePath(c.fileName);
    AudioRecorder::Settings settings;
    settings.container = c.container;
    settings.bitRate = 128000;
    settings.sampleRate = 44100;
    settings.channels = 2;
    qint64 lastSignalled = 0;
    // Context object of the connection. The recorder belongs to the fixture and outlives this
    // body, while the lambda writes to a local; destroying `listener` first cuts the connection in
    // time.
    QObject listener;
    QObject::connect(m_recorder.get(), &AudioRecorder::durationChanged, &listener,
                     [&](qint64 ms) { lastSignalled = ms; });

    runTask(m_recorder->open());
    runTask(m_recorder->start(path, settings), kRecordCeilingMs);
    EXPECT_TRUE(m_recorder->isRecording());
    ASSERT_TRUE(recordFor(*m_recorder, 2000));
    const QString saved = runTask(m_recorder->stop(), kStopCeilingMs);

    EXPECT_EQ(saved, path);
    EXPECT_FALSE(m_recorder->isRecording());
    EXPECT_EQ(leftInFolder(), QStringList{QString::fromLatin1(c.fileName)});
    // Eight bytes cover both checks. ADTS begins with twelve set bits, and the following 1 stands
    // for MPEG-4, layer 0 and no checksum, hence fff1. An MPEG-4 file begins with a four-byte box
    // size, so its type stands at offset 4.
    const QByteArray start = head(path, 8);
    if (c.container == AudioRecorder::Settings::Container::adts)
        EXPECT_EQ(start.left(2).toHex(), "fff1") << "an ADTS frame header starts the file";
    else
        EXPECT_EQ(start.mid(4, 4), "ftyp");
    // Read after stop(), so the recorder has to keep its final count once the take is saved; the
    // decoded length is measured against it.
    const qint64 recorded = m_recorder->duration();
    EXPECT_GE(recorded, 2000);
    // Half of the recorded time is enough here, since signals may come in coarse steps and the
    // last one may trail the real count.
    EXPECT_GT(lastSignalled, 1000) << "the count was not signalled while recording";
    const Decoded decoded = decode(path);
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    // A take counted as 2050 ms passes when it decodes to 1700 and fails at 1600.
    EXPECT_NEAR(double(decoded.ms), double(recorded), 400.0);
    EXPECT_GT(decoded.channels, 0);
    EXPECT_GT(decoded.sampleRate, 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, RecordedFile,
                         ::testing::Values(ContainerCase{"Adts", AudioRecorder::Settings::Container::adts, "take.aac"},
                                           ContainerCase{"Mpeg4", AudioRecorder::Settings::Container::mpeg4, "take.m4a"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AudioRecorderTest, PausedTimeIsNotRecorded)
{
    const QString path = m_dir.filePath("paused.aac");
    // Started before the recorder, so it spans start-up, both recorded stretches, the pause, the
    // stop and the decoding.
    QElapsedTimer wall;
    wall.start();
    runTask(m_recorder->start(path, {}), kRecordCeilingMs);
    ASSERT_TRUE(recordFor(*m_recorder, 1000));
    runTask(m_recorder->pause());
    EXPECT_TRUE(m_recorder->isPaused());
    // A paused take still counts as recording; isPaused() is what tells the two states apart.
    EXPECT_TRUE(m_recorder->isRecording());
    const qint64 atPause = m_recorder->duration();
    TestEnv::pump(2500);
    // Sound already under way may still add a little after the pause. A count that ran on would
    // grow by about 2500 and miss this limit.
    EXPECT_LT(m_recorder->duration(), atPause + 500) << "the count went on while paused";
    runTask(m_recorder->resume());
    EXPECT_FALSE(m_recorder->isPaused());
    ASSERT_TRUE(recordFor(*m_recorder, 2000));
    runTask(m_recorder->stop(), kStopCeilingMs);

    const qint64 recorded = m_recorder->duration();
    // At least 1000 ms are counted before the pause, so including its 2500 ms would give 3500 or
    // more.
    EXPECT_LT(recorded, 2600);
    const Decoded decoded = decode(path);
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    EXPECT_NEAR(double(decoded.ms), double(recorded), 400.0);
    // With 1000 ms recorded on each side of the 2500 ms pause, the clock shows at least 4500 and
    // the limit is at least 2500. A file of about 2000 ms stays below it.
    EXPECT_LT(decoded.ms, wall.elapsed() - 2000) << "the pause is in the file";
}

// Ways a take is dropped before it is saved: nothing may stay in the folder.
enum class Drop { close, destroy, closeWhileStopping };

class DroppedTake : public AudioRecorderTest, public ::testing::WithParamInterface<Drop>
{};

TEST_P(DroppedTake, LeavesNoFile)
{
    const QString path = m_dir.filePath("dropped.aac");
    runTask(m_recorder->start(path, {}), kRecordCeilingMs);
    ASSERT_TRUE(recordFor(*m_recorder, 500));

    // Stays null except in closeWhileStopping, where it holds the result of the stop that is still
    // running when close() comes.
    std::shared_ptr<RunTask::State<QString>> stopping;
    switch (GetParam()) {
    case Drop::close:
        m_recorder->close();
        EXPECT_FALSE(m_recorder->isRecording());
        // After close() there is no take to save: stop() has to throw instead of returning a path
        // to a file that does not exist.
        EXPECT_THROW(runTask(m_recorder->stop()), AudioRecorderError);
        m_recorder.reset();
        break;
    case Drop::destroy:
        m_recorder.reset();
        break;
    case Drop::closeWhileStopping:
        // startTask hands back the running task without waiting for it, so close() meets an
        // unfinished stop. That stop must still end, and with a failure; a hang shows as waitFor
        // returning false.
        stopping = RunTask::startTask(m_recorder->stop());
        m_recorder->close();
        ASSERT_TRUE(RunTask::waitFor(stopping, kStopCeilingMs));
        EXPECT_TRUE(RunTask::failureOf<AudioRecorderError>(stopping).has_value()) << "a dropped take reported as saved";
        m_recorder.reset();
        break;
    }
    // Polled because the removal may finish after close() or the destructor has returned.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return leftInFolder().isEmpty(); }, 40000)) << leftInFolder().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Ways, DroppedTake, ::testing::Values(Drop::close, Drop::destroy, Drop::closeWhileStopping),
                         [](const auto &info) {
                             switch (info.param) {
                             case Drop::close: return std::string("Close");
                             case Drop::destroy: return std::string("Destroy");
                             case Drop::closeWhileStopping: return std::string("CloseWhileStopping");
                             }
                             // Reached only by a value outside the enum. Without a default label,
                             // compilers can warn when a new Drop has no name here.
                             return std::string();
                         });

// A stop straight after the start may come before the first sound: then there is no file, and
// never one that does not decode.
TEST_F(AudioRecorderTest, StopRightAfterStartGivesAWholeFileOrNone)
{
    const QString path = m_dir.filePath("instant.aac");
    runTask(m_recorder->start(path, {}), kRecordCeilingMs);
    // Either outcome is valid here, so the task's state is inspected afterwards; runTask would
    // throw the failure out of the test.
    auto stopped = RunTask::startTask(m_recorder->stop());
    ASSERT_TRUE(RunTask::waitFor(stopped, kStopCeilingMs));

    if (stopped->error) {
        EXPECT_TRUE(RunTask::failureOf<AudioRecorderError>(stopped).has_value());
        EXPECT_EQ(leftInFolder(), QStringList());
    } else {
        EXPECT_EQ(leftInFolder(), QStringList{QStringLiteral("instant.aac")});
        const Decoded decoded = decode(path);
        EXPECT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    }
}

TEST_F(AudioRecorderTest, StartLeavesAnExistingFileAlone)
{
    const QString path = m_dir.filePath("kept.aac");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();

    EXPECT_THROW(runTask(m_recorder->start(path, {})), AudioRecorderError);
    EXPECT_FALSE(m_recorder->isRecording());
    // Asks for 16 bytes although "kept" has four, so anything appended to the file would show as
    // well as an overwrite.
    EXPECT_EQ(head(path, 16), "kept");
    EXPECT_EQ(leftInFolder(), QStringList{QStringLiteral("kept.aac")});
}

// A process's sound server and encoders are fixed once Qt Multimedia has looked, so each case
// opens the recorder in a child started without them.
struct OpenCase
{
    const char *name;
    const char *variable;
    const char *value;
    const char *answer;
    // Set where the expected answer depends on a microphone being there. The case without a sound
    // server leaves it false, as finding no microphone is its expected answer.
    bool needsDevice;
};

// Not built on AudioRecorderTest: the recorder under test lives in the child, and the device check
// is made per case.
class RecorderOpen : public ::testing::TestWithParam<OpenCase>
{};

TEST_P(RecorderOpen, AnswersWhetherThisMachineCanRecord)
{
    const OpenCase c = GetParam();
    if (c.needsDevice && QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "no capture device on this machine";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Tests the first character of the name, so a case with an empty name runs the child in the
    // unchanged environment.
    if (*c.variable)
        env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + "/tavora_child_recorder_open", {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    EXPECT_EQ(out, QString::fromLatin1(c.answer)) << QString::fromUtf8(child.readAllStandardError()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Machines, RecorderOpen,
    ::testing::Values(OpenCase{"WithMicrophoneAndEncoder", "", "", "opened", true},
                      OpenCase{"WithoutSoundServer", "PULSE_SERVER", "unix:/nonexistent/tavora-no-server",
                               "failed: No microphone was found.", false},
                      OpenCase{"WithoutAacEncoder", "GST_PLUGIN_FEATURE_RANK",
                               "avenc_aac:NONE,voaacenc:NONE,fdkaacenc:NONE,faac:NONE",
                               "failed: No AAC audio encoder is installed.", true}),
    [](const auto &info) { return std::string(info.param.name); });

// Without the media module the recorder is refused as on a machine that cannot record.
TEST(AudioRecorderWithoutMediaModule, RefusesToOpenOrStartWithAReason)
{
    MediaBackend::setOverride(&MediaBackend::unavailable());
    QTemporaryDir dir;
    std::unique_ptr<AudioRecorder> recorder = AudioRecorder::create();
    // The same recorder is asked twice, first to open and then to start, so start() must refuse by
    // itself even after an earlier refusal.
    for (bool starting : {false, true}) {
        SCOPED_TRACE(starting ? "start" : "open");
        try {
            if (starting)
                runTask(recorder->start(dir.filePath("take.aac"), {}));
            else
                runTask(recorder->open());
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // below and fails the test through GoogleTest.
            ADD_FAILURE() << "the recorder did not refuse";
        } catch (const AudioRecorderError &e) {
            EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
        }
        EXPECT_FALSE(recorder->isRecording());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
