/*
 * Checks three ways of keeping work done in the editor: saving to the server, uploading a local
 * file, and saving while offline. Strokes go straight into the screen's state while the pills are
 * really clicked. The work then runs on in the background, so the tests wait on the state or on
 * the server's drive before they read messages and pills.
 */
#include "features/pdf_editor/ui/pdf_editor_screen_fixture.h"

#include "features/pdf_editor/ui/pdf_editor_chrome.h"
#include "features/pdf_editor/ui/pdf_page_area.h"
#include "toolkit/back_request.h"

#include <QAbstractButton>

TEST_F(PdfEditorScreenTest, ClickingSaveSendsTheDrawingAndThePillDimsWithoutItsDot)
{
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(2));
    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    s->state()._onStrokeCommitted(1, {{0.1, 0.1}, {0.4, 0.2}});
    // A stroke not yet saved enables the pill and gives it the dot; both must be gone after the
    // save.
    ASSERT_TRUE(s->savePill()->isEnabled());
    EXPECT_EQ(s->savePill()->lead(), PdfPill::Lead::dot);

    click(s->savePill());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return drive.fileNamed(QStringLiteral("Cells.pdf"))->annotations.size() == 1; }));
    // The drive can hold the annotation before the screen has handled the reply, so the message
    // and the pill are read only once saving has ended.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !s->state().saving(); }));
    EXPECT_EQ(s->snackBar()->text(), QStringLiteral("Annotations saved"));
    EXPECT_FALSE(s->savePill()->isEnabled());
    EXPECT_EQ(s->savePill()->lead(), PdfPill::Lead::none);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return qFuzzyCompare(s->savePill()->shownOpacity(), 0.4); }));
    // Saved: back leaves at once.
    EXPECT_TRUE(BackRequest::request(s, BackRequest::Trigger::escape));
    EXPECT_TRUE(waitForRoute(QStringLiteral("blank")));
}

TEST_F(PdfEditorScreenTest, UploadingALocalFileReopensTheScreenOnTheNewCloudFile)
{
    PdfEditorScreen *s = openLocal(localPdf(QStringLiteral("open_with.pdf"), 2), QStringLiteral("Handout.pdf"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    click(s->uploadPill());
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Looked up anew on each try, because the upload puts another screen in place of s. From
        // here on s may be gone and only replaced is used.
        auto *now = qobject_cast<PdfEditorScreen *>(current()->content());
        return now && now->state().args().cloudFile;
    }, 8000));
    auto *replaced = qobject_cast<PdfEditorScreen *>(current()->content());
    EXPECT_EQ(replaced->state().args().cloudFile->originalFilename, QStringLiteral("Handout.pdf"));
    // The message of the screen that went is on the one that came.
    EXPECT_EQ(replaced->snackBar()->text(), QStringLiteral("Uploaded to your cloud"));
    EXPECT_TRUE(replaced->snackBar()->isVisibleTo(replaced));
    ASSERT_TRUE(drive.fileNamed(QStringLiteral("Handout.pdf")));
    // Still two routes: the new screen took the place of the old one instead of lying on top of
    // it, so back leads to blank.
    EXPECT_EQ(routeNames(), (QStringList{QStringLiteral("blank"), QStringLiteral("pdf_editor")}));
    ASSERT_TRUE(loaded(replaced));
    EXPECT_TRUE(replaced->savePill()->isVisibleTo(replaced));
}

TEST_F(PdfEditorScreenTest, ADrawingSavedOfflineIsThereWhenTheFileIsOpenedAgain)
{
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(2));
    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    s->state()._onStrokeCommitted(1, {{0.1, 0.1}, {0.4, 0.2}});
    // Only after loading, which still needs the server, and before the click, so that the save
    // itself meets no connection.
    setOnline(false);
    click(s->savePill());
    // saving() is also false before the save has begun; dirty() turning false as well shows that
    // it was carried out.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !s->state().saving() && !s->state().dirty(); }));
    EXPECT_EQ(s->snackBar()->text(), QStringLiteral("Saved on this device. It will sync when you're online."));
    // The queue's own flush may send the list at any moment after this; the reopening below
    // reads what this device holds either way.
    click(s->closeButton());
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));

    s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    // This is a new screen with a state of its own, so the drawing comes from what was stored, not
    // from the first screen's memory.
    ASSERT_EQ(s->state().annotations().size(), 1);
    EXPECT_EQ(s->pageArea()->inputs().annotationsOf(1).size(), 1);
    EXPECT_TRUE(s->savePill()->isVisibleTo(s));
}
