/*
 * Checks the wizard's state without any view: its steps, the content type, the picked file, the
 * card options and the audio recording it runs. Time comes from a fake clock, and the fake
 * recorder writes small real files, so a test can follow the countdown second by second and look
 * on disk for what was kept or deleted. A recording needs a fixed order: give the handler a
 * context, choose "audio", go to step 1, then start. Leaving that type or step afterwards ends the
 * recording and discards it.
 */
#include "features/ai/ai_wizard_state.h"

#include "features/ai/audio_recording_handler.h"
#include "features/ai/fake_recorder.h"
#include "l10n/app_language.h"
#include "platform/directories.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Holds one wizard for a made-up deck, together with the clock, recorder and toasts it runs
// against. Tests that need several wizards, or one built under other conditions, make their own
// and set the context on each before recording.
class AiWizardStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AiWizardState>(AiWizardState::Deck{"d1", "biology", "Cells", {}});
        state->recording().setContext(&context);
    }
    // Closing a wizard can still call into the recorder, which writes to the log in the recorder
    // scope. The wizard therefore goes first, while the log, the clock and the context are alive.
    void TearDown() override { state.reset(); }

    // Brings the wizard into a running recording. The type and the step are set before the start
    // because changing either one later would discard the recording.
    void record()
    {
        state->chooseContentType("audio");
        state->goToStep(1);
        runTask(state->recording().startRecording());
        // A failed assertion here returns from this helper only. The calling test is marked as
        // failed but runs on.
        ASSERT_TRUE(state->isRecording());
    }
    // The seconds go by one tick at a time, as the countdown sees them.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i)
            clock.advance(1000);
    }

    FakeClock clock;
    // Also grants the microphone, so a test meets a refusal only where it installs its own
    // permission override.
    FakeRecorderScope recorder;
    RecordingToasts toasts;
    QObject context;
    std::unique_ptr<AiWizardState> state;
};

} // namespace

TEST_F(AiWizardStateTest, StartsAtTheFirstStepWithTheDefaults)
{
    EXPECT_EQ(state->currentStep(), 0);
    EXPECT_EQ(state->contentType(), QString());
    EXPECT_FALSE(state->selectedFile().has_value());
    EXPECT_EQ(state->cardLanguage(), QStringLiteral("english"));
    EXPECT_EQ(state->cardCount(), 10);
    EXPECT_EQ(state->focus(), QString());
    EXPECT_FALSE(state->isRecording());
    // The countdown shows its full 900 seconds, which is 15 minutes, even before a recording
    // exists.
    EXPECT_EQ(state->remainingSeconds(), 900);
    EXPECT_FALSE(state->canProceed());
    // Going back from the first step is harmless and stays at 0.
    state->back();
    EXPECT_EQ(state->currentStep(), 0);
    // Nine calls go well past the last of the steps 0 to 4. They move on although canProceed() was
    // false just above, so next() does not check it; that is left to the caller.
    for (int i = 0; i < 9; ++i)
        state->next();
    EXPECT_EQ(state->currentStep(), 4) << "never beyond the last step";
}

TEST_F(AiWizardStateTest, TheCardLanguageStartsAsTheAppsLanguage)
{
    const struct {
        const char *app;
        const char *cards;
    } cases[] = {{"fa", "persian"}, {"ar", "arabic"}, {"de", "german"}, {"no", "norsk"}, {"en", "english"}};
    for (const auto &c : cases) {
        // The language is set before the wizard is built because the wizard takes its default
        // then. The list ends with "en", so the app is back in English once the loop is done.
        AppLanguage::setCurrent(QString::fromLatin1(c.app));
        AiWizardState wizard(AiWizardState::Deck{"d1", "biology", "Cells", {}});
        EXPECT_EQ(wizard.cardLanguage(), QString::fromLatin1(c.cards)) << c.app;
        // The request has to carry the same default, even when the user never touches the language
        // choice.
        EXPECT_EQ(wizard.request().cardLanguage, QString::fromLatin1(c.cards)) << c.app;
    }
}

TEST_F(AiWizardStateTest, ATypeChangeDropsAFileThatDoesNotFitAndKeepsOneThatDoes)
{
    struct Case {
        QString file, from, to;
        bool kept;
    };
    // The test creates none of these files, so whether one fits is judged by its name. Choosing
    // the same type again keeps the file, and "text" takes no file at all.
    const Case cases[] = {
        {"/d/scan.pdf", "pdf", "audio", false},
        {"/d/scan.pdf", "pdf", "image", false},
        {"/d/scan.pdf", "pdf", "text", false},
        {"/d/board.png", "image", "pdf", false},
        {"/d/talk.wav", "audio", "pdf", false},
        {"/d/talk.wav", "audio", "audio", true},
        {"/d/board.png", "image", "image", true},
    };
    for (const Case &c : cases) {
        AiWizardState s(AiWizardState::Deck{"d1", "biology", "Cells", {}});
        s.chooseContentType(c.from);
        s.setSelectedFile(c.file);
        s.chooseContentType(c.to);
        EXPECT_EQ(s.selectedFile().has_value(), c.kept) << c.file.toStdString() << " to " << c.to.toStdString();
        s.goToStep(1);
        // On step 1 a file type can proceed exactly when its file was kept. That rule says nothing
        // about the text type, so its row is left out.
        if (c.to != QLatin1String("text")) {
            EXPECT_EQ(s.canProceed(), c.kept) << c.file.toStdString() << " to " << c.to.toStdString();
        }
    }
}

TEST_F(AiWizardStateTest, RequestCarriesTheChoicesAsTheyStand)
{
    state->chooseContentType("pdf");
    state->setSelectedFile(QStringLiteral("/d/scan.pdf"));
    // The text is carried along although the type is "pdf": the request copies the choices and
    // does not sort out which of them belong to the type.
    state->setTextContent("kept text");
    state->setCardLanguage("persian");
    state->setCardCount(25);
    state->setFocus("systems");
    const GenerationRequest r = state->request();
    EXPECT_EQ(r.boxUgid, QStringLiteral("d1"));
    EXPECT_EQ(r.boxTheme, QStringLiteral("biology"));
    EXPECT_EQ(r.boxTitle, QStringLiteral("Cells"));
    EXPECT_EQ(r.contentType, QStringLiteral("pdf"));
    EXPECT_EQ(r.selectedFile, QStringLiteral("/d/scan.pdf"));
    EXPECT_EQ(r.textContent, QStringLiteral("kept text"));
    EXPECT_EQ(r.cardLanguage, QStringLiteral("persian"));
    EXPECT_EQ(r.cardCount, 25);
    EXPECT_EQ(r.focus, QStringLiteral("systems"));
    state->setBoxTitle("Cell biology");
    // Each call to request() reads the current state, so a title that changes later still reaches
    // the next request.
    EXPECT_EQ(state->request().boxTitle, QStringLiteral("Cell biology")) << "the title the host read later";
}

TEST_F(AiWizardStateTest, ARecordingStopsIntoTheSelectedFileAndRemoveBringsTheCountdownBack)
{
    record();
    EXPECT_EQ(recorder.log.calls, (QStringList{"open", "start"}));
    EXPECT_EQ(state->remainingSeconds(), 900);
    seconds(3);
    // Three ticks of 1000 ms take 900 down to 897.
    EXPECT_EQ(state->remainingSeconds(), 897);
    const std::optional<QString> file = runTask(state->recording().stopRecording());
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(QFileInfo::exists(*file));
    EXPECT_FALSE(state->isRecording());
    // Stopping puts the countdown back to its full length at once, ready for another recording.
    EXPECT_EQ(state->remainingSeconds(), 900);
    EXPECT_EQ(clock.activeTimers(), 0) << "the countdown ends with the recording";
    // The path returned by stopRecording is selected here by hand. In the automatic stop, tested
    // further down, the wizard selects the file itself.
    state->setSelectedFile(*file);
    EXPECT_TRUE(state->canProceed());
    state->setSelectedFile(std::nullopt);
    // Removing the selection clears the picked file only. A discarded recording, by contrast,
    // loses its path as well.
    EXPECT_EQ(state->recordingPath(), file) << "the last recording's path stays";
    // A second recording reuses the recorder.
    runTask(state->recording().startRecording());
    EXPECT_TRUE(state->isRecording());
    // The factory ran once for both recordings.
    EXPECT_EQ(recorder.log.made, 1);
    // Each recording needs a new name: the fake opens its file with NewOnly and throws if that
    // file already exists, so a reused name would make the start fail.
    EXPECT_NE(recorder.log.paths[1], recorder.log.paths[0]);
}

TEST_F(AiWizardStateTest, ARecordingLeftRunningStopsByItselfAfterNineHundredSeconds)
{
    record();
    // One tick before the limit the recording must still run, with 900 - 899 = 1 second left.
    seconds(899);
    EXPECT_TRUE(state->isRecording());
    EXPECT_EQ(state->remainingSeconds(), 1);
    seconds(1);
    // The last tick only sets off the stop, which is a coroutine. Pumping the event loop lets it
    // finish before the state is read.
    TestEnv::pump();
    EXPECT_FALSE(state->isRecording());
    ASSERT_TRUE(state->selectedFile().has_value());
    // Nobody awaited the stop, so the wizard has to select the finished file by itself.
    EXPECT_EQ(*state->selectedFile(), recorder.log.paths.first());
    EXPECT_EQ(state->remainingSeconds(), 900);
    EXPECT_EQ(recorder.log.calls.last(), QStringLiteral("stop"));
    seconds(5);
    EXPECT_EQ(state->remainingSeconds(), 900) << "no tick after the stop";
}

TEST_F(AiWizardStateTest, EachMicrophonePermissionDecidesWhetherTheRecordingStarts)
{
    using S = MicrophonePermission::Status;
    struct Case {
        const char *what;
        S status;
        std::optional<S> answer; // what asking gives; none: never asked
        bool records;
        QStringList toasts;
    };
    // Asking happens only for "denied", and the answer then decides. "Restricted" is the one
    // status here that raises a toast from the handler; the other refusals end without one.
    const Case cases[] = {
        {"granted", S::granted, std::nullopt, true, {}},
        {"denied, then granted", S::denied, S::granted, true, {}},
        {"denied, then refused", S::denied, S::denied, false, {}},
        {"permanently denied", S::permanentlyDenied, std::nullopt, false, {}},
        {"restricted", S::restricted, std::nullopt, false, {"Microphone access is restricted on this device"}},
        {"limited", S::limited, std::nullopt, false, {}},
    };
    for (const Case &c : cases) {
        int asked = 0;
        const S status = c.status;
        // Where asking is not expected, the override would still answer "granted". A handler that
        // asked anyway would then show up both in the count and in a recording that should not
        // run.
        const S answer = c.answer.value_or(S::granted);
        // Replaces the override that granted the microphone for the fixture. The recorder scope
        // removes whichever override is set when it ends.
        MicrophonePermission::setOverride([status] { return status; }, [&asked, answer]() -> QCoro::Task<S> {
            ++asked;
            co_return answer;
        });
        toasts.shown.clear();
        // A new wizard for each row, destroyed at the end of the row. Its countdown has to go with
        // it, or the timer count of a later refused row would not be 0.
        AiWizardState s(AiWizardState::Deck{"d1", "", "", {}});
        s.recording().setContext(&context);
        s.chooseContentType("audio");
        s.goToStep(1);
        runTask(s.recording().startRecording());
        EXPECT_EQ(s.isRecording(), c.records) << c.what;
        EXPECT_EQ(asked, c.answer ? 1 : 0) << c.what;
        EXPECT_EQ(toasts.texts(), c.toasts) << c.what;
        // Busy is checked only for rows that do not record, since a running recording says nothing
        // about a clean return.
        EXPECT_FALSE(s.recordingBusy() && !c.records) << c.what << ": the microphone view is back as it was";
        if (!c.records) {
            EXPECT_EQ(clock.activeTimers(), 0) << c.what << ": no countdown";
        }
    }
}

TEST_F(AiWizardStateTest, ARecorderThatFailsToOpenSaysSoAndLeavesTheStateAlone)
{
    // The fake's open() throws this text, which the handler must catch and put behind its own
    // prefix in a single toast.
    recorder.log.failOpen = QStringLiteral("no AAC encoder");
    state->chooseContentType("audio");
    state->goToStep(1);
    runTask(state->recording().startRecording());
    EXPECT_FALSE(state->isRecording());
    EXPECT_FALSE(state->recordingBusy());
    EXPECT_EQ(toasts.texts(), QStringList{"Failed to start recording: no AAC encoder"});
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown[0].icon, ToastIcon::error);
}

TEST_F(AiWizardStateTest, LeavingARecordingStopsItAndDeletesItsFile)
{
    // Three ways to leave step 1 or the audio type while recording. Each must discard the
    // recording, with no file left for the user to pick up.
    const std::function<void(AiWizardState &)> leaves[] = {
        [](AiWizardState &s) { s.chooseContentType("pdf"); },
        [](AiWizardState &s) { s.back(); },
        [](AiWizardState &s) { s.goToStep(3); },
    };
    const char *names[] = {"a type change", "back to the types", "another step"};
    for (int i = 0; i < 3; ++i) {
        state = std::make_unique<AiWizardState>(AiWizardState::Deck{"d1", "", "", {}});
        state->recording().setContext(&context);
        record();
        // The log is shared by all rounds and keeps growing, so the newest path is the last one.
        const QString path = recorder.log.paths.last();
        ASSERT_TRUE(QFileInfo::exists(path));
        leaves[i](*state);
        EXPECT_FALSE(state->isRecording()) << names[i];
        EXPECT_FALSE(QFileInfo::exists(path)) << names[i] << ": the discarded recording is deleted";
        EXPECT_FALSE(state->selectedFile().has_value()) << names[i];
        // A normal stop leaves the path in place, but here the file is gone and a path kept would
        // point at nothing.
        EXPECT_FALSE(state->recordingPath().has_value()) << names[i];
        // Discarding ends with "close", where an ordinary stop ends with "stop".
        EXPECT_EQ(recorder.log.calls.last(), QStringLiteral("close")) << names[i];
        EXPECT_EQ(clock.activeTimers(), 0) << names[i];
    }
    // Closing the wizard: the recording and the wizard's folder go.
    record();
    // Copied out first, because the handler that knows the folder is destroyed with the wizard.
    const QString folder = state->recording().folder();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    state.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(recorder.log.calls.last(), QStringLiteral("close"));
}

TEST_F(AiWizardStateTest, WhileRecordingNoOtherSourceReplacesTheRecording)
{
    record();
    // The name would fit the audio type, so it is the running recording that turns it away.
    state->setSelectedFile(QStringLiteral("/d/talk.wav"));
    EXPECT_FALSE(state->selectedFile().has_value()) << "a pick that arrives while recording is dropped";
    EXPECT_TRUE(state->isRecording());
}

TEST_F(AiWizardStateTest, RecordingsGoToAPrivateFolderOfTheirOwnInTheAppsTemporaryFolder)
{
    record();
    const QString path = recorder.log.paths.first();
    const QFileInfo file(path);
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("recording_")));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".aac")));
    const QString folder = file.absolutePath();
    // The folder sits directly inside the app's temporary folder, not deeper and not beside it.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(Directories::temporary()).absoluteFilePath());
    EXPECT_NE(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    struct stat st {};
    // lstat does not follow links, so a link placed under this name would be reported as a link
    // and fail the folder check.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a folder, not a link";
    // The mask removes the file type bits: a folder's mode of 040700 leaves 0700, which gives
    // access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The X's are the pattern's placeholder and must have been replaced by the time the folder
    // exists.
    EXPECT_NE(QFileInfo(folder).fileName(), QStringLiteral("recordings-XXXXXX")) << "a name nobody can guess";
    // Another wizard gets a folder of its own.
    AiWizardState other(AiWizardState::Deck{"d2", "", "", {}});
    other.recording().setContext(&context);
    other.chooseContentType("audio");
    other.goToStep(1);
    runTask(other.recording().startRecording());
    // Separate folders matter because closing a wizard deletes its whole folder, which would
    // otherwise take the other wizard's recording along.
    EXPECT_NE(other.recording().folder(), folder);
}
