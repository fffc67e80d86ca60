/*
 * Checks what PdfEditorScreenState shows and permits after loading, depending on which of the
 * queue, the cache and the server can supply the pages and the annotations. Most tests arrange
 * those sources through the fixture, open the state and read its accessors; some call its
 * underscore methods directly to act as the toolbar or a finished stroke would. Tool settings
 * travel through the shared Preferences instance, so tests that store them have to mind what is
 * already there and wait for detached writes. The last test holds back a server answer to check
 * what happens when it arrives after the load.
 */
#include "features/pdf_editor/pdf_editor_state_fixture.h"

#include "features/pdf_editor/pdf_reading_tracker.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/directories.h"
#include "platform/pdf_document_backend.h"
#include "platform/preferences.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace EditorStateKit;

namespace {

// Toasts as the screen would show them.
struct Toasts {
    explicit Toasts(PdfEditorScreenState &state)
    {
        // The lambda keeps this object's address and stays connected as long as the state lives. A
        // Toasts must therefore not be copied or moved, and the state must send no toast once it
        // is gone.
        QObject::connect(&state, &PdfEditorScreenState::toast,
                         [this](const QString &text, bool error) { shown << (error ? QStringLiteral("error: ") : QString()) + text; });
    }
    QStringList shown;
};

// A document whose page tree has no pages.
const QByteArray kNoPages = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                            "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n"
                            "trailer<</Root 1 0 R>>\n%%EOF\n";

} // namespace

// Pages and annotations are chosen separately. Pages come from the queue, then the cache, then a
// download; annotations come from the queue, then the server. That is why the second row shows
// four queued pages under the server's note. A preview skips the queued PDF but still takes the
// queued list.
TEST_F(EditorStateTest, QueuedEditsWinOverTheCacheAndTheServerExceptInAPreview)
{
    struct Case {
        const char *name;
        bool queuedPdf;
        bool queuedList;
        bool cached;
        bool preview;
        int pages;            // of the document shown
        QStringList notes;    // the annotations shown
        int downloads;        // proxy requests
    };
    // Server: 3 pages with note "server"; queue: 4 pages and note "queued"; cache: 2 pages
    // (its preview too) with note "cached".
    const Case cases[] = {
        {"queued PDF and list", true, true, true, false, 4, {"queued@1"}, 0},
        {"queued PDF, the server's list", true, false, true, false, 4, {"server@1"}, 0},
        {"a preview never opens the queued PDF", true, true, true, true, 2, {"queued@1"}, 0},
        {"the cached copy, the server's list over the cached one", false, false, true, false, 2, {"server@1"}, 0},
        {"nothing local: downloaded", false, false, false, false, 3, {"server@1"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each row keeps what an earlier row queued or cached, under another
        // identifier, out of this one.
        const CloudFile file = addPdf(QStringLiteral("Biology.pdf"), 3, {note("server", 1)});
        if (c.queuedPdf || c.queuedList)
            queue(file, c.queuedPdf ? std::optional(pdfOf(4)) : std::nullopt,
                  c.queuedList ? std::optional(QList<PdfAnnotation>{note("queued", 1)}) : std::nullopt);
        if (c.cached) {
            // In the preview row the two pages are written under the preview key only, so finding
            // them shows that this key was looked up.
            cache(file, pdfOf(2), c.preview);
            runTask(CloudFileCacheService::writeAnnotations(file.fileUgid, {note("cached", 1)}));
        }
        // Arranging the row may have sent requests of its own; clearing here leaves only those
        // made by the opening.
        server.clearLog();
        auto state = openedCloud(file, c.preview);
        // A failed load has to stop the row here, because pdfBytes is dereferenced below.
        ASSERT_FALSE(state->loadFailed());
        EXPECT_EQ(state->pageCount(), c.pages);
        EXPECT_EQ(pagesIn(*state->pdfBytes()), c.pages) << "the bytes page work uses are the document shown";
        EXPECT_EQ(placed(state->annotations()), c.notes);
        EXPECT_TRUE(state->canEdit());
        EXPECT_EQ(server.count("GET", proxyPath(file.fileUgid)), c.downloads);
    }
}

TEST_F(EditorStateTest, EveryLoadFailureShowsFailedToLoadAndLogsItsReason)
{
    struct Case {
        const char *name;
        // Run inside the loop, just before its own opening, so a fault armed for one row cannot be
        // used up by another.
        std::function<CloudFile()> arrange;
        const char *reason;
    };
    const Case cases[] = {
        {"not cached and the download fails",
         [&] {
             const CloudFile f = addPdf(QStringLiteral("Gone.pdf"), 2);
             model.failNext(QStringLiteral("GET"), proxyPath(f.fileUgid), ServerModel::Fault::notFound);
             return f;
         },
         "download failed"},
        {"downloaded but no annotations anywhere",
         [&] {
             const CloudFile f = addPdf(QStringLiteral("Mute.pdf"), 2);
             // The PDF still downloads; only the list is dropped. With no queued or cached list to
             // fall back on, the whole load fails. The same fault with a cached PDF opens a viewer
             // instead, as a later test shows.
             model.failNext(QStringLiteral("GET"), annotationsPath(f.fileUgid), ServerModel::Fault::dropped);
             return f;
         },
         "annotations unavailable"},
        // The renderer refuses a page tree without pages before the editor counts them.
        {"a document without pages",
         [&] {
             // addPdf can only build documents from a page count, so these bytes go to the drive
             // directly.
             const CloudFile f = fileOf(drive.addFile(QStringLiteral("Empty.pdf"), kNoPages));
             return f;
         },
         ""},
        {"a cached copy that is no PDF",
         [&] {
             const CloudFile f = addPdf(QStringLiteral("Broken.pdf"), 2);
             // The server still holds a sound two-page copy, yet the load fails: once a cached
             // copy is found, its bytes are used and no download replaces them.
             cache(f, "not a pdf at all");
             return f;
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The capture has to exist before the opening, since the failure is logged during the
        // load.
        DiagCapture log;
        auto state = openedCloud(c.arrange());
        EXPECT_TRUE(state->loadFailed());
        EXPECT_FALSE(state->loading());
        EXPECT_EQ(state->document(), nullptr);
        EXPECT_FALSE(state->showsPageManagerButton());
        EXPECT_EQ(log.count(QStringLiteral("[PdfEditor] load failed: ") + QString::fromLatin1(c.reason)), 1);
    }
}

// Without the PDF module a sound file fails to load as a broken one does: nothing crashes.
TEST_F(EditorStateTest, WithoutThePdfModuleASoundFileFailsToLoadAsABrokenOne)
{
    // The override is in place before the opening, when the document is first needed. The same
    // three-page fixture loads with the standard backend, so the failure comes from the override
    // alone.
    PdfDocumentBackend::setOverride(&PdfDocumentBackend::unavailable());
    DiagCapture log;
    auto state = openedCloud(addPdf(QStringLiteral("Biology.pdf"), 3));
    EXPECT_TRUE(state->loadFailed());
    EXPECT_FALSE(state->loading());
    EXPECT_EQ(state->document(), nullptr);
    EXPECT_FALSE(state->showsPageManagerButton());
    EXPECT_EQ(log.count(QStringLiteral("[PdfEditor] load failed: the document cannot be opened")), 1);
}

TEST_F(EditorStateTest, WithoutAnyAnnotationSourceACachedFileOpensAsAViewerAndSaysSoOnce)
{
    const CloudFile viewer = addPdf(QStringLiteral("Chemistry.pdf"), 3, {note("server", 1)});
    cache(viewer, pdfOf(3));
    // The server does hold a note. Dropping the request means the list is unknown, which the state
    // must keep apart from a list known to be empty.
    model.failNext(QStringLiteral("GET"), annotationsPath(viewer.fileUgid), ServerModel::Fault::dropped);
    // Built by hand rather than through openedCloud, so that Toasts is connected before start; a
    // toast raised during the load would otherwise be missed.
    auto state = std::make_unique<PdfEditorScreenState>(PdfEditorArgs{viewer, {}, {}, false});
    Toasts toasts(*state);
    state->setWindowSize(QSizeF(1180, 820));
    state->start();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !state->loading(); }));
    EXPECT_FALSE(state->loadFailed());
    EXPECT_EQ(state->pageCount(), 3);
    EXPECT_TRUE(state->annotationsUnavailable());
    EXPECT_FALSE(state->canEdit());
    EXPECT_FALSE(state->showsPageManagerButton());
    EXPECT_FALSE(state->showsUndoAndSave());
    // Comparing the whole list checks three things at once: the text, that it came only once, and
    // that it was not flagged as an error.
    EXPECT_EQ(toasts.shown, QStringList{CurrentTexts::of().pdfOfflineNoSave()});

    // A viewer draws nothing, even with the pen restored from the preferences.
    state->_setTool(EditorTool::pen);
    // The stroke is committed directly, past any toolbar, so the refusal has to come from the
    // state itself and not from a hidden button.
    state->_onStrokeCommitted(1, {{0.1, 0.1}, {0.2, 0.2}});
    EXPECT_TRUE(state->annotations().isEmpty());
    EXPECT_FALSE(state->dirty());

    // With the annotations cached as well, the same offline opening is editable.
    const CloudFile editable = addPdf(QStringLiteral("Physics.pdf"), 2);
    cache(editable, pdfOf(2));
    // This cached list is the only difference from the viewer above. The server's copy has no
    // annotations, so "mine@2" can only come from here.
    runTask(CloudFileCacheService::writeAnnotations(editable.fileUgid, {note("mine", 2)}));
    model.failNext(QStringLiteral("GET"), annotationsPath(editable.fileUgid), ServerModel::Fault::dropped);
    auto offline = openedCloud(editable);
    EXPECT_TRUE(offline->canEdit());
    EXPECT_EQ(placed(offline->annotations()), QStringList{"mine@2"});
}

TEST_F(EditorStateTest, TheBytesAreReadAtLoadAndThePrivateDownloadGoesWithTheScreen)
{
    // Two files of one name both need the shared download folder.
    const CloudFile three = addPdf(QStringLiteral("Notes.pdf"), 3);
    const CloudFile five = addPdf(QStringLiteral("Notes.pdf"), 5);
    auto first = openedCloud(three);
    ASSERT_EQ(first->pageCount(), 3);
    // The path is copied now because it is needed after dispose, when the state may no longer
    // offer it.
    const QString firstPath = *first->pdfPath();
    auto second = openedCloud(five);
    ASSERT_EQ(second->pageCount(), 5);

    EXPECT_NE(firstPath, *second->pdfPath());
    // A download must not stay in the shared folder, where the next file called Notes.pdf would
    // take its place. It ends up elsewhere under the temporary directory, at a path of its own.
    EXPECT_FALSE(QFileInfo(firstPath).absolutePath().startsWith(FileFolderService::tempDownloadDir()));
    EXPECT_TRUE(QFileInfo(firstPath).absoluteFilePath().startsWith(QDir(Directories::temporary()).absolutePath()));
    EXPECT_FALSE(QFile::exists(QDir(FileFolderService::tempDownloadDir()).filePath(QStringLiteral("Notes.pdf"))));

    // The first screen's page work still runs on its own three pages.
    const QByteArray bytes = runTask(first->_ensurePdfBytes());
    // The five-page file was opened in between. Had the first screen gone back to a shared path
    // for its bytes, this would read 5.
    EXPECT_EQ(pagesIn(bytes), 3);
    runTask(first->_deletePageAt(1));
    EXPECT_EQ(first->pageCount(), 2);

    // Disposing removes the first screen's file together with the folder made for it, and leaves
    // the second screen's download alone.
    first->dispose();
    EXPECT_FALSE(QFile::exists(firstPath));
    EXPECT_FALSE(QDir(QFileInfo(firstPath).absolutePath()).exists());
    EXPECT_TRUE(QFile::exists(*second->pdfPath()));
    second.reset();
    EXPECT_FALSE(QFile::exists(QDir(Directories::temporary()).filePath(QStringLiteral("tavo_dl/Notes.pdf"))));
}

TEST_F(EditorStateTest, ALocalFileIsAViewerNamedByItsGivenNameOrPdf)
{
    const QString path = QDir(Directories::temporary()).filePath(QStringLiteral("handed.pdf"));
    Directories::ensure(Directories::temporary());
    {
        // The inner scope closes the file and flushes it to disk before the editor opens the path.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdfOf(2));
    }
    PdfEditorArgs named;
    named.localFile = path;
    named.localName = QStringLiteral("Lecture 4.pdf");
    auto state = opened(named);
    EXPECT_EQ(state->pageCount(), 2);
    EXPECT_EQ(state->filename(), QStringLiteral("Lecture 4.pdf"));
    EXPECT_TRUE(state->isLocal());
    EXPECT_FALSE(state->canEdit());
    EXPECT_FALSE(state->showsUndoAndSave());
    EXPECT_FALSE(state->showsPageManagerButton());
    EXPECT_FALSE(state->showsSpreadButton());
    EXPECT_FALSE(state->showsTutorPill());
    EXPECT_FALSE(state->showsTutorPane());

    // Page operations are refused on a local file.
    runTask(state->_deletePageAt(1));
    // The refusal is silent: the call finishes normally, and the count would be 1 if the deletion
    // had run.
    EXPECT_EQ(state->pageCount(), 2);
    EXPECT_FALSE(state->dirty());

    PdfEditorArgs unnamed;
    unnamed.localFile = path;
    // The name is known without start, from the arguments alone. With no localName it is the plain
    // word, not "handed.pdf" from the path.
    EXPECT_EQ(PdfEditorScreenState(unnamed).filename(), QStringLiteral("PDF"));
    EXPECT_TRUE(QFile::exists(path)) << "the user's own file is never removed";
}

// Tool, colour, stroke width and font size are accepted only when they equal a value on offer;
// anything else leaves the default. The tutor width is a free number, so even 5000 is loaded as
// stored, and only a value of the wrong kind gives 380.
TEST_F(EditorStateTest, StoredToolSettingsApplyOnlyWhenTheyAreOffered)
{
    struct Case {
        const char *name;
        std::function<void(Preferences &)> store;
        EditorTool tool;
        QString color;
        double stroke;
        double font;
        double tutor;
    };
    const Case cases[] = {
        {"nothing stored", [](Preferences &) {}, EditorTool::select, "#FFFF00", 0.006, 0.025, 380},
        {"every value offered",
         [](Preferences &p) {
             p.setString("pdf_tool", "pen");
             p.setString("pdf_color", "#A855F7");
             p.setDouble("pdf_stroke", 0.04);
             p.setDouble("pdf_font_size", 0.05);
             p.setDouble("pdf_tutor_width", 700);
         },
         EditorTool::pen, "#A855F7", 0.04, 0.05, 700},
        {"values the toolbar does not offer",
         [](Preferences &p) {
             p.setString("pdf_tool", "eraser");
             p.setString("pdf_color", "#123456");
             // There is no rounding to the nearest choice. 0.01 lies between 0.006 and 0.015, both
             // of which can load, and still gives the default 0.006.
             p.setDouble("pdf_stroke", 0.01);
             p.setDouble("pdf_font_size", 0.03);
             p.setDouble("pdf_tutor_width", 5000);
         },
         EditorTool::select, "#FFFF00", 0.006, 0.025, 5000},
        {"the wrong kinds",
         [](Preferences &p) {
             // A number under a text key, or text under a number key, counts as nothing stored and
             // must not stop the other settings from loading.
             p.setDouble("pdf_tool", 2);
             p.setString("pdf_stroke", "wide");
             p.setString("pdf_tutor_width", "wide");
         },
         EditorTool::select, "#FFFF00", 0.006, 0.025, 380},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before the row stores its values; the other way round it would wipe
        // them. Without it, a row would inherit the settings of the one before.
        TestEnv::resetAppFolders();
        c.store(Preferences::instance());
        // The state is never started: reading the preferences needs no document.
        PdfEditorScreenState state(PdfEditorArgs{});
        runTask(state._loadPrefs());
        EXPECT_EQ(state.tool(), c.tool);
        EXPECT_EQ(state.color(), c.color);
        EXPECT_DOUBLE_EQ(state.strokeWidth(), c.stroke);
        EXPECT_DOUBLE_EQ(state.fontSize(), c.font);
        EXPECT_DOUBLE_EQ(state.tutorWidth(), c.tutor);
    }
}

TEST_F(EditorStateTest, ToolChoicesAreStoredAndComeBackOnTheNextOpening)
{
    {
        PdfEditorScreenState state(PdfEditorArgs{});
        state._setTool(EditorTool::text);
        state._setColor(QStringLiteral("#00BFFF"));
        state._setStrokeWidth(0.015);
        state._setFontSize(0.035);
        state.setTutorWidth(512);
        // setTutorWidth is followed by a save call of its own, while the tool, colour, stroke and
        // font setters store their values without one.
        runTask(state._saveTutorWidth());
        // Those writes may still be running in the background. Without this wait the next state
        // could read the old values.
        ASSERT_TRUE(TestEnv::finishDetached());
    }
    EXPECT_EQ(Preferences::instance().getString("pdf_tool"), QStringLiteral("text"));
    // A second object shares nothing with the first but the preferences, so the values below must
    // have been stored and read back.
    PdfEditorScreenState next(PdfEditorArgs{});
    runTask(next._loadPrefs());
    EXPECT_EQ(next.tool(), EditorTool::text);
    EXPECT_EQ(next.color(), QStringLiteral("#00BFFF"));
    EXPECT_DOUBLE_EQ(next.strokeWidth(), 0.015);
    EXPECT_DOUBLE_EQ(next.fontSize(), 0.035);
    EXPECT_DOUBLE_EQ(next.tutorWidth(), 512);
}

TEST(PdfEditorFollowsServerPage, OnlyAnUntouchedUnzoomedScreenFollows)
{
    QTransform zoomed;
    zoomed.scale(2, 2);
    QTransform panned;
    // Moving the page without zooming is enough to stop following: the whole transform has to be
    // the identity, not just its scale.
    panned.translate(0, -40);
    struct Case {
        bool dirty;
        bool editing;
        QTransform transform;
        bool follows;
    };
    const Case cases[] = {
        {false, false, QTransform(), true}, {true, false, QTransform(), false}, {false, true, QTransform(), false},
        {false, false, zoomed, false},      {false, false, panned, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PdfEditorScreenState::followsServerPage(c.dirty, c.editing, c.transform), c.follows)
            << c.dirty << c.editing << c.transform.isIdentity();
}

TEST_F(EditorStateTest, ANewerServerPageArrivingLateIsFollowedUnlessTheLearnerHasChanges)
{
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "with a change" : "untouched");
        const CloudFile file = addPdf(QStringLiteral("Atlas.pdf"), 5);
        cache(file, pdfOf(5));
        // The gate holds the position answer back until release, so the load ends first and the
        // answer arrives at a screen already in use.
        auto gate = std::make_shared<FakeServer::Gate>();
        // One second ahead of the test clock, which makes the server's page 4 newer than anything
        // this device records at the current time.
        const qint64 at = clock.nowMs() + 1000;
        server.on("GET", positionPath(file.fileUgid), [gate, at](const FakeServer::Request &) {
            FakeServer::Response r = FakeServer::Response::json(
                QJsonObject{{"data", QJsonObject{{"page", 4}, {"page_count", 5}, {"client_updated_at_ms", at}}}});
            r.heldBy = gate;
            return r;
        });
        auto state = openedCloud(file);
        // Still page 1 with the answer held, so opening does not wait for the reading position.
        ASSERT_EQ(state->currentPage(), 1);
        // The stroke must come before the release; made later, it could lose the race with the
        // server's page.
        if (changed)
            state->_onStrokeCommitted(1, {{0.1, 0.1}, {0.3, 0.3}});
        gate->release();
        const QString key = PdfReadingTracker::kKeyPrefix + file.fileUgid;
        if (!changed) {
            EXPECT_TRUE(TestEnv::waitUntil([&] { return state->currentPage() == 4; }));
        } else {
            // This device's page is recorded as the newest instead.
            auto storedPage = [&] {
                // Nothing stored and a record without a page both read as 0, which cannot be
                // mistaken for the expected page 1.
                const std::optional<QString> text = Preferences::instance().getString(key);
                return text ? QJsonDocument::fromJson(text->toUtf8()).object().value("page").toInt() : 0;
            };
            // The stored record is waited for before the shown page is checked. Page 1 is also the
            // starting page, so checking it at once would say little about the late answer.
            EXPECT_TRUE(TestEnv::waitUntil([&] { return storedPage() == 1; })) << storedPage();
            EXPECT_EQ(state->currentPage(), 1);
        }
        // The state goes first, so that work it leaves behind is finished before the next pass
        // opens another file.
        state.reset();
        ASSERT_TRUE(TestEnv::finishDetached());
    }
}
