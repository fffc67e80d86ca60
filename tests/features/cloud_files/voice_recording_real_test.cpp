// A real voice note from this machine's capture device (scripts/test starts a private
// PulseAudio whose null sink feeds it): two seconds recorded and uploaded reach the drive as
// an MPEG-4 file with an AAC-LC track of that length.
#include "features/cloud_files/cloud_files_install.h"
#include "features/cloud_files/voice_recording.h"
#include "platform/mp4_aac.h"
#include "server/model/drive_part.h"
#include "support/run_task.h"
#include "utils/detached.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class VoiceRecordingRealTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        CloudFilesInstall::install();
    }
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
};

} // namespace

TEST_F(VoiceRecordingRealTest, TwoRecordedSecondsReadBackAsAnAacTrackOfThatLength)
{
    if (QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "no capture device on this machine; scripts/test starts a PulseAudio null sink";
    VoiceRecording recording;
    // Ceilings: GStreamer starts slowly under the sanitizers.
    ASSERT_TRUE(runTask(recording.start(), 60000)) << Detached::describe(recording.error()).toStdString();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return recording.seconds() >= 2; }, 30000));
    const QString name = QFileInfo(recording.path()).fileName();
    ASSERT_EQ(runTask(recording.stopAndUpload(), 60000), VoiceRecording::Outcome::uploaded)
        << Detached::describe(recording.error()).toStdString();

    const std::optional<DrivePart::File> uploaded = drive.fileNamed(name);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->content.mid(4, 4), "ftyp");
    QTemporaryDir dir;
    const QString copy = dir.filePath(name);
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(uploaded->content);
    out.close();
    QString error;
    const std::optional<Mp4Aac::Track> track = Mp4Aac::read(copy, &error);
    ASSERT_TRUE(track) << error.toStdString();
    EXPECT_EQ(track->objectType, 2) << "AAC-LC";
    EXPECT_EQ(track->sampleRate, 44100);
    EXPECT_EQ(track->channels, 2);
    EXPECT_GE(track->durationMs, 1800);
    EXPECT_LE(track->durationMs, 8000);
    EXPECT_FALSE(QFileInfo::exists(recording.path())) << "the drive has it; the local copy went";
}
