// The voice recorder sheet over the app's window, on a fake recorder and the test clock: what
// the learner sees while recording, pausing and discarding, and that a failed upload leaves
// the sheet open with the error and the recording, ready to try again or to be discarded on
// purpose.
#include "../fake_voice_recorder.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/voice_recorder_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "server/model/drive_part.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests script failures on this path and count its POSTs, so a count includes refused attempts
// as well as successful ones.
const QString kUploads = QStringLiteral("/v1/file-folder/files");

// Each test opens the sheet as a running task and then acts as the user: it presses buttons by
// object name and moves the clock by hand. `closed` tells when the task has ended, `sheet` points
// at the widget, and `recorder.log` shows which file the recording went to.
class VoiceRecorderSheetTest : public AppWindowTest
{
protected:
    void TearDown() override
    {
        // Done before the base teardown, while the window that the base class set up is still
        // there to navigate in.
        backToBlank();
        AppWindowTest::TearDown();
    }
    // Opens the sheet from the drive's add menu target and waits until it records.
    void open()
    {
        // The task is started, not awaited, because it ends when the sheet closes; waiting for it
        // here would block the test before it could press anything.
        closed = RunTask::startTask(DriveTargets::instance().openVoiceRecorder(screen, false));
        ASSERT_TRUE(waitForRoute(QLatin1String(VoiceRecorderSheet::kRouteName)));
        sheet = qobject_cast<VoiceRecorderSheet *>(current()->content());
        ASSERT_NE(sheet, nullptr);
        // The tests advance the clock straight after open(), and that time counts only if
        // recording is already under way.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->recording().isRecording(); }));
    }
    // Looks in the content of the current route, so once the question covers the sheet, the
    // sheet's own buttons are not found. A failed assertion leaves this helper, not the calling
    // test.
    void press(const char *name)
    {
        QWidget *button = current()->content()->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // QTest sends no error for a click on a disabled widget, so without this check a disabled
        // button would show up later as an unexplained timeout.
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        TestEnv::pump();
    }
    // Null whenever the current route shows something else, so the same call also answers whether
    // the question is up.
    DeleteConfirmDialog *question() const { return qobject_cast<DeleteConfirmDialog *>(current()->content()); }
    // `closed` is null until the first open, and every open replaces it, so this speaks of the
    // latest sheet.
    bool sheetClosed() const { return closed && closed->done; }
    // Refuses the first n uploads with `failure`, then lets the server model answer.
    void failUploads(int n, FakeServer::Response failure)
    {
        // Shared, so that copies of the handler count down together; a by-value counter would also
        // be const inside the lambda.
        auto left = std::make_shared<std::atomic<int>>(n);
        server.on(QStringLiteral("POST"), kUploads, [left, failure, inner = model.handler()](const FakeServer::Request &r) {
            // fetch_sub returns the value before subtracting. With n = 1 the first request sees 1
            // and fails; the second sees 0 and reaches the model.
            if (left->fetch_sub(1) > 0)
                return failure;
            return inner(r);
        });
    }
    const AppLocalizations &texts() const { return CurrentTexts::of(app.get()); }

    FakeVoiceRecorderScope recorder;
    ServerModel model{server};
    // A reference into `model`, so it has to be declared after it, just as `model` needs the
    // server first.
    DrivePart &drive = model.use<DrivePart>();
    std::unique_ptr<FakeClock> clock = std::make_unique<FakeClock>();
    std::shared_ptr<RunTask::State<void>> closed;
    // Becomes null by itself when the sheet is deleted, which is why waits that may outlast the
    // sheet test the pointer before using it.
    QPointer<VoiceRecorderSheet> sheet;
};

} // namespace

TEST_F(VoiceRecorderSheetTest, TheLabelCountsOnlyRecordedTime)
{
    open();
    EXPECT_EQ(sheet->timeText(), QStringLiteral("00:00"));
    clock->advance(10000);
    press("recorderPause");
    // A minute passes while paused. Were it counted, the label would read 01:10 instead of 00:10.
    clock->advance(60000);
    EXPECT_EQ(sheet->timeText(), QStringLiteral("00:10"));
    // The same button resumes, and the next five seconds add to the ten already there: 00:15.
    press("recorderPause");
    clock->advance(5000);
    EXPECT_EQ(sheet->timeText(), QStringLiteral("00:15"));
}

TEST_F(VoiceRecorderSheetTest, DiscardAsksOnlyOnceSomethingWasRecorded)
{
    open();
    // Copied now, because the log is read again for the second recording further down.
    QString path = recorder.log.path;
    // The clock has not moved since the sheet opened, so no recorded time has been counted.
    press("recorderDiscard");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheetClosed(); })) << "nothing counted yet: no question";
    // Checks the folder around the recording, so a leftover empty directory would fail too.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    open();
    clock->advance(3000);
    press("recorderDiscard");
    ASSERT_NE(question(), nullptr);
    QStringList shown;
    for (const QLabel *l : question()->findChildren<QLabel *>())
        shown << l->text();
    EXPECT_TRUE(shown.contains(texts().recorderDiscardConfirm())) << shown.join(" | ").toStdString();
    QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(QLatin1String(VoiceRecorderSheet::kRouteName)));
    // Three seconds before the question and two after Cancel give 00:05, so the cancelled question
    // neither reset nor stopped the recording.
    clock->advance(2000);
    EXPECT_EQ(sheet->timeText(), QStringLiteral("00:05")) << "recording went on";

    path = recorder.log.path;
    press("recorderDiscard");
    ASSERT_NE(question(), nullptr);
    QTest::mouseClick(question()->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheetClosed(); }));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Covers both openings: neither discard sent anything to the server.
    EXPECT_EQ(server.count(QStringLiteral("POST"), kUploads), 0);
}

TEST_F(VoiceRecorderSheetTest, AFailedUploadKeepsTheSheetTheErrorAndTheRecording)
{
    failUploads(1, FakeServer::Response::json(QJsonObject{{"message", "Storage is temporarily unavailable"}}, 500));
    open();
    clock->advance(4000);
    press("recorderUpload");
    // The error text marks the end of the failed attempt; the route stays the same, so there is no
    // navigation to wait for.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet && !sheet->errorText().isEmpty(); }));
    EXPECT_FALSE(sheetClosed());
    EXPECT_TRUE(sheet->errorText().contains(QStringLiteral("Storage is temporarily unavailable"))) << sheet->errorText().toStdString();
    // The error joins two parts: the server's own message and the app's note that the recording
    // was kept.
    EXPECT_TRUE(sheet->errorText().contains(texts().recorderUploadKept()));
    const QString path = recorder.log.path;
    EXPECT_TRUE(QFileInfo(path).size() > 0);

    // Upload is the retry.
    press("recorderUpload");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheetClosed(); }));
    // One refused attempt plus the successful retry.
    EXPECT_EQ(server.count(QStringLiteral("POST"), kUploads), 2);
    // The upload is stored under the local file's name, so that name finds it in the drive.
    ASSERT_TRUE(drive.fileNamed(QFileInfo(path).fileName()));
    EXPECT_EQ(drive.fileNamed(QFileInfo(path).fileName())->content, recorder.log.content);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(VoiceRecorderSheetTest, ClosingAfterAFailedUploadAsksBeforeTheRecordingGoes)
{
    // One upload is pressed here, so five failures are more than enough to keep any attempt from
    // succeeding.
    failUploads(5, FakeServer::Response::json(QJsonObject{{"message", "File too large"}}, 413));
    open();
    clock->advance(4000);
    press("recorderUpload");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet && !sheet->errorText().isEmpty(); }));
    const QString path = recorder.log.path;

    // Keys go to the focused widget as they would for a user; the window stands in when nothing
    // has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : app.get(), Qt::Key_Escape);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return question() != nullptr; }));
    QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRoute(QLatin1String(VoiceRecorderSheet::kRouteName)));
    EXPECT_TRUE(QFileInfo::exists(path)) << "kept after Cancel";
    // The answer reaches the sheet on a later turn of the loop.
    TestEnv::pump(50);

    // Cancel must not use up the protection: a second Escape has to ask again.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : app.get(), Qt::Key_Escape);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return question() != nullptr; }));
    QTest::mouseClick(question()->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheetClosed(); }));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(VoiceRecorderSheetTest, RecordingsThatCannotBeUsedCloseTheSheetWithAToast)
{
    struct Case {
        const char *what;
        QByteArray content;
        QString failStart;
        QString toast;
    };
    // The first case records but yields no bytes; the second never gets as far as recording.
    const Case cases[] = {
        {"an empty recording", QByteArray(), QString(), QStringLiteral("empty recording")},
        {"a recorder that cannot start", QByteArray("x"), QStringLiteral("No microphone was found."), QStringLiteral("No microphone was found.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for each case, so the comparison below sees one case's toasts and would fail
        // on an extra one.
        RecordingToasts toasts;
        recorder.log.content = c.content;
        recorder.log.failStart = c.failStart;
        closed = RunTask::startTask(DriveTargets::instance().openVoiceRecorder(screen, false));
        // An empty failStart means the recorder starts, so there is a sheet to operate. Otherwise
        // the task ends by itself and there is nothing to press.
        if (c.failStart.isEmpty()) {
            ASSERT_TRUE(waitForRoute(QLatin1String(VoiceRecorderSheet::kRouteName)));
            sheet = qobject_cast<VoiceRecorderSheet *>(current()->content());
            ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->recording().isRecording(); }));
            // Two seconds are on the clock although the content is empty, so it is the missing
            // bytes, not a zero duration, that lead to the toast.
            clock->advance(2000);
            press("recorderUpload");
        }
        ASSERT_TRUE(TestEnv::waitUntil([&] { return sheetClosed(); }));
        EXPECT_EQ(toasts.texts(), QStringList{c.toast});
        EXPECT_EQ(server.count(QStringLiteral("POST"), kUploads), 0);
    }
}

TEST_F(VoiceRecorderSheetTest, ScreenshotsOfRecordingPausedErrorAndTheQuestion)
{
    const QString dir = Screenshots::folder(QStringLiteral("voice_recorder"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // Every look uses up one failure. If the count ran out, an upload would succeed and close the
    // sheet, and the error picture could not be taken.
    failUploads(1000, FakeServer::Response::json(QJsonObject{{"message", "File too large"}}, 413));
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &look : looks) {
        const QString name = look.apply(app.get());
        // The theme also decides the second argument of openVoiceRecorder, which the other tests
        // leave false.
        const bool papercraft = look.theme == QLatin1String("papercraft");
        closed = RunTask::startTask(DriveTargets::instance().openVoiceRecorder(screen, papercraft));
        ASSERT_TRUE(waitForRoute(QLatin1String(VoiceRecorderSheet::kRouteName)));
        sheet = qobject_cast<VoiceRecorderSheet *>(current()->content());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->recording().isRecording(); }));
        // 83 seconds is 01:23, so the picture shows both minutes and seconds.
        clock->advance(83000);
        TestEnv::pump(400);
        app->grab().save(QStringLiteral("%1/recording_%2.png").arg(dir, name));
        press("recorderPause");
        TestEnv::pump(200);
        app->grab().save(QStringLiteral("%1/paused_%2.png").arg(dir, name));
        // Pressed while still paused, so uploading does not need a resume first.
        press("recorderUpload");
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->errorText().isEmpty(); }));
        TestEnv::pump(200);
        app->grab().save(QStringLiteral("%1/error_%2.png").arg(dir, name));
        press("recorderDiscard");
        ASSERT_TRUE(TestEnv::waitUntil([&] { return question() != nullptr; }));
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/discard_%2.png").arg(dir, name));
        // Closes the sheet and drops the recording, so the next look starts from a new one.
        QTest::mouseClick(question()->deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return sheetClosed(); }));
    }
}
