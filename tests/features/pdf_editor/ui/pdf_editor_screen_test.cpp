/*
 * Opens the editor screen in a test window on a fake drive and checks what a user would see and
 * what the screen's state holds. A test first puts files, cache entries, server answers or
 * preferences in place, because the screen starts reading them once it is opened. It then waits
 * for the load to end and acts, either through real clicks and keys or by calling the state's own
 * handlers as the page area would. Results are read from both sides: widget visibility, text and
 * geometry on the screen, and page, annotations and zoom in its state. Window size, language and
 * preferences outlive a single screen, so tests that depend on them set them first.
 */
#include "features/pdf_editor/ui/pdf_editor_screen_fixture.h"

#include "features/cloud_files/ui/drive_targets.h"
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "features/pdf_editor/ui/pdf_editor_chrome.h"
#include "features/pdf_editor/ui/pdf_editor_toolbar.h"
#include "features/pdf_editor/ui/pdf_page_area.h"
#include "features/pdf_editor/ui/pdf_tutor_sheet.h"
#include "features/pdf_editor/ui/tutor_resize_handle.h"
#include "platform/preferences.h"
#include "support/screenshots.h"
#include "toolkit/back_request.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Gives the object names in the fixed order of the list below, not by position on screen, so a
// test can compare the whole bar at once and an extra button fails as surely as a missing one.
// isVisibleTo asks whether a button would show if the screen did, which keeps the answer
// independent of the window itself.
QStringList visibleTopBar(PdfEditorScreen *s)
{
    QStringList names;
    // The two pills are cast because a braced list in a range-for needs one element type; mixed
    // pointer types would not compile.
    for (QAbstractButton *b : {s->closeButton(), s->deleteButton(), s->spreadButton(), s->pagesButton(),
                               s->undoButton(), static_cast<QAbstractButton *>(s->savePill()),
                               static_cast<QAbstractButton *>(s->uploadPill())})
        if (b->isVisibleTo(s))
            names << b->objectName();
    return names;
}

// Points are fractions of the page, not pixels. The middle one, (0.4, 0.3), is also where the
// delete test taps to select the drawing, so moving it means moving that tap.
QList<AnnotationPoint> stroke()
{
    return {AnnotationPoint{0.2, 0.2}, AnnotationPoint{0.4, 0.3}, AnnotationPoint{0.5, 0.5}};
}

} // namespace

TEST_F(PdfEditorScreenTest, EveryLoadFailureShowsFailedToLoadPdfAndNoTools)
{
    struct Case {
        const char *what;
        bool onDrive;
        QByteArray content;
    };
    // The two cases fail at different stages: in the first there is no file to fetch, in the
    // second the bytes arrive but hold no pages. Both must end in the same message.
    const Case cases[] = {
        {"the download fails", false, {}},
        {"the file is no PDF", true, "plain text, no pages"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CloudFile file;
        if (c.onDrive) {
            file = driveFile(QStringLiteral("Broken.pdf"), c.content);
        } else {
            // This id is not put on the drive here, so the download has nothing to find.
            file.fileUgid = QStringLiteral("missing-file");
            file.originalFilename = QStringLiteral("Gone.pdf");
        }
        file.fileType = QStringLiteral("pdf");
        PdfEditorScreen *s = openCloud(file);
        ASSERT_NE(s, nullptr);
        // Loaded means that loading has ended, well or badly: it has to hold here too, although
        // the next check expects a failure.
        ASSERT_TRUE(loaded(s));
        EXPECT_TRUE(s->showsLoadFailure());
        EXPECT_FALSE(s->showsSpinner());
        EXPECT_EQ(s->findChild<QLabel *>(QStringLiteral("pdfLoadFailed"))->text(), QStringLiteral("Failed to load PDF"));
        // The failure must also take away what an earlier, good load would show, so the page area,
        // toolbar, page manager and tutor pill are checked one by one.
        EXPECT_FALSE(s->pageArea()->isVisibleTo(s));
        EXPECT_FALSE(s->toolbar()->isVisibleTo(s));
        EXPECT_FALSE(s->pagesButton()->isVisibleTo(s));
        EXPECT_FALSE(s->tutorPill()->isVisibleTo(s));
        backToBlank();
    }
}

TEST_F(PdfEditorScreenTest, ACachedPdfWhoseAnnotationsCannotBeReadOpensAsAViewerAndSaysSo)
{
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(3));
    const QString copy = localPdf(QStringLiteral("cells-copy.pdf"));
    // The PDF goes into the cache before the screen opens, so the pages can be shown whatever the
    // server says. That leaves the annotations as the part that fails.
    runTask(CloudFileCacheService::adoptFile(file, copy, true));
    // Answers 503 for this one file's annotations path. It has to be registered before the screen
    // opens and asks for them.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + file.fileUgid + QStringLiteral("/annotations"),
              FakeServer::Response::text("down", 503));

    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    ASSERT_TRUE(s->pageArea()->isVisibleTo(s));
    EXPECT_TRUE(s->state().annotationsUnavailable());
    // Close alone is left: spread, pages, undo and save would all offer changes or views that are
    // withheld while the annotations are unknown.
    EXPECT_EQ(visibleTopBar(s), QStringList{QStringLiteral("pdfClose")});
    // The toolbar itself stays, since it also carries the page buttons; it is the editing tools,
    // here the pen, that have to go.
    EXPECT_TRUE(s->toolbar()->isVisibleTo(s));
    EXPECT_FALSE(s->toolbar()->toolButton(EditorTool::pen)->isVisibleTo(s));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->snackBar()->isVisibleTo(s); }));
    EXPECT_EQ(s->snackBar()->text(), QStringLiteral("You're offline — changes can't be saved"));
    // The pages are readable, so the message is a notice and must not be styled as an error.
    EXPECT_FALSE(s->snackBar()->isError());
    // Above the page, clear of the title.
    EXPECT_GT(s->snackBar()->mapTo(s, QPoint(0, 0)).y(), PdfEditorScreen::kTopBarHeight);
}

TEST_F(PdfEditorScreenTest, ALocalFileShowsOnlyCloseTitleAndUploadWithoutTools)
{
    m_size = QSize(1180, 820);
    app->resize(m_size);
    // The first name contains markup and must appear letter for letter, tags included, which fails
    // if the title is treated as rich text. The second case has no name and falls back to "PDF".
    for (const std::optional<QString> &name : {std::optional<QString>(QStringLiteral("<b>Notes</b>.pdf")),
                                               std::optional<QString>()}) {
        PdfEditorScreen *s = openLocal(localPdf(QStringLiteral("open_with.pdf")), name);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(loaded(s));
        ASSERT_TRUE(s->pageArea()->isVisibleTo(s));
        EXPECT_EQ(s->shownTitle(), name.value_or(QStringLiteral("PDF")));
        EXPECT_EQ(visibleTopBar(s), (QStringList{QStringLiteral("pdfClose"), QStringLiteral("pdfUpload")}));
        EXPECT_EQ(s->uploadPill()->label(), QStringLiteral("Upload to Cloud"));
        EXPECT_FALSE(s->toolbar()->toolButton(EditorTool::pen)->isVisibleTo(s));
        EXPECT_FALSE(s->tutorPill()->isVisibleTo(s));
        // At 1180 pixels a cloud file would get a docked pane, as the width test further down
        // shows for 1000, so the zero here comes from the file being local and not from a narrow
        // window.
        EXPECT_EQ(s->tutorPaneWidth(), 0);
        backToBlank();
    }
}

TEST_F(PdfEditorScreenTest, APreviewShowsUndoAndSaveButNoPageManager)
{
    m_size = QSize(1180, 820);
    app->resize(m_size);
    // The drive's own bytes are deliberately no PDF. If the screen loaded them instead of the
    // cached preview, it would end in the load failure tested above.
    CloudFile doc = driveFile(QStringLiteral("Slides.pptx"), "not a pdf");
    doc.fileType = QStringLiteral("pptx");
    cachePreview(doc, lecturePdf(2));
    PdfEditorScreen *s = openCloud(doc, true);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    ASSERT_TRUE(s->pageArea()->isVisibleTo(s));
    // The page manager is the one missing from what an editable document can show; the delete
    // button is absent simply because nothing is selected.
    EXPECT_EQ(visibleTopBar(s), (QStringList{QStringLiteral("pdfClose"), QStringLiteral("pdfSpread"),
                                             QStringLiteral("pdfUndo"), QStringLiteral("pdfSave")}));
    // Undo and save are present but disabled until there is a change, so being visible and being
    // enabled are checked apart.
    EXPECT_FALSE(s->undoButton()->isEnabled());
    EXPECT_FALSE(s->savePill()->isEnabled());
}

TEST_F(PdfEditorScreenTest, ClosingWithChangesAsksAndOnlyDiscardLeaves)
{
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(3));
    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    // Hands the state a finished stroke directly, as the page area's callback would, so the test
    // does not depend on pointer handling.
    s->state()._onStrokeCommitted(1, stroke());
    ASSERT_TRUE(s->state().dirty());
    EXPECT_TRUE(s->undoButton()->isEnabled());
    EXPECT_TRUE(s->savePill()->isEnabled());
    // The dot on the pill is the visible sign of unsaved changes and has to appear together with
    // the dirty state.
    EXPECT_EQ(s->savePill()->lead(), PdfPill::Lead::dot);

    const QString dialog = QString::fromLatin1(PdfUnsavedDialog::kRouteName);
    enum class Answer { keep, dismiss, discard };
    // Discard must come last, because it is the answer that closes the screen; the two before it
    // leave the editor up, so the close button can be clicked again.
    for (Answer answer : {Answer::keep, Answer::dismiss, Answer::discard}) {
        click(s->closeButton());
        ASSERT_TRUE(waitForRoute(dialog)) << int(answer);
        // Once the dialog's route is on top, current() is the dialog's route and no longer the
        // editor's, hence the cast to the dialog type.
        auto *question = qobject_cast<PdfUnsavedDialog *>(current()->content());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->keepButton()->text(), QStringLiteral("Keep Editing"));
        EXPECT_EQ(question->discardButton()->text(), QStringLiteral("Discard"));
        if (answer == Answer::keep)
            click(question->keepButton());
        else if (answer == Answer::dismiss)
            QTest::keyClick(current(), Qt::Key_Escape);
        else
            click(question->discardButton());
        // Keeping and dismissing must have the same effect: the editor is the top route again and
        // the stroke is still unsaved. Escape must not count as permission to lose work.
        if (answer != Answer::discard) {
            ASSERT_TRUE(waitForRoute(QString::fromLatin1(PdfEditorScreen::kRouteName)));
            EXPECT_TRUE(s->state().dirty());
            // The question's answer reaches the screen on the next turn of the loop.
            TestEnv::pump(50);
        }
    }
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
    // Looks at the drive's copy of the file rather than the screen, which is gone by now. The
    // discarded stroke must not have reached it.
    EXPECT_FALSE(drive.fileNamed(QStringLiteral("Cells.pdf"))->annotations.size() > 0) << "nothing is saved on leaving";
}

TEST_F(PdfEditorScreenTest, BackWithoutChangesLeavesAtOnceButATypedNoteAsksFirst)
{
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(3));
    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    // True says that the request was taken up, not that the screen has left: the same call returns
    // true further down, where a dialog appears instead.
    EXPECT_TRUE(BackRequest::request(s, BackRequest::Trigger::escape));
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));

    // A note typed and not yet confirmed is a change: leaving keeps it in the list and asks.
    s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    // The tool has to be set before the tap, since it is the text tool that makes a tap open a
    // note.
    s->state()._setTool(EditorTool::text);
    s->state()._onPageTap(1, QPointF(0.3, 0.3));
    // The layer is fetched again on each try, as the layer or its editor may not exist until the
    // note has opened; the null checks have to precede the visibility check.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        auto *layer = qobject_cast<AnnotationTextLayer *>(s->pageArea()->editTextLayer());
        return layer && layer->editor() && layer->editor()->isVisible();
    }));
    auto *layer = qobject_cast<AnnotationTextLayer *>(s->pageArea()->editTextLayer());
    // The text now exists in the editor alone. Leaving has to move it into the annotation list
    // first, otherwise the screen would look unchanged and close without asking.
    layer->editor()->setPlainText(QStringLiteral("mitosis"));
    EXPECT_TRUE(BackRequest::request(s, BackRequest::Trigger::escape));
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(PdfUnsavedDialog::kRouteName)));
    // Checked while the question is still open, so the note is known to be kept before any answer
    // is given.
    ASSERT_EQ(s->state().annotations().size(), 1);
    EXPECT_EQ(s->state().annotations().first().text(), QStringLiteral("mitosis"));
}

TEST_F(PdfEditorScreenTest, ZoomKeysWorkWhileANoteIsOpenAndArrowsThenDoNotPage)
{
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(4));
    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    TestEnv::pump(100);
    // The keys step from page 1 to 2, stay at 2 with Alt held, and go back to 1, which is the page
    // the note is then placed on.
    QTest::keyClick(s, Qt::Key_Right);
    EXPECT_EQ(s->state().currentPage(), 2);
    QTest::keyClick(s, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(s->state().currentPage(), 2) << "Alt with an arrow is the back gesture";
    QTest::keyClick(s, Qt::Key_Left);
    EXPECT_EQ(s->state().currentPage(), 1);

    s->state()._setTool(EditorTool::text);
    s->state()._onPageTap(1, QPointF(0.3, 0.3));
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        auto *layer = qobject_cast<AnnotationTextLayer *>(s->pageArea()->editTextLayer());
        return layer && layer->editor() && layer->editor()->isVisible();
    }));
    QWidget *editor = qobject_cast<AnnotationTextLayer *>(s->pageArea()->editTextLayer())->editor();
    // QApplication::focusWidget() gives nothing while no window of the application is active, so
    // the window is activated before the editor takes focus.
    QApplication::setActiveWindow(app.get());
    editor->setFocus();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return QApplication::focusWidget() == editor; }));
    // The key goes to the focused editor, not to the screen. The zoom must react all the same,
    // instead of the shortcut ending in the text field.
    QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_GT(s->state().transform()->scale(), 1.0);
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(s->state().transform()->scale(), 1.0);
    // Inside the note the arrow belongs to the text cursor. The same key turned the page above, so
    // the page must stay at 1 and the note must stay open.
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(s->state().currentPage(), 1);
    EXPECT_TRUE(s->state().noteOpen());
}

TEST_F(PdfEditorScreenTest, TheDockedTutorPaneKeepsItsStoredWidthWithinTheWindowAtTheRightEdge)
{
    struct Case {
        int width;
        const char *language;
        int pane;
    };
    // With 700 stored, the pane gets the smaller of 700 and what is left after 420 for the page:
    // 1000 - 420 = 580, while 1200 - 420 = 780 leaves the full 700. At 860 the window is too
    // narrow to dock and the pill appears instead. The Persian case has the same width as the
    // English one, because the pane is not mirrored.
    const Case cases[] = {{1000, "en", 580}, {1200, "en", 700}, {1200, "fa", 700}, {860, "en", 0}};
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(3));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        // Stored again in each round and before the screen opens, since the screen reads its
        // preferences as it starts.
        Preferences::instance().setDouble(PdfEditorScreenState::kTutorWidthKey, 700);
        Screenshots::Look{QStringLiteral("default"), QString::fromLatin1(c.language), QSize(c.width, 800)}.apply(app.get());
        PdfEditorScreen *s = openCloud(file);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(loaded(s));
        // Until the preferences have arrived the pane cannot know the stored width, so measuring
        // earlier could give the default.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return s->state().prefsLoaded(); }));
        TestEnv::pump(50);
        EXPECT_EQ(s->tutorPaneWidth(), c.pane);
        if (c.pane > 0) {
            // Maps the pane's top right corner into the screen: it must meet the window's right
            // edge in both reading directions.
            EXPECT_EQ(s->tutorPane()->mapTo(s, QPoint(s->tutorPane()->width(), 0)).x(), s->width());
            // The handle straddles the pane's left edge and reaches 12 pixels into it. For a
            // window of 1000 and a pane of 580 the edge is at 420 and the handle ends at 432.
            EXPECT_EQ(s->resizeHandle()->mapTo(s, QPoint(s->resizeHandle()->width(), 0)).x(), s->width() - c.pane + 12);
            EXPECT_FALSE(s->tutorPill()->isVisibleTo(s));
        } else {
            EXPECT_TRUE(s->tutorPill()->isVisibleTo(s));
        }
        backToBlank();
    }
}

TEST_F(PdfEditorScreenTest, TheDriveHandsTheEditorTheCloudFileAndAnUploadReplacesTheScreen)
{
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(2));
    // The task is started and not waited for; the test watches for the editor's route instead.
    RunTask::startTask(DriveTargets::instance().openPdf(screen, file, false));
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(PdfEditorScreen::kRouteName)));
    auto *s = qobject_cast<PdfEditorScreen *>(current()->content());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->state().args().cloudFile);
    EXPECT_EQ(s->state().args().cloudFile->fileUgid, file.fileUgid);
    // The false passed to openPdf has to arrive unchanged in the editor's arguments.
    EXPECT_FALSE(s->state().args().previewPdf);
    ASSERT_TRUE(loaded(s));
    EXPECT_EQ(s->state().pageCount(), 2);

    // The upload's new cloud file takes the screen's place; nothing stays below it.
    const CloudFile uploaded = driveFile(QStringLiteral("Uploaded.pdf"), lecturePdf(1));
    PdfEditorArgs next;
    next.cloudFile = uploaded;
    // A QPointer becomes null when the old screen is deleted, so the wait below can accept either
    // a deleted or a hidden screen without touching freed memory.
    QPointer<QWidget> old(s);
    // Emits the signal by hand in place of a real upload, which keeps the test to the swap of
    // screens.
    Q_EMIT s->state().replaceWith(next);
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        auto *now = qobject_cast<PdfEditorScreen *>(current()->content());
        return now && now != old.data() && (!old || !old->isVisible());
    }));
    auto *replaced = qobject_cast<PdfEditorScreen *>(current()->content());
    EXPECT_EQ(replaced->state().args().cloudFile->fileUgid, uploaded.fileUgid);
    // If the new editor were pushed instead of put in the old one's place, "pdf_editor" would be
    // listed twice and back would lead to the local file.
    EXPECT_EQ(routeNames(), (QStringList{QStringLiteral("blank"), QStringLiteral("pdf_editor")}));
}

TEST_F(PdfEditorScreenTest, DraggingTheGripResizesThePaneWithinItsBoundsAndDoubleClickRestoresTheDefault)
{
    // At 1200 the page's 420 would allow a pane of 780, so the limit met when dragging left is the
    // pane's own 720.
    m_size = QSize(1200, 800);
    app->resize(m_size);
    // A width left in the preferences by another test would hide the default of 380 that this one
    // starts from.
    Preferences::instance().remove(PdfEditorScreenState::kTutorWidthKey);
    PdfEditorScreen *s = openCloud(driveFile(QStringLiteral("Cells.pdf"), lecturePdf(2)));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->tutorPaneWidth() == 380; }));
    TutorResizeHandle *grip = s->resizeHandle();
    // Drags in four equal steps measured in screen coordinates, so dx = -100 visits -25, -50, -75
    // and -100. The local position is worked out anew at each step because the grip has moved
    // since the last one; a fixed local position would add the pane's growth to the drag.
    auto dragBy = [&](int dx) {
        // The grip moves under the pointer as the pane grows: the pointer's place is fixed on screen.
        const QPoint from = grip->rect().center();
        const QPoint start = grip->mapToGlobal(from);
        QTest::mousePress(grip, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            const QPoint global = start + QPoint(dx * i / 4, 0);
            QMouseEvent move(QEvent::MouseMove, grip->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(grip, &move);
        }
        QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(start + QPoint(dx, 0)));
        TestEnv::pump(50);
    };
    // To the left widens; the pane stops at 720 and keeps 420 for the page.
    dragBy(-100);
    // 380 + 100 = 480, and the new width is stored once the grip is released, so that the next
    // screen can start from it.
    EXPECT_EQ(s->tutorPaneWidth(), 480);
    EXPECT_TRUE(TestEnv::waitUntil([] {
        return Preferences::instance().getDouble(PdfEditorScreenState::kTutorWidthKey) == std::optional<double>(480);
    }));
    // 480 + 600 would be 1080 and stops at 720; the drag back, 720 - 700 = 20, stops at the lower
    // bound of 320.
    dragBy(-600);
    EXPECT_EQ(s->tutorPaneWidth(), 720);
    dragBy(700);
    EXPECT_EQ(s->tutorPaneWidth(), 320);
    EXPECT_EQ(s->resizeHandle()->mapTo(s, QPoint(s->resizeHandle()->width(), 0)).x(), s->width() - 320 + 12);
    QTest::mouseDClick(grip, Qt::LeftButton, {}, grip->rect().center());
    TestEnv::pump(50);
    EXPECT_EQ(s->tutorPaneWidth(), 380);

    // Narrower than 900 the pane gives way to the pill, and comes back when the window widens.
    app->resize(860, 800);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->tutorPill()->isVisibleTo(s); }));
    EXPECT_EQ(s->tutorPaneWidth(), 0);
    app->resize(1200, 800);
    // The pane returns at 380, so hiding it in a narrow window must not overwrite its width with
    // zero.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return s->tutorPaneWidth() == 380; }));
}

TEST_F(PdfEditorScreenTest, ASelectedDrawingBringsTheRedDeleteButtonWhichRemovesIt)
{
    PdfEditorScreen *s = openCloud(driveFile(QStringLiteral("Cells.pdf"), lecturePdf(2)));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    s->state()._onStrokeCommitted(1, stroke());
    EXPECT_FALSE(s->deleteButton()->isVisibleTo(s));
    // Taps the stroke's middle point. Committing a stroke does not select it, which is why the
    // button is still hidden on the line before.
    s->state()._onPageTap(1, QPointF(0.4, 0.3));
    ASSERT_TRUE(s->state().selectedUgid());
    ASSERT_TRUE(s->deleteButton()->isVisibleTo(s));
    EXPECT_EQ(static_cast<PdfIconButton *>(s->deleteButton())->tint(), PdfEditorChrome::kRed);
    click(s->deleteButton());
    EXPECT_TRUE(s->state().annotations().isEmpty());
    EXPECT_FALSE(s->deleteButton()->isVisibleTo(s));
    // Undo brings it back, which is a change again.
    click(s->undoButton());
    EXPECT_EQ(s->state().annotations().size(), 1);
    EXPECT_TRUE(s->savePill()->isEnabled());
}

TEST_F(PdfEditorScreenTest, InPersianAConfirmedNoteEndsAtTheTapWhereItWasBegun)
{
    Screenshots::Look{QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)}.apply(app.get());
    const CloudFile file = driveFile(QStringLiteral("Cells.pdf"), lecturePdf(2));
    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    s->state()._setTool(EditorTool::text);
    // 0.8 lies near the right edge, which leaves room for right-to-left text to grow leftwards
    // from the tap.
    s->state()._onPageTap(1, QPointF(0.8, 0.3));
    AnnotationTextLayer *layer = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        layer = qobject_cast<AnnotationTextLayer *>(s->pageArea()->editTextLayer());
        return layer && layer->editorBox()->isVisible();
    }));
    const double tap = 0.8 * layer->width();
    layer->editor()->insertPlainText(QStringLiteral("تقسیم سلولی"));
    // The box ends at the tap instead of starting there. QRect::right() is the last pixel inside,
    // one less than the true edge, hence the + 1.
    EXPECT_NEAR(layer->editorBox()->geometry().right() + 1, tap, 1);
    click(layer->confirmButton());

    ASSERT_EQ(s->state().annotations().size(), 1);
    const PdfAnnotation note = s->state().annotations().first();
    EXPECT_EQ(note.text(), QStringLiteral("تقسیم سلولی"));
    // The stored x is the note's left side, so for text that grew leftwards it must be smaller
    // than the tapped 0.8.
    EXPECT_LT(note.x(), 0.8);
    // The confirmed note has a rectangle only after the layer has taken over the new list, so it
    // is awaited before being read.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return layer->noteRect(note.annotationUgid()).has_value(); }));
    EXPECT_NEAR(layer->noteRect(note.annotationUgid())->right(), tap, 1.5);
}
