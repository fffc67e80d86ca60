#include "features/pdf_editor/ui/pdf_editor_screen_fixture.h"
#include "features/pdf_editor/ui/pdf_page_grid.h"
#include "features/pdf_editor/ui/pdf_page_manager_sheet.h"
#include "features/pdf_editor/ui/pdf_sheets_fixture.h"
#include "support/drag_loop.h"
#include "support/pointer_gesture.h"
#include "toolkit/adaptive_draggable.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QAbstractButton>
#include <QDrag>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Plays a whole drag from one tile to another, or back onto the same one. The runner has to be in
// place before the press, since the move event is what starts the drag, and it is taken out again
// so that later drags do not reuse this path.
void dragTile(PdfPageGrid *grid, int from, int to)
{
    const QPoint a = grid->tileRect(from).center();
    const QPoint b = grid->tileRect(to).center();
    // Off the tile's centre first, so a drop back on itself is a drag too.
    QList<QPoint> path{a + QPoint(15, 15)};
    // Five even steps end exactly on the target's centre: for a distance of 100 they lie at 20,
    // 40, 60, 80 and 100.
    for (int i = 1; i <= 5; ++i)
        path << a + (b - a) * i / 5;
    AdaptiveDraggable::setDragRunner([grid, path](QDrag *drag) { return DragLoop::dropAlong(drag, grid, path); });
    QTest::mousePress(grid, Qt::LeftButton, {}, a);
    // This event is built by hand so that it carries the held left button; the move must look like
    // a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, path.first(), grid->mapToGlobal(path.first()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &move);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, b);
    AdaptiveDraggable::setDragRunner({});
}

// A free function, because tests of two different fixtures wait for tiles.
bool tilesReady(PdfPageManagerSheet *s)
{
    return TestEnv::waitUntil([s] { return s->grid()->visibleTilesReady(); });
}

// The editor's side as the sheet sees it, recording what the sheet asks for.
struct Editor {
    // The callbacks read these fields at the time of the call. A test can therefore change them
    // while the sheet is open, and the object must outlive the sheet because the lambdas hold its
    // address.
    std::shared_ptr<PdfRenderer> document;
    int current = 1;
    bool busy = false;
    bool locked = false;
    int version = 0;
    QList<int> inserts, deletes;
    QList<QList<int>> reorders;
    QList<std::pair<int, bool>> goTos;

    PdfPageManagerSheet::Inputs inputs()
    {
        PdfPageManagerSheet::Inputs in;
        in.documentOf = [this] { return document; };
        in.currentPageOf = [this] { return current; };
        in.busyOf = [this] { return busy; };
        in.lockedOf = [this] { return locked; };
        in.docVersionOf = [this] { return version; };
        // The co_return makes each of these a coroutine that finishes without waiting, so the
        // sheet sees its request completed although nothing but the record has changed.
        in.onInsertBlank = [this](int i) -> QCoro::Task<> { inserts << i; co_return; };
        in.onDeletePage = [this](int p) -> QCoro::Task<> { deletes << p; co_return; };
        in.onReorder = [this](QList<int> o) -> QCoro::Task<> { reorders << o; co_return; };
        in.onGoToPage = [this](int p, bool r) { goTos.push_back({p, r}); };
        return in;
    }
};

class PageManagerSheetTest : public AppWindowTest
{
protected:
    PdfPageManagerSheet *open(Editor &editor)
    {
        // The task behind show lasts as long as the sheet is open. Keeping its state lets a test
        // wait for the closing itself.
        closed = RunTask::startTask(PdfPageManagerSheet::show(screen, editor.inputs(), false));
        // If the route never appears the result is null, which callers check before they touch the
        // sheet.
        if (!waitForRoute(QStringLiteral("pdf_page_manager")))
            return nullptr;
        auto *sheet = qobject_cast<PdfPageManagerSheet *>(current()->content());
        TestEnv::pump(50);
        return sheet;
    }
    static void click(QWidget *w, QPoint at)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    static void drag(PdfPageGrid *grid, int from, int to) { dragTile(grid, from, to); }
    static bool ready(PdfPageManagerSheet *s) { return tilesReady(s); }

    RecordingToasts toasts;
    // Belongs to the sheet opened last; each call of open replaces it.
    std::shared_ptr<RunTask::State<void>> closed;
};

} // namespace

TEST_F(PageManagerSheetTest, OnlyTheTilesInViewAreRenderedAndFarOnesAreDroppedWhileScrolling)
{
    Editor editor;
    editor.document = openedPdf(120);
    PdfPageManagerSheet *sheet = open(editor);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Pages"));
    ASSERT_TRUE(ready(sheet));
    PdfPageGrid *grid = sheet->grid();
    const int columns = grid->columns();
    EXPECT_EQ(columns, 3); // 390 wide: tiles of at most 120
    // The division drops a partly visible row, and the 2 allows for one cut off at the top and one
    // at the bottom. A view of 500 with tiles 150 high would count 3 + 2 = 5 rows, and so at most
    // 3 * 5 * 2 = 30 renders for the 120 pages.
    const int viewRows = sheet->scrollArea()->viewport()->height() / grid->tileRect(1).height() + 2;
    // The screen in view and at most one screen below it.
    EXPECT_LE(grid->rendersStarted(), columns * viewRows * 2);
    EXPECT_TRUE(grid->hasThumbnail(1));
    EXPECT_FALSE(grid->hasThumbnail(120));

    QScrollBar *bar = sheet->scrollArea()->verticalScrollBar();
    // Jumps straight to the end, so page 1 is far out of view and its picture has to be given up.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(ready(sheet));
    EXPECT_TRUE(grid->hasThumbnail(120));
    EXPECT_FALSE(grid->hasThumbnail(1));
    // More pictures may be kept than are rendered at first, up to seven screens of them, but the
    // number stays bound to the view and not to the document.
    EXPECT_LE(grid->thumbnailCount(), columns * viewRows * 7);
}

TEST_F(PageManagerSheetTest, TheChipsAddABlankPageBeforeOrAfterThePageShown)
{
    Editor editor;
    editor.document = openedPdf(5);
    editor.current = 3;
    PdfPageManagerSheet *sheet = open(editor);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->addBeforeChip()->text(), QStringLiteral("Add page before"));
    click(sheet->addBeforeChip(), sheet->addBeforeChip()->rect().center());
    click(sheet->addAfterChip(), sheet->addAfterChip()->rect().center());
    TestEnv::pump(50);
    // The value is the number of pages in front of the blank one: with page 3 shown, before it
    // means 2 and after it means 3.
    EXPECT_EQ(editor.inserts, (QList<int>{2, 3}));
}

TEST_F(PageManagerSheetTest, DroppingATileOnAnotherMovesItIntoThatPlace)
{
    Editor editor;
    editor.document = openedPdf(5);
    PdfPageManagerSheet *sheet = open(editor);
    ASSERT_NE(sheet, nullptr);
    drag(sheet->grid(), 2, 4);
    drag(sheet->grid(), 4, 2);
    drag(sheet->grid(), 3, 3);
    TestEnv::pump(50);
    EXPECT_EQ(editor.reorders, (QList<QList<int>>{{1, 3, 4, 2, 5}, {1, 4, 2, 3, 5}}));
    // The place comes before the dragged page in the arguments: page 5 goes to place 1 and the
    // others move down by one.
    EXPECT_EQ(PdfPageManagerSheet::dropOrder(5, 1, 5), (QList<int>{5, 1, 2, 3, 4}));
    EXPECT_TRUE(editor.goTos.empty());
}

TEST_F(PageManagerSheetTest, APressOnATileBecomesADragOnlyPastItsPointersSlop)
{
    Editor editor;
    editor.document = openedPdf(5);
    std::optional<int> carried;
    // This runner notes which page is carried and drops it nowhere, so no reorder may follow. A
    // payload that is missing shows up as -1 instead of passing for a page.
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        carried = AdaptiveDraggable::payloadOf(drag->mimeData()).value_or(QVariant(-1)).toInt();
        return Qt::IgnoreAction;
    });
    // Starting from 1, the presses fall on tiles 2, 3, 4, 1, 2 and so on; tile 5 is not used.
    int page = 1;
    PdfPageManagerSheet *sheet = nullptr;
    for (const PointerGesture::SlopCase &c : PointerGesture::slopCases()) {
        SCOPED_TRACE(testing::Message() << PointerGesture::nameOf(c.pointer) << " by " << c.by.x() << "," << c.by.y());
        if (!sheet)
            sheet = open(editor);
        ASSERT_NE(sheet, nullptr);
        // Each press on another tile, so no two taps make a double tap.
        page = page % 4 + 1;
        // Both records are emptied for each case, so a drag or tap left over from the last one
        // cannot satisfy the checks.
        carried.reset();
        editor.goTos.clear();
        PointerGesture::stroke(sheet->grid(), c.pointer, sheet->grid()->tileRect(page).center(), c.by);
        EXPECT_EQ(carried, c.drags ? std::optional<int>(page) : std::nullopt);
        // A press that never became a drag is the tile's tap: that page, and the sheet closes.
        if (c.drags) {
            // Even a drag that ended without a drop must clear the grid's dragged page.
            EXPECT_FALSE(sheet->grid()->dragging().has_value());
            EXPECT_TRUE(editor.goTos.empty());
            continue;
        }
        EXPECT_EQ(editor.goTos, (QList<std::pair<int, bool>>{{page, true}}));
        ASSERT_TRUE(RunTask::waitFor(closed));
        // A tap has closed this sheet, so the next case opens a new one. After a drag the same
        // sheet is used again.
        sheet = nullptr;
    }
    EXPECT_TRUE(editor.reorders.isEmpty());
}

TEST_F(PageManagerSheetTest, TappingATileShowsThatPageAndClosesTheSheet)
{
    Editor editor;
    editor.document = openedPdf(5);
    PdfPageManagerSheet *sheet = open(editor);
    ASSERT_NE(sheet, nullptr);
    click(sheet->grid(), sheet->grid()->tileRect(4).center());
    ASSERT_TRUE(RunTask::waitFor(closed));
    ASSERT_EQ(editor.goTos.size(), 1u);
    EXPECT_EQ(editor.goTos[0], (std::pair<int, bool>{4, true}));
}

TEST_F(PageManagerSheetTest, DeletingAPageAsksFirstAndTheOnlyPageIsNeverDeleted)
{
    Editor editor;
    editor.document = openedPdf(3);
    PdfPageManagerSheet *sheet = open(editor);
    ASSERT_NE(sheet, nullptr);
    // The question is cancelled first and confirmed second. The single 2 recorded after both
    // rounds proves that cancelling deleted nothing.
    for (bool confirm : {false, true}) {
        click(sheet->grid(), sheet->grid()->badgeRect(2).center());
        ASSERT_TRUE(waitForRoute(DeleteConfirmDialog::kRouteName));
        auto *dialog = qobject_cast<DeleteConfirmDialog *>(current()->content());
        ASSERT_NE(dialog, nullptr);
        QPushButton *button = confirm ? dialog->deleteButton() : dialog->cancelButton();
        click(button, button->rect().center());
        // The dialog must be gone and the sheet on top again before the next click is aimed at the
        // grid.
        ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_page_manager")));
        TestEnv::pump(50);
    }
    EXPECT_EQ(editor.deletes, QList<int>{2});

    editor.document = openedPdf(1);
    // The new version together with the rebuild makes the open sheet take up the one-page
    // document.
    editor.version = 1;
    sheet->rebuild();
    click(sheet->grid(), sheet->grid()->badgeRect(1).center());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.shown.isEmpty(); }));
    EXPECT_EQ(toasts.texts().last(), QStringLiteral("You can't delete the last page."));
    // The sheet is still the top route, so the refusal came as a toast and no question was opened.
    EXPECT_EQ(current()->name(), QStringLiteral("pdf_page_manager"));
    EXPECT_EQ(editor.deletes, QList<int>{2});
}

TEST_F(PageManagerSheetTest, WhileTheEditorIsBusyOrTheFileIsLockedNothingChangesThePages)
{
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "busy");
        Editor editor;
        editor.document = openedPdf(4);
        // Exactly one of the two flags is set in each round, so each has to block the changes by
        // itself.
        editor.busy = !locked;
        editor.locked = locked;
        PdfPageManagerSheet *sheet = open(editor);
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(sheet->addBeforeChip()->isEnabled());
        EXPECT_FALSE(sheet->addAfterChip()->isEnabled());
        EXPECT_EQ(sheet->lockedNotice()->isVisible(), locked);
        if (locked) {
            EXPECT_EQ(sheet->lockedNotice()->text(),
                      QStringLiteral("This PDF is protected: its pages can't be added, moved or deleted."));
        }
        click(sheet->addBeforeChip(), sheet->addBeforeChip()->rect().center());
        // A locked file has no badges: that corner is the tile's own.
        if (!locked)
            click(sheet->grid(), sheet->grid()->badgeRect(2).center());
        // The drag must neither reorder the pages nor be taken for a tap, which would go to a page
        // and close the sheet.
        drag(sheet->grid(), 1, 3);
        TestEnv::pump(100);
        EXPECT_EQ(current()->name(), QStringLiteral("pdf_page_manager"));
        EXPECT_TRUE(editor.inserts.isEmpty());
        EXPECT_TRUE(editor.deletes.isEmpty());
        EXPECT_TRUE(editor.reorders.isEmpty());
        EXPECT_TRUE(editor.goTos.empty());
        current()->close();
        // The editor of this round dies with the loop body, and the sheet's callbacks point into
        // it, so the sheet has to be closed before the round ends.
        ASSERT_TRUE(RunTask::waitFor(closed));
    }
}

TEST_F(PdfEditorScreenTest, TheEditorsPagesButtonOpensTheSheetOverItsOwnPagesAndEachActionChangesThem)
{
    const CloudFile file = driveFile(QStringLiteral("Lecture.pdf"), lecturePdf(4));
    PdfEditorScreen *s = openCloud(file);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(loaded(s));
    PdfEditorScreenState &state = s->state();
    ASSERT_EQ(state.pageCount(), 4);
    // One stroke on page 1 serves as a marker: its page number shows whether annotations follow
    // their page through the changes below.
    state._onStrokeCommitted(1, {AnnotationPoint{0.1, 0.1}, AnnotationPoint{0.5, 0.5}});

    click(s->pagesButton());
    ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_page_manager")));
    auto *sheet = qobject_cast<PdfPageManagerSheet *>(current()->content());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(tilesReady(sheet));
    EXPECT_EQ(sheet->grid()->pageCount(), 4);

    // Page 1, being read, is dropped on page 4's place: its note and the view go with it.
    dragTile(sheet->grid(), 1, 4);
    // The document version rises by one for each finished change, so waiting for 1, 2 and 3 keeps
    // the steps apart. The long limit leaves time for the PDF to be rewritten.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return state.docVersion() == 1; }, 15000));
    // The pages now stand in the order 2, 3, 4, 1, so the page being read and its stroke are both
    // number 4.
    EXPECT_EQ(state.currentPage(), 4);
    ASSERT_EQ(state.annotations().size(), 1);
    EXPECT_EQ(state.annotations().first().pageNumber(), 4);
    EXPECT_TRUE(state.contentChanged());
    ASSERT_TRUE(tilesReady(sheet));
    EXPECT_TRUE(sheet->grid()->hasThumbnail(1)) << "the new document's tiles are drawn afresh";

    // A blank page after the one shown, then page 2 deleted after the question.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->addAfterChip()->isEnabled(); }));
    // Page 4 is the one shown, so the blank page becomes number 5 and the stroke's page keeps its
    // number.
    click(sheet->addAfterChip());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return state.docVersion() == 2; }, 15000));
    EXPECT_EQ(state.pageCount(), 5);
    // The grid can lag behind the state. The badge's position is read once the grid knows all five
    // pages.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->grid()->pageCount() == 5; }));
    QTest::mouseClick(sheet->grid(), Qt::LeftButton, {}, sheet->grid()->badgeRect(2).center());
    ASSERT_TRUE(waitForRoute(DeleteConfirmDialog::kRouteName));
    auto *dialog = qobject_cast<DeleteConfirmDialog *>(current()->content());
    ASSERT_NE(dialog, nullptr);
    click(dialog->deleteButton());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return state.docVersion() == 3; }, 15000));
    EXPECT_EQ(state.pageCount(), 4);
    // With page 2 gone the pages behind it move up by one, and the stroke goes from page 4 to 3.
    EXPECT_EQ(state.annotations().first().pageNumber(), 3);
    ASSERT_TRUE(waitForRoute(QStringLiteral("pdf_page_manager")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return sheet->grid()->pageCount() == 4; }));

    // A tap on a tile shows that page in the editor and closes the sheet.
    QTest::mouseClick(sheet->grid(), Qt::LeftButton, {}, sheet->grid()->tileRect(2).center());
    // The editor's own route is on top again, which shows that the tap closed the sheet.
    ASSERT_TRUE(waitForRoute(QString::fromLatin1(PdfEditorScreen::kRouteName)));
    EXPECT_EQ(state.currentPage(), 2);
}
