/*
 * Steps the card generation wizard through its pages in a series of looks and writes a PNG of the
 * whole app window at each stop. Once the fixture has opened the wizard, the tests mostly set its
 * AiWizardState directly; the cloud button is the one thing they click. Each pass changes the
 * state, lets the window settle in save() and grabs it, then pops the wizard so that the next look
 * starts without it. Both tests skip when no picture folder is given.
 */
#include "features/ai/ui/ai_wizard_fixture.h"

#include "features/ai/audio_recording_handler.h"
#include "features/cloud_files/ui/cloud_files_sheet.h"
#include "features/ai/ui/phone_ai_wizard.h"
#include "features/ai/ui/tablet_ai_processor.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "support/screenshots.h"
#include "utils/app_state.h"

#include <QPlainTextEdit>

namespace {

class AiWizardPictures : public AiWizardScreensTest
{
protected:
    // The wait comes before the grab, so the page has ms milliseconds to catch up with the state
    // change just made. With "step0_type" the file is <dir>/step0_type_<look>.png, and a repeated
    // name within one look would overwrite the earlier picture.
    void save(const QString &dir, const QString &what, const QString &look, int ms = 500)
    {
        TestEnv::pump(ms);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }
};

} // namespace

// Every step of both layouts and the source step's states in every look, for a person to
// look at; written only when a folder is given.
TEST_F(AiWizardPictures, ScreenshotsOfTheCardGenerationWizard)
{
    const QString dir = Screenshots::folder(QStringLiteral("ai_wizard"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // Two files go on the drive because the cloud sheet's picture waits below until at least two
    // are listed.
    drive.addFile(QStringLiteral("Lecture 3.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    drive.addFile(QStringLiteral("Cell cycle summary.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1280, 800)});
    looks.append({QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("fa"), QSize(1280, 800)});

    // Called after both fa looks are appended, so that it works on the complete list.
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        TestEnv::pump(50);
        AiFileProcessorModule *wizard = openWizard();
        // A failed ASSERT_NE returns from the test here, so the reference below is never bound to
        // a null wizard.
        ASSERT_NE(wizard, nullptr);
        AiWizardState &state = wizard->state();
        save(dir, QStringLiteral("step0_type"), look);
        state.chooseContentType("pdf");
        save(dir, QStringLiteral("step0_chosen"), look, 300);
        state.next();
        save(dir, QStringLiteral("step1_pdf_empty"), look);
        // The path is only handed to the state; nothing here creates such a file.
        state.setSelectedFile(QStringLiteral("/home/learner/Documents/Photosynthesis lecture.pdf"));
        save(dir, QStringLiteral("step1_pdf_picked"), look);
        // There is no next() between the types: the source step stays open and changes its content
        // in place.
        state.chooseContentType("audio");
        save(dir, QStringLiteral("step1_audio_empty"), look);
        runTask(state.recording().startRecording());
        save(dir, QStringLiteral("step1_audio_recording"), look);
        // Stopping may yield no file. The picture is then still taken, only without a new
        // selection.
        const std::optional<QString> file = runTask(state.recording().stopRecording());
        if (file)
            state.setSelectedFile(*file);
        save(dir, QStringLiteral("step1_audio_ready"), look);
        state.chooseContentType("text");
        state.setTextContent(QStringLiteral("Photosynthesis turns light, water and carbon dioxide into sugar and oxygen."));
        save(dir, QStringLiteral("step1_text"), look);
        state.chooseContentType("image");
        save(dir, QStringLiteral("step1_image_empty"), look);
        auto *cloud = wizard->findChild<QWidget *>(QStringLiteral("fromCloud"));
        state.chooseContentType("pdf");
        TestEnv::pump(50);
        cloud = nullptr;
        // Several widgets can carry this object name, so the visible one is looked for. The loop
        // does not break, so the last visible match wins.
        for (QWidget *w : wizard->findChildren<QWidget *>(QStringLiteral("fromCloud")))
            if (w->isVisible())
                cloud = w;
        // Without a visible button the sheet's picture is left out and the walk goes on.
        if (cloud) {
            click(cloud);
            if (waitForRoute(QString::fromLatin1(CloudFilesSheet::kRouteName))) {
                auto *sheet = qobject_cast<CloudFilesSheet *>(current()->content());
                TestEnv::waitUntil([&] { return sheet && sheet->files().size() >= 2; });
                if (sheet && !sheet->files().isEmpty())
                    sheet->toggle(sheet->files()[0].fileUgid);
                save(dir, QStringLiteral("cloud_sheet"), look);
                // The sheet is popped first, so that the wizard is on top again for the remaining
                // steps.
                navigator()->pop();
                TestEnv::pump(100);
            }
        }
        // The content type has changed several times since the first pick, so the file is set
        // again before leaving the source step.
        state.setSelectedFile(QStringLiteral("/home/learner/Documents/Photosynthesis lecture.pdf"));
        state.next();
        save(dir, QStringLiteral("step2_language"), look);
        state.setCardLanguage("persian");
        state.next();
        save(dir, QStringLiteral("step3_count"), look);
        state.setCardCount(25);
        state.next();
        save(dir, QStringLiteral("step4_focus"), look);
        state.setFocus("terminology");
        save(dir, QStringLiteral("step4_chosen"), look, 300);
        navigator()->pop();
        TestEnv::pump(100);
    }
}

// A toast over the first steps of both layouts, with Back under the tablet's main button.
TEST_F(AiWizardPictures, ScreenshotsOfAToastOverTheWizardSteps)
{
    const QString dir = Screenshots::folder(QStringLiteral("ai_wizard_toast"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const QList<Screenshots::Look> looks = {{QStringLiteral("default"), QStringLiteral("en"), QSize(390, 844)},
                                            {QStringLiteral("default"), QStringLiteral("en"), QSize(1180, 820)},
                                            {QStringLiteral("default"), QStringLiteral("fa"), QSize(1180, 820)}};
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        TestEnv::pump(50);
        AiFileProcessorModule *wizard = openWizard();
        ASSERT_NE(wizard, nullptr);
        AiWizardState &state = wizard->state();
        state.chooseContentType("text");
        // The toast is raised by hand as sample text; a type has in fact been chosen, so next()
        // below can move on.
        ToastService::showError(wizard, QStringLiteral("Please select a content type first"));
        save(dir, QStringLiteral("step0_toast"), look);
        state.next();
        state.setTextContent(QStringLiteral("Photosynthesis turns light into sugar."));
        save(dir, QStringLiteral("step1_text"), look);
        state.next();
        ToastService::showSuccess(wizard, QStringLiteral("Language chosen"));
        save(dir, QStringLiteral("step2_toast"), look);
        // Hidden before the wizard goes, so that this toast does not show up in the next look's
        // pictures.
        ToastService::_hideCurrentToast();
        navigator()->pop();
        TestEnv::pump(100);
    }
}
