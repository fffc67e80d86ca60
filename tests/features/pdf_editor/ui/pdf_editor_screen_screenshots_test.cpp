/*
 * Takes the PDF editor through its tools, sheets, dialogs and failures and writes a picture of
 * each step, once per look. For each look the test clears the remembered settings, then runs
 * shootCloud on a drive file and shootOthers on a failed load, viewer mode, a local file and a
 * refused upload. Both helpers end on the blank route, where the next opening starts. Without an
 * output folder the test is skipped.
 */
#include "features/pdf_editor/ui/pdf_editor_screen_fixture.h"

#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "features/pdf_editor/ui/pdf_editor_chrome.h"
#include "features/pdf_editor/ui/pdf_page_area.h"
#include "features/pdf_editor/ui/pdf_page_grid.h"
#include "features/pdf_editor/ui/pdf_page_image.h"
#include "features/pdf_editor/ui/pdf_page_manager_sheet.h"
#include "features/pdf_editor/ui/pdf_page_stack.h"
#include "platform/preferences.h"
#include "services/toast.h"
#include "support/screenshots.h"

#include <QJsonArray>
#include <QPlainTextEdit>

namespace {

class PdfEditorScreenScreenshots : public PdfEditorScreenTest
{
protected:
    QList<Screenshots::Look> looks() const
    {
        return Screenshots::withRightToLeft(Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1180, 820)}, QStringLiteral("fa")));
    }
    // The first pump lets animations and late painting settle; the second gives a hidden toast
    // time to leave the picture.
    void save(const QString &what, int ms = 250)
    {
        TestEnv::pump(ms);
        ToastService::_hideCurrentToast();
        TestEnv::pump(30);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(m_dir, what, m_look));
    }
    static bool pagesDrawn(PdfEditorScreen *s)
    {
        const QList<int> pages = s->pageArea()->shownPages();
        // No pages counts as not drawn, or the wait would end before the area has laid any out.
        if (pages.isEmpty())
            return false;
        for (int page : pages) {
            PdfPageStack *stack = s->pageArea()->pageStack(page);
            if (!stack || stack->image()->baseImage().isNull())
                return false;
        }
        return true;
    }
    // Null only when the screen is missing or does not finish loading. The two later waits ignore
    // their result, so a slow page still gets its picture, and the page wait is skipped where the
    // page area is hidden.
    PdfEditorScreen *shown(PdfEditorScreen *s)
    {
        if (!s || !loaded(s))
            return nullptr;
        TestEnv::waitUntil([s] { return s->state().prefsLoaded(); });
        if (s->pageArea()->isVisibleTo(s))
            TestEnv::waitUntil([s] { return pagesDrawn(s); }, 8000);
        return s;
    }
    // Gives a point in the page area's coordinates, which callers still map to the window. A box
    // at x 10 and 300 wide turns 0.5 into 160.
    QPoint onPage(PdfEditorScreen *s, QPointF fraction)
    {
        const QRectF box = s->pageArea()->pageBox(s->state().currentPage());
        return QPointF(box.x() + box.width() * fraction.x(), box.y() + box.height() * fraction.y()).toPoint();
    }
    AnnotationTextLayer *noteLayer(PdfEditorScreen *s)
    {
        return qobject_cast<AnnotationTextLayer *>(s->pageArea()->editTextLayer());
    }
    // Order matters: a stroke takes the colour and width set before it, and a tap begins a note
    // only with the text tool on. Width and tool are put back at the end for the pictures that
    // follow. Nothing is saved, which the unsaved dialog later relies on.
    void annotate(PdfEditorScreen *s)
    {
        PdfEditorScreenState &st = s->state();
        st._setColor(QStringLiteral("#00BFFF"));
        st._onStrokeCommitted(1, {{0.08, 0.21}, {0.3, 0.215}, {0.55, 0.212}, {0.8, 0.218}});
        st._setColor(QStringLiteral("#FFFF00"));
        st._setStrokeWidth(0.04);
        st._onStrokeCommitted(1, {{0.07, 0.293}, {0.45, 0.293}, {0.86, 0.293}});
        st._setTool(EditorTool::text);
        st._setColor(QStringLiteral("#EF4444"));
        st._onPageTap(1, QPointF(0.55, 0.6));
        st._commitEdit(m_look.contains(QStringLiteral("_fa_")) ? QStringLiteral("میتوز را مرور کن") : QStringLiteral("Review mitosis"));
        st._setStrokeWidth(0.006);
        st._setTool(EditorTool::select);
    }
    void closeTop()
    {
        current()->close();
        TestEnv::pump(100);
    }
    void shootCloud(const CloudFile &file, bool wide);
    void shootOthers(const CloudFile &file, bool wide);

    QString m_dir;
    QString m_look;
};

void PdfEditorScreenScreenshots::shootCloud(const CloudFile &file, bool wide)
{
    PdfEditorScreen *s = shown(openCloud(file));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->pageArea()->isVisibleTo(s));
    annotate(s);
    save(QStringLiteral("tool_select"));

    s->state()._setTool(EditorTool::pen);
    save(QStringLiteral("tool_pen"));
    s->state()._setTool(EditorTool::text);
    save(QStringLiteral("tool_text"));

    // A word picked with a double click brings its bar.
    s->state()._setTool(EditorTool::select);
    TestEnv::pump(50);
    // The click goes to the app's window, so the point is mapped from the page area first.
    const QPoint word = s->pageArea()->mapTo(app.get(), onPage(s, QPointF(0.12, 0.177)));
    QTest::mouseDClick(app->windowHandle(), Qt::LeftButton, {}, word);
    TestEnv::pump(400);
    save(QStringLiteral("selection_bar"));
    // Waits out the double-click interval, so that the next click is not taken together with the
    // double click before it.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, s->pageArea()->mapTo(app.get(), onPage(s, QPointF(0.5, 0.95))));

    s->state()._setTool(EditorTool::text);
    // A note is begun where its first word goes: at the left in English, at the right in Persian.
    s->state()._onPageTap(1, QPointF(m_look.contains(QStringLiteral("_fa_")) ? 0.88 : 0.12, 0.74));
    // The layer may not be there yet, and noteLayer then gives null; both it and its visible
    // editor are waited for before text is set.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return noteLayer(s) && noteLayer(s)->editor()->isVisible(); }));
    noteLayer(s)->editor()->setPlainText(m_look.contains(QStringLiteral("_fa_")) ? QStringLiteral("تقسیم سلولی")
                                                                                 : QStringLiteral("Cell division"));
    save(QStringLiteral("note_editor"));
    s->state().commitOpenNote();
    s->state()._setTool(EditorTool::select);

    click(s->pagesButton());
    ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_page_manager")));
    auto *sheet = qobject_cast<PdfPageManagerSheet *>(current()->content());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->grid()->visibleTilesReady(); }));
    save(QStringLiteral("page_manager"));
    closeTop();

    // On a wide window the tutor stands beside the pages without a click; on a narrow one it is a
    // route of its own, which has to be closed before the screen's close button can be used.
    if (wide) {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return s->tutorPaneWidth() > 0; }));
        save(QStringLiteral("tutor_pane"), 500);
    } else {
        click(s->tutorPill());
        ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_tutor")));
        save(QStringLiteral("tutor_sheet"), 500);
        closeTop();
    }

    click(s->closeButton());
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(PdfUnsavedDialog::kRouteName)));
    save(QStringLiteral("unsaved_dialog"));
    // Discarding leaves the drive file without these annotations, so the next look starts from the
    // same document.
    click(qobject_cast<PdfUnsavedDialog *>(current()->content())->discardButton());
    ASSERT_TRUE(waitForRoute(QStringLiteral("blank")));
}

// Takes the same arguments as shootCloud, but the width makes no difference here.
void PdfEditorScreenScreenshots::shootOthers(const CloudFile &file, bool)
{
    CloudFile missing;
    // The drive holds no file with this id, so the load fails.
    missing.fileUgid = QStringLiteral("missing-file");
    missing.originalFilename = QStringLiteral("Lecture 4 – Genetics.pdf");
    missing.fileType = QStringLiteral("pdf");
    PdfEditorScreen *s = shown(openCloud(missing));
    ASSERT_NE(s, nullptr);
    save(QStringLiteral("load_failed"));
    backToBlank();

    // Both sources of annotations have to fail: the stored list is evicted and the server answers
    // 503. With the list still on the device, the screen could use that instead.
    runTask(CloudFileCacheService::evictAnnotations(file.fileUgid));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + file.fileUgid + QStringLiteral("/annotations"),
              FakeServer::Response::text("down", 503));
    s = shown(openCloud(file));
    ASSERT_NE(s, nullptr);
    TestEnv::waitUntil([&] { return s->snackBar()->isVisible(); });
    save(QStringLiteral("viewer_mode"));
    backToBlank();
    // Replaces the 503 with an empty list; otherwise the cloud file would open in viewer mode for
    // the next look too.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + file.fileUgid + QStringLiteral("/annotations"),
              FakeServer::Response::json(QJsonObject{{QStringLiteral("annotations"), QJsonArray()}}));

    s = shown(openLocal(localPdf(QStringLiteral("open_with.pdf"), 5), QStringLiteral("Photosynthesis – summary.pdf")));
    ASSERT_NE(s, nullptr);
    save(QStringLiteral("local_file"));
    // An upload under way, then refused: the pill's spinner and percentage, then the red message.
    const FakeServer::Response refused = FakeServer::Response::held(FakeServer::Response::text("busy", 503));
    // The reply is held back, so the upload stays under way while its picture is taken. Releasing
    // it lets the 503 through and ends the upload as refused.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), refused);
    click(s->uploadPill());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return s->state().uploading() && s->state().uploadProgress() > 0; }));
    save(QStringLiteral("uploading"));
    refused.heldBy->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !s->state().uploading(); }));
    save(QStringLiteral("upload_failed"));
    backToBlank();
}

} // namespace

TEST_F(PdfEditorScreenScreenshots, ScreenshotsOfThePdfEditor)
{
    m_dir = Screenshots::folder(QStringLiteral("pdf_editor"));
    if (m_dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const CloudFile file = driveFile(QStringLiteral("Cell biology – lecture 3.pdf"), lecturePdf(12));
    const QString copy = localPdf(QStringLiteral("cached.pdf"), 12);
    // The cached copy and the drive's file both come from lecturePdf(12), so the pages look alike
    // whichever one the screen reads.
    runTask(CloudFileCacheService::adoptFile(file, copy, true));
    for (const Screenshots::Look &l : looks()) {
        SCOPED_TRACE(l.apply(app.get()).toStdString());
        m_look = l.apply(app.get());
        // The tool and the tutor width are remembered between openings; without this, one look
        // would start with what the last one left.
        Preferences::instance().remove(PdfEditorScreenState::kToolKey);
        Preferences::instance().remove(PdfEditorScreenState::kTutorWidthKey);
        // Splits the two sizes: 390 is narrow, 1180 is wide.
        const bool wide = l.size.width() >= 900;
        shootCloud(file, wide);
        // An ASSERT in a helper leaves only that helper, so the test has to stop here itself; the
        // next part would otherwise start from a route other than blank.
        if (HasFatalFailure())
            return;
        shootOthers(file, wide);
        if (HasFatalFailure())
            return;
    }
}
