/*
 * Exercises the editing side of a PDF editor's screen state: notes, strokes, undo, selection,
 * spreads, keys, page operations and the tutor's page extract. Tests that need a document get one
 * from editable(), drive the state through the handlers that taps and keys would reach, and
 * compare the outcome as "id@page" strings and page widths. Text in an open note is never pushed
 * into the state; the state pulls it from the fixture's `typed` through a reader callback, so a
 * test sets `typed` before the step that commits. Page operations are coroutines, run to the end
 * with runTask or left in flight with startTask. Their engine functions can be swapped to fail,
 * wait or count calls.
 */
#include "features/pdf_editor/pdf_editor_state_fixture.h"

#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"

#include <QTimer>

#include <QCoroTimer>

using namespace EditorStateKit;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so `typed` and `toasts` start empty in
// each test, but they carry over between the cases of a loop inside one test.
class EditingTest : public EditorStateTest
{
protected:
    // An editable cloud PDF of `pages` pages with `list`, opened from the cache.
    std::unique_ptr<PdfEditorScreenState> editable(int pages, const QList<PdfAnnotation> &list = {},
                                                   PdfEditorScreenState::Engine engine = PdfEditorScreenState::Engine::standard())
    {
        // The same page count goes to addPdf and to the cached bytes, so annotation page numbers
        // and the opened document agree.
        const CloudFile file = addPdf(QStringLiteral("Lecture.pdf"), pages, list);
        cache(file, pdfOf(pages));
        PdfEditorArgs args;
        args.cloudFile = file;
        auto state = opened(std::move(args), std::move(engine));
        EXPECT_TRUE(state->canEdit());
        // The reader captures the fixture and returns `typed` as it stands at the moment of the
        // call. Changing `typed` while a note is open therefore changes what the state sees, as
        // further typing would. The fixture must outlive the state.
        state->setEditTextReader([this] { return typed; });
        return state;
    }
    // Records toasts from `state` in order. The error flag becomes a text prefix, so one string
    // comparison checks both the wording and the severity.
    void toastsOf(PdfEditorScreenState &state)
    {
        // With the state as context object, the connection ends when the state is destroyed, so
        // several states in one test can feed the same list in turn.
        QObject::connect(&state, &PdfEditorScreenState::toast, &state, [this](const QString &text, bool error) {
            toasts << (error ? QStringLiteral("error: ") : QString()) + text;
        });
    }

    QString typed;
    QStringList toasts;
};

// One note for each page, with identifiers that tell the original page: for 3 pages, p1 on 1, p2
// on 2 and p3 on 3. After a page operation, "p3@1" then reads as "old page 3 is now page 1".
QList<PdfAnnotation> onePerPage(int pages)
{
    QList<PdfAnnotation> list;
    for (int p = 1; p <= pages; ++p)
        list << note(QStringLiteral("p%1").arg(p).toLatin1().constData(), p);
    return list;
}

// Page widths serve as fingerprints of the pages: the fixture's pages are 300, 310, 320 and so on,
// so the list of widths shows which page ended up where.
QList<int> widthsOf(const QByteArray &pdf)
{
    return PdfFixtures::read(pdf).widths;
}

// A reorder that waits, once asked, until the gate's name changes.
QCoro::Task<QByteArray> reorderWhenOpened(QObject *gate, QByteArray bytes, QList<qint64> order)
{
    // Set before the first suspension, so a test can tell that the engine has really been called
    // before it opens the gate. Until then the property is unset and reads as false.
    gate->setProperty("asked", true);
    // Polled: a private signal such as objectNameChanged cannot be awaited soundly with QCoro.
    while (gate->objectName() != QLatin1String("open"))
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    // `bytes` and `order` are taken by value and so live in the coroutine frame, where they
    // survive the wait above. References to a caller's temporaries would dangle by now.
    QByteArray out = co_await PdfPageOpsService::reorderPages(std::move(bytes), std::move(order));
    co_return out;
}

} // namespace

TEST_F(EditingTest, ATextNoteIsAddedOnlyWithTextAndKeepsItsSpaces)
{
    auto state = editable(2, {note("old", 1)});
    state->_setTool(EditorTool::text);

    // With the text tool, a tap on a page opens an empty editor there. Positions are fractions of
    // the page, and the empty identifier below marks a note not yet in the list.
    state->_onPageTap(1, QPointF(0.3, 0.4));
    ASSERT_TRUE(state->noteOpen());
    EXPECT_TRUE(state->editSession()->annotationUgid.isEmpty());
    EXPECT_DOUBLE_EQ(state->editSession()->x, 0.3);
    typed = QStringLiteral("   ");
    // A tap while a note is open only finishes that note; it does not open another at the new
    // position, which is why noteOpen() is false afterwards.
    state->_onPageTap(1, QPointF(0.6, 0.6));
    EXPECT_FALSE(state->noteOpen());
    EXPECT_EQ(placed(state->annotations()), QStringList{"old@1"}) << "nothing but spaces adds nothing";
    EXPECT_FALSE(state->dirty());
    EXPECT_FALSE(state->canUndo());

    state->_onPageTap(2, QPointF(0.3, 0.4));
    typed = QStringLiteral("  Mitosis  ");
    // The position of this tap must not leak into the note: it is stored at 0.3, 0.4, where the
    // editor was opened, not at 0.9, 0.9. Its spaces are kept too, since blankness is tested
    // without trimming what is saved.
    state->_onPageTap(2, QPointF(0.9, 0.9));
    ASSERT_EQ(state->annotations().size(), 2);
    const PdfAnnotation added = state->annotations().last();
    EXPECT_EQ(added.text(), QStringLiteral("  Mitosis  "));
    EXPECT_EQ(added.pageNumber(), 2);
    EXPECT_DOUBLE_EQ(added.x(), 0.3);
    EXPECT_DOUBLE_EQ(added.y(), 0.4);
    EXPECT_TRUE(state->dirty());
    EXPECT_TRUE(state->canUndo());

    // An existing note changed to spaces keeps its text; changed to words takes them.
    state->_onTextTap(QStringLiteral("old"));
    ASSERT_TRUE(state->noteOpen());
    EXPECT_EQ(state->editSession()->startText, QStringLiteral("old"));
    // _commitEdit gets the text as an argument, so `typed` plays no part in these two edits.
    state->_commitEdit(QStringLiteral("  "));
    EXPECT_EQ(state->annotations().first().text(), QStringLiteral("old"));
    state->_onTextTap(QStringLiteral("old"));
    state->_commitEdit(QStringLiteral("renamed"));
    EXPECT_EQ(state->annotations().first().text(), QStringLiteral("renamed"));
    // Renaming edits the record in place: the position given by the note() helper and the
    // identifier both survive.
    EXPECT_DOUBLE_EQ(state->annotations().first().x(), 0.1);
    EXPECT_EQ(state->annotations().first().annotationUgid(), QStringLiteral("old"));
}

// Each way of leaving a page must first commit the open note. Otherwise its text would be lost, or
// would land on the wrong page once the numbers shift.
TEST_F(EditingTest, ATypedNoteIsKeptBeforeLeavingPagingOrChangingPages)
{
    struct Case {
        // `leave` is the step under test; `after` is the expected list, in which the committed
        // note comes last because new annotations are appended.
        const char *name;
        std::function<void(PdfEditorScreenState &)> leave;
        QStringList after;
    };
    const Case cases[] = {
        {"closing asks first and keeps the note",
         [](PdfEditorScreenState &s) { EXPECT_TRUE(s.closeNeedsConfirm()); }, {"p1@1", "p2@2", "p3@3", "typed@2"}},
        {"paging", [](PdfEditorScreenState &s) { s._goToPage(3); }, {"p1@1", "p2@2", "p3@3", "typed@2"}},
        {"opening the page manager",
         [](PdfEditorScreenState &s) { EXPECT_TRUE(s.prepareForPageManager()); }, {"p1@1", "p2@2", "p3@3", "typed@2"}},
        {"toggling the spread", [](PdfEditorScreenState &s) { s._toggleSpread(); }, {"p1@1", "p2@2", "p3@3", "typed@2"}},
        // The note lands on its page, then moves with it.
        {"deleting a page", [](PdfEditorScreenState &s) { runTask(s._deletePageAt(1)); }, {"p2@1", "p3@2", "typed@1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = editable(3, onePerPage(3));
        // The note is opened on page 2 of 3, so there is a page on either side. Deleting page 1
        // then shows the renumbering: the note is committed to page 2 and ends on page 1.
        state->_goToPage(2);
        state->_setTool(EditorTool::text);
        state->_onPageTap(2, QPointF(0.5, 0.5));
        typed = QStringLiteral("  ");
        EXPECT_FALSE(state->hasUnsavedChanges()) << "a blank note is no change";
        typed = QStringLiteral("typed");
        EXPECT_TRUE(state->hasUnsavedChanges()) << "a typed note counts before it is committed";
        // dirty() covers committed edits only, while hasUnsavedChanges() also asks the reader
        // about the open note. The two differ exactly while text is typed but not committed.
        EXPECT_FALSE(state->dirty());
        c.leave(*state);
        EXPECT_FALSE(state->noteOpen());
        // The renaming below relies on a fresh identifier not starting with "p"; one that did
        // would be taken for a fixture note. For "x7@2" the part after "@" is "2", giving
        // "typed@2".
        QStringList ids = placed(state->annotations());
        // The typed note has a fresh identifier; name it for the comparison.
        for (QString &id : ids)
            if (!id.startsWith(u'p'))
                id = QStringLiteral("typed@") + id.section(u'@', 1);
        EXPECT_EQ(ids, c.after);
        EXPECT_TRUE(state->dirty());
    }
}

// Every stroke first saves the list as it was, so 51 strokes save lists of 0, 1, up to 50 strokes.
// The limit of 50 drops the list of 0, and 50 undos lead back to the list of 1.
TEST_F(EditingTest, TheFiftyFirstSnapshotPushesOutTheOldest)
{
    auto state = editable(1);
    // The strokes are vertical lines set 0.01 apart, from x = 0 to x = 0.5, so all of them lie
    // within the page.
    for (int i = 0; i < 51; ++i)
        state->_onStrokeCommitted(1, {{0.01 * i, 0.1}, {0.01 * i, 0.2}});
    EXPECT_EQ(state->annotations().size(), 51);
    EXPECT_EQ(state->undoStack().size(), 50);
    const QString firstStroke = state->annotations().first().annotationUgid();
    for (int i = 0; i < 50; ++i)
        state->_undo();
    EXPECT_FALSE(state->canUndo());
    // The empty list before the first stroke was pushed out; the first stroke stays.
    ASSERT_EQ(state->annotations().size(), 1);
    EXPECT_EQ(state->annotations().first().annotationUgid(), firstStroke);
    EXPECT_TRUE(state->dirty());
    // Undo on an empty stack does nothing; the remaining stroke is kept.
    state->_undo();
    EXPECT_EQ(state->annotations().size(), 1);
}

TEST_F(EditingTest, UndoRestoresTheListBeforeADragOrDeletionAndClosesTheEditorUncommitted)
{
    auto state = editable(2, {note("a", 1), note("b", 1)});
    state->_pushUndo(); // the note layer's drag start
    // Drag updates move the note but save no snapshot. The single _pushUndo() above covers the
    // whole drag, so a caller that left it out could not undo the move.
    state->_onTextDragUpdate(QStringLiteral("a"), 0.4, 0.5);
    state->_onTextDragUpdate(QStringLiteral("a"), 0.6, 0.7);
    EXPECT_DOUBLE_EQ(state->annotations().first().x(), 0.6);
    state->_deleteAnnotation(QStringLiteral("b"));
    EXPECT_EQ(placed(state->annotations()), QStringList{"a@1"});
    state->_deleteAnnotation(QStringLiteral("nobody")); // ignored
    // One snapshot from the drag and one from deleting "b". The unknown identifier must not add a
    // third, or an undo would appear to do nothing.
    EXPECT_EQ(state->undoStack().size(), 2);

    state->_setTool(EditorTool::text);
    state->_onPageTap(2, QPointF(0.2, 0.2));
    typed = QStringLiteral("never committed");
    // Undo discards the open note instead of committing it. A commit here would save a snapshot of
    // its own, and this undo would take back the note rather than the deletion of "b".
    state->_undo();
    EXPECT_FALSE(state->noteOpen());
    EXPECT_EQ(placed(state->annotations()), (QStringList{"a@1", "b@1"}));
    state->_undo();
    EXPECT_DOUBLE_EQ(state->annotations().first().x(), 0.1) << "a whole drag is one step";
}

// Newer annotations stand later in the list and lie on top, so the hit test has to prefer the last
// match.
TEST_F(EditingTest, ATapOnOverlappingDrawingsSelectsTheNewer)
{
    auto state = editable(1);
    // A horizontal and a vertical line that cross at 0.5, 0.5. The tap at 0.2, 0.5 touches only
    // the horizontal one, and the tap at 0.05, 0.05 touches neither and clears the selection.
    state->_onStrokeCommitted(1, {{0.1, 0.5}, {0.9, 0.5}});
    state->_onStrokeCommitted(1, {{0.5, 0.1}, {0.5, 0.9}});
    const QString older = state->annotations().at(0).annotationUgid();
    const QString newer = state->annotations().at(1).annotationUgid();
    state->_setTool(EditorTool::select);
    state->_onPageTap(1, QPointF(0.5, 0.5));
    EXPECT_EQ(state->selectedUgid(), newer);
    EXPECT_TRUE(state->showsDeleteButton());
    state->_onPageTap(1, QPointF(0.2, 0.5));
    EXPECT_EQ(state->selectedUgid(), older);
    state->_onPageTap(1, QPointF(0.05, 0.05));
    EXPECT_EQ(state->selectedUgid(), std::nullopt);

    state->_onPageTap(1, QPointF(0.5, 0.5));
    // Deleting the selected drawing must also clear the selection, or the state would keep
    // pointing at an identifier that is no longer in the list.
    state->_deleteAnnotation(*state->selectedUgid());
    EXPECT_EQ(state->selectedUgid(), std::nullopt);
    ASSERT_EQ(state->annotations().size(), 1);
    EXPECT_EQ(state->annotations().first().annotationUgid(), older);
}

// Bad drawing data must neither throw out of the tap handler nor block what lies beneath it.
TEST_F(EditingTest, ADrawingWhoseDataCannotBeReadIsPassedOverByASelectTap)
{
    const PdfAnnotation line =
        PdfAnnotation::drawing(QStringLiteral("#FF0000"), 1, {{0.1, 0.5}, {0.9, 0.5}}, PdfAnnotation::kDefaultStrokeWidth);
    // A valid vertical line through x = 0.5. In the third case the points are therefore readable
    // and only the stroke width is wrong, which must be enough to pass the record over.
    const QJsonArray across{QJsonObject{{"x", 0.5}, {"y", 0.1}}, QJsonObject{{"x", 0.5}, {"y", 0.9}}};
    const struct {
        const char *what;
        QJsonObject data;
    } broken[] = {
        {"points that are not a list", {{"points", "0.5,0.1 0.5,0.9"}}},
        {"a point that is not an object", {{"points", QJsonArray{0.5, 0.1}}}},
        {"a stroke width that is text", {{"points", across}, {"strokeWidth", "wide"}}},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.what);
        // The unreadable record lies on top, where a tap meets it first.
        const PdfAnnotation unreadable(QStringLiteral("unreadable"), 1, PdfAnnotation::kDrawing, QStringLiteral("#000000"), c.data);
        auto state = editable(1, {line, unreadable});
        ASSERT_EQ(state->annotations().size(), 2) << "kept, as the painter keeps it";
        state->_setTool(EditorTool::select);
        EXPECT_NO_THROW(state->_onPageTap(1, QPointF(0.5, 0.5)));
        EXPECT_EQ(state->selectedUgid(), line.annotationUgid());
        // This point is on the vertical line but well away from the readable horizontal one at y =
        // 0.5. A selection here could only be the unreadable record.
        EXPECT_NO_THROW(state->_onPageTap(1, QPointF(0.5, 0.2)));
        EXPECT_EQ(state->selectedUgid(), std::nullopt);
    }
}

// A spread steps by two and shows a second page only if that page exists. From 1 of 5 the step
// leads to 3 with 4 beside it; from 4 it would lead to 6, is held at 5, and nothing stands beside
// it.
TEST_F(EditingTest, SpreadsStepTwoPagesOnlyOnAWindowAtLeast600OnItsShortestSide)
{
    struct Case {
        const char *name;
        QSizeF window;
        bool spread;
        int from;
        bool forward;
        int to;
        std::optional<int> second;
    };
    const Case cases[] = {
        {"page 1 of 5 in a spread", {1180, 820}, true, 1, true, 3, 4},
        {"page 4 of 5 stops at the last", {1180, 820}, true, 4, true, 5, std::nullopt},
        {"back from 3", {1180, 820}, true, 3, false, 1, 2},
        {"a phone ignores the spread", {390, 844}, true, 1, true, 2, std::nullopt},
        {"no spread", {1180, 820}, false, 1, true, 2, std::nullopt},
        {"before the first page", {1180, 820}, false, 1, false, 1, std::nullopt},
    };
    auto state = editable(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state->setWindowSize(c.window);
        // One state serves all cases, so the spread setting of the previous case is still in
        // force; an unconditional toggle would flip it wrongly.
        if (state->spread() != c.spread)
            state->_toggleSpread();
        state->_goToPage(c.from);
        c.forward ? state->nextPage() : state->previousPage();
        EXPECT_EQ(state->currentPage(), c.to);
        EXPECT_EQ(state->secondPage(), c.second);
        // The button depends on the window alone, not on whether a spread is on: 1180 by 820 has
        // it, 390 by 844 does not, because its width is below 600.
        EXPECT_EQ(state->showsSpreadButton(), c.window.height() >= 600 && c.window.width() >= 600);
    }
}

// The key mapping is a static function of its arguments, so no document is needed. Zoom keys need
// Ctrl or Command and a page area, but work during text editing. Arrows are the reverse: they work
// without a page area, but not while a note or a text field has the keys.
TEST(PdfEditorKeyTable, ZoomKeysWinAndArrowsPageOnlyOutsideTextEditing)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers meta = Qt::MetaModifier;
    // Qt adds KeypadModifier for keypad keys, so the modifiers have to be tested for Ctrl as a
    // flag; comparing for equality with Ctrl would miss keypad plus.
    const Qt::KeyboardModifiers pad = Qt::ControlModifier | Qt::KeypadModifier;
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        bool pressed;
        bool noteOpen;
        bool textField;
        bool pageArea;
        PdfKeyAction action;
    };
    const Case cases[] = {
        {"Ctrl+=", Qt::Key_Equal, ctrl, true, false, false, true, PdfKeyAction::zoomIn},
        {"Command-+", Qt::Key_Plus, meta, true, false, false, true, PdfKeyAction::zoomIn},
        {"keypad plus", Qt::Key_Plus, pad, true, false, false, true, PdfKeyAction::zoomIn},
        {"Ctrl+- while a note is open", Qt::Key_Minus, ctrl, true, true, false, true, PdfKeyAction::zoomOut},
        {"Ctrl+0 in a text field", Qt::Key_0, ctrl, true, false, true, true, PdfKeyAction::resetZoom},
        {"= without a modifier", Qt::Key_Equal, none, true, false, false, true, PdfKeyAction::none},
        {"Ctrl+= without a page area", Qt::Key_Equal, ctrl, true, false, false, false, PdfKeyAction::none},
        {"left", Qt::Key_Left, none, true, false, false, true, PdfKeyAction::previousPage},
        {"right", Qt::Key_Right, none, true, false, false, true, PdfKeyAction::nextPage},
        {"right without a page area", Qt::Key_Right, none, true, false, false, false, PdfKeyAction::nextPage},
        {"left while a note is open", Qt::Key_Left, none, true, true, false, true, PdfKeyAction::none},
        {"right in the tutor's input", Qt::Key_Right, none, true, false, true, true, PdfKeyAction::none},
        {"a released key", Qt::Key_Right, none, false, false, false, true, PdfKeyAction::none},
        {"a released zoom key", Qt::Key_Equal, ctrl, false, false, false, true, PdfKeyAction::none},
        {"anything else", Qt::Key_A, ctrl, true, false, false, true, PdfKeyAction::none},
    };
    // The case name goes into the failure message, since a single expectation serves the whole
    // table.
    for (const Case &c : cases)
        EXPECT_EQ(PdfEditorKeys::actionFor(c.key, c.mods, c.pressed, c.noteOpen, c.textField, c.pageArea), c.action)
            << c.name;
}

TEST_F(EditingTest, ArrowKeysPageUnlessANoteIsOpen)
{
    auto state = editable(3);
    EXPECT_EQ(state->_onKeyEvent(Qt::Key_Right, Qt::NoModifier, true, false, true), PdfKeyAction::nextPage);
    EXPECT_EQ(state->currentPage(), 2);
    state->_setTool(EditorTool::text);
    state->_onPageTap(2, QPointF(0.5, 0.5));
    // The same arguments as the first key press now give another result. The open note is not
    // passed in; the state adds it from its own session.
    EXPECT_EQ(state->_onKeyEvent(Qt::Key_Right, Qt::NoModifier, true, false, true), PdfKeyAction::none);
    EXPECT_EQ(state->currentPage(), 2);
    // Zooming does not end the note, unlike paging through _goToPage.
    EXPECT_EQ(state->_onKeyEvent(Qt::Key_Equal, Qt::ControlModifier, true, false, true), PdfKeyAction::zoomIn);
    EXPECT_TRUE(state->noteOpen());
}

// A page operation replaces the document, moves each annotation with its page and keeps showing
// the page the user was on where it still exists. The order list names old pages by new position:
// [3, 1, 2] puts old page 3 first, so p3 goes to 1, p1 to 2 and p2 to 3.
TEST_F(EditingTest, PageOperationsRenumberTheAnnotationsAndThePageShown)
{
    struct Case {
        const char *name;
        int pages;
        int viewing;
        std::function<QCoro::Task<>(PdfEditorScreenState &)> run;
        QStringList after;
        int shownAfter;
        QList<int> widthsAfter;
    };
    // The page shown follows the same mapping. Viewing 4 when 2 is deleted gives 3; deleting page
    // 5 while on it falls back to 4. Inserting at 0 while on page 1 is the exception: the view
    // stays at 1, which is now the blank page, with the width of 300 that old page 1 has.
    const Case cases[] = {
        {"reorder [3, 1, 2] while on page 3", 3, 3,
         [](PdfEditorScreenState &s) { return s._reorderPagesTo({3, 1, 2}); }, {"p1@2", "p2@3", "p3@1"}, 1,
         {320, 300, 310}},
        {"delete 2 of 5 while on page 4", 5, 4, [](PdfEditorScreenState &s) { return s._deletePageAt(2); },
         {"p1@1", "p3@2", "p4@3", "p5@4"}, 3, {300, 320, 330, 340}},
        {"delete the last page while on it", 5, 5, [](PdfEditorScreenState &s) { return s._deletePageAt(5); },
         {"p1@1", "p2@2", "p3@3", "p4@4"}, 4, {300, 310, 320, 330}},
        {"insert at 0 while on page 1", 3, 1, [](PdfEditorScreenState &s) { return s._insertBlankAt(0); },
         {"p1@2", "p2@3", "p3@4"}, 1, {300, 300, 310, 320}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto state = editable(c.pages, onePerPage(c.pages));
        state->_goToPage(c.viewing);
        // Gives the operation a snapshot to clear. Saved lists hold the old page numbers, so an
        // undo across the operation would put notes on the wrong pages.
        state->_pushUndo();
        const auto sourceBefore = state->pageSource();
        QSignalSpy versions(state.get(), &PdfEditorScreenState::docVersionChanged);
        runTask(c.run(*state));
        EXPECT_EQ(placed(state->annotations()), c.after);
        EXPECT_EQ(state->currentPage(), c.shownAfter);
        EXPECT_EQ(state->pageCount(), c.widthsAfter.size());
        EXPECT_EQ(widthsOf(*state->pdfBytes()), c.widthsAfter);
        EXPECT_NE(state->pageSource(), sourceBefore);
        EXPECT_FALSE(state->canUndo());
        EXPECT_TRUE(state->dirty());
        EXPECT_TRUE(state->contentChanged());
        EXPECT_FALSE(state->pageOpBusy());
        // The version starts at 0 and must rise once for each operation, with one signal; whatever
        // depends on the content can use it to tell old from new.
        EXPECT_EQ(state->docVersion(), 1);
        EXPECT_EQ(versions.count(), 1);
    }
}

// An operation is all or nothing: the new bytes must be produced, open as a document and have the
// right page count before any state changes. Each case breaks one of these conditions, or the
// permission checked beforehand, and expects one error toast and nothing else changed.
TEST_F(EditingTest, AFailedOrLockedPageOperationChangesNothing)
{
    struct Case {
        const char *name;
        std::function<void(PdfEditorScreenState::Engine &)> breakIt;
        QString toast;
        // Cases that leave `run` out use this reorder; the deletion and insertion cases bring
        // their own.
        std::function<QCoro::Task<>(PdfEditorScreenState &)> run = [](PdfEditorScreenState &s) {
            return s._reorderPagesTo({3, 1, 2});
        };
    };
    const Case cases[] = {
        {"the engine fails",
         [](PdfEditorScreenState::Engine &e) {
             e.pageOps.reorder = [](QByteArray, QList<qint64>) -> QCoro::Task<QByteArray> {
                 throw std::runtime_error("engine down");
                 // Never reached, but it makes the lambda a coroutine. The exception is then
                 // stored in the task and thrown where the task is awaited, instead of escaping
                 // from the call itself.
                 co_return QByteArray();
             };
         },
         CurrentTexts::of().pdfEditorPageOpFailed()},
        {"the new bytes do not open",
         [](PdfEditorScreenState::Engine &e) {
             e.pageOps.reorder = [](QByteArray, QList<qint64>) -> QCoro::Task<QByteArray> { co_return QByteArray("junk"); };
         },
         CurrentTexts::of().pdfEditorPageOpFailed()},
        {"the file forbids page assembly",
         [](PdfEditorScreenState::Engine &e) {
             e.pageOps.allowsAssembly = [](QByteArray) -> QCoro::Task<bool> { co_return false; };
         },
         CurrentTexts::of().pdfEditorPagesLocked()},
        // A result is taken only with the page count its operation must give.
        {"a reorder that loses a page",
         [](PdfEditorScreenState::Engine &e) {
             // Two pages where a reorder of three must give three. These bytes open without error,
             // so only the count reveals the loss.
             e.pageOps.reorder = [](QByteArray, QList<qint64>) -> QCoro::Task<QByteArray> { co_return pdfOf(2); };
         },
         CurrentTexts::of().pdfEditorPageOpFailed()},
        {"a deletion that leaves every page",
         [](PdfEditorScreenState::Engine &e) {
             // Returns the input as it came: three pages where a deletion must leave two.
             e.pageOps.deletePage = [](QByteArray bytes, int) -> QCoro::Task<QByteArray> { co_return bytes; };
         },
         CurrentTexts::of().pdfEditorPageOpFailed(), [](PdfEditorScreenState &s) { return s._deletePageAt(1); }},
        {"an insertion that adds no page",
         [](PdfEditorScreenState::Engine &e) {
             // Also returns the input: three pages where an insertion must give four.
             e.pageOps.insertBlank = [](QByteArray bytes, int, int, double, double) -> QCoro::Task<QByteArray> {
                 co_return bytes;
             };
         },
         CurrentTexts::of().pdfEditorPageOpFailed(), [](PdfEditorScreenState &s) { return s._insertBlankAt(0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PdfEditorScreenState::Engine engine = PdfEditorScreenState::Engine::standard();
        c.breakIt(engine);
        auto state = editable(3, onePerPage(3), engine);
        state->_goToPage(3);
        // Here the snapshot must survive, since a failed operation leaves the page numbers it
        // refers to valid.
        state->_pushUndo();
        // The list belongs to the fixture and still holds the toast of the previous case.
        toasts.clear();
        toastsOf(*state);
        const auto document = state->document();
        const QByteArray bytes = *state->pdfBytes();
        runTask(c.run(*state));
        EXPECT_EQ(toasts, QStringList{QStringLiteral("error: ") + c.toast});
        EXPECT_EQ(state->document(), document);
        EXPECT_EQ(*state->pdfBytes(), bytes);
        EXPECT_EQ(placed(state->annotations()), (QStringList{"p1@1", "p2@2", "p3@3"}));
        EXPECT_EQ(state->currentPage(), 3);
        EXPECT_TRUE(state->canUndo());
        EXPECT_FALSE(state->dirty());
        EXPECT_FALSE(state->contentChanged());
        EXPECT_FALSE(state->pageOpBusy());
        EXPECT_EQ(state->docVersion(), 0);
        // A refusal for the file's own permissions is remembered, so the page manager can say so.
        EXPECT_EQ(state->pagesLocked(), c.toast == CurrentTexts::of().pdfEditorPagesLocked());
    }
}

TEST_F(EditingTest, TheFilesPagePermissionIsReadOnceForThePageManager)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "assembly allowed" : "assembly forbidden");
        int reads = 0;
        PdfEditorScreenState::Engine engine = PdfEditorScreenState::Engine::standard();
        // The body never suspends, so the captured reference is used only while the call itself is
        // running. `reads` is declared before the state and outlives it.
        engine.pageOps.allowsAssembly = [&reads, allowed](QByteArray) -> QCoro::Task<bool> {
            ++reads;
            co_return allowed;
        };
        auto state = editable(3, onePerPage(3), engine);
        QSignalSpy told(state.get(), &PdfEditorScreenState::pagesLockedChanged);
        EXPECT_FALSE(state->pagesLocked());
        runTask(state->checkPagesLocked());
        runTask(state->checkPagesLocked());
        EXPECT_EQ(state->pagesLocked(), !allowed);
        EXPECT_EQ(reads, 1);
        // The signal comes once even when assembly is allowed and the value stays false: it tells
        // that the answer is known, not only that it changed. The second check must neither read
        // nor signal again.
        EXPECT_EQ(told.count(), 1);
    }
}

TEST_F(EditingTest, TheOnlyPageIsNeverDeletedAndOneOperationRunsAtATime)
{
    auto single = editable(1, onePerPage(1));
    toastsOf(*single);
    QSignalSpy changes(single.get(), &PdfEditorScreenState::changed);
    // Refused without a trace: no toast, no change signal and no dirty mark, because a document
    // must keep at least one page.
    runTask(single->_deletePageAt(1));
    EXPECT_EQ(single->pageCount(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(single->dirty());

    // A reorder that takes a while; a delete asked meanwhile is refused by the guard.
    PdfEditorScreenState::Engine slow = PdfEditorScreenState::Engine::standard();
    // The lambda captures nothing, and its parameters and the timer live in the coroutine frame,
    // so they remain valid during the 50 ms wait.
    slow.pageOps.reorder = [](QByteArray bytes, QList<qint64> order) -> QCoro::Task<QByteArray> {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(50);
        co_await wait;
        QByteArray out = co_await PdfPageOpsService::reorderPages(std::move(bytes), std::move(order));
        co_return out;
    };
    auto state = editable(3, onePerPage(3), slow);
    // Starts the reorder without waiting for it. A QCoro task runs at once up to its first
    // suspension, so the busy flag is already set when the call returns.
    auto first = RunTask::startTask(state->_reorderPagesTo({2, 1, 3}));
    EXPECT_TRUE(state->pageOpBusy());
    runTask(state->_deletePageAt(1));
    ASSERT_TRUE(RunTask::waitFor(first));
    EXPECT_EQ(state->pageCount(), 3) << "the delete never ran";
    EXPECT_EQ(placed(state->annotations()), (QStringList{"p1@2", "p2@1", "p3@3"}));
    // Version 1, not 2, confirms that only the reorder was applied; its order [2, 1, 3] swaps p1
    // and p2.
    EXPECT_EQ(state->docVersion(), 1);
}

TEST_F(EditingTest, ANoteTypedAndAPageTurnedWhileAPageOperationRunsAreKept)
{
    // Declared before the state and the task, so it is destroyed after them; the waiting coroutine
    // keeps a plain pointer to it.
    QObject gate;
    PdfEditorScreenState::Engine held = PdfEditorScreenState::Engine::standard();
    // A plain lambda that forwards to a coroutine function. The gate pointer is passed as a
    // parameter and so copied into the coroutine frame; it does not depend on the lambda's capture
    // during the wait.
    held.pageOps.reorder = [gate = &gate](QByteArray bytes, QList<qint64> order) {
        return reorderWhenOpened(gate, std::move(bytes), std::move(order));
    };
    auto state = editable(3, onePerPage(3), held);
    // Old page 3 becomes page 1, page 1 page 2 and page 2 page 3.
    auto running = RunTask::startTask(state->_reorderPagesTo({3, 1, 2}));
    ASSERT_TRUE(state->pageOpBusy());
    // The user acts on old page numbers while the reorder is still held. When it finishes, the
    // state has to commit the open note to old page 2 and then carry both the note and the view to
    // that page's new number, 3.
    state->_goToPage(2);
    state->_setTool(EditorTool::text);
    state->_onPageTap(2, QPointF(0.4, 0.6));
    ASSERT_TRUE(state->noteOpen());
    typed = QStringLiteral("written meanwhile");
    // Opening the gate before the engine was called would let the reorder pass without waiting,
    // and the test would not show an operation in progress.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return gate.property("asked").toBool(); }));
    gate.setObjectName(QStringLiteral("open"));
    ASSERT_TRUE(RunTask::waitFor(running));

    EXPECT_EQ(state->docVersion(), 1);
    EXPECT_EQ(state->currentPage(), 3) << "the page turned to, under its new number";
    EXPECT_FALSE(state->noteOpen());
    QStringList onPageThree;
    for (const PdfAnnotation &a : state->_annotationsOf(3))
        onPageThree << a.text();
    EXPECT_EQ(onPageThree, (QStringList{"p2", "written meanwhile"})) << "the note went with its page";
    EXPECT_TRUE(state->dirty());
}

// The extract is cached for a page and a version of the content. Either one changing must lead to
// a new extraction, and neither changing must not.
TEST_F(EditingTest, TheTutorsPageIsExtractedOncePerPageAndContent)
{
    // Shared, so the engine copy held by the state appends to the same list that the test reads.
    auto calls = std::make_shared<QList<int>>();
    PdfEditorScreenState::Engine counting = PdfEditorScreenState::Engine::standard();
    counting.extract = [calls](QByteArray pdf, int index) -> QCoro::Task<QByteArray> {
        // The engine counts pages from 0 while the state counts from 1, so page 2 is recorded as
        // 1.
        calls->append(index);
        QByteArray page = co_await PdfPageOpsService::extractSinglePage(std::move(pdf), index);
        co_return page;
    };
    auto state = editable(3, {}, counting);
    state->_goToPage(2);
    const std::optional<QString> first = runTask(state->_extractCurrentPageBase64());
    ASSERT_TRUE(first);
    EXPECT_EQ(widthsOf(QByteArray::fromBase64(first->toLatin1())), QList<int>{310});
    EXPECT_EQ(runTask(state->_extractCurrentPageBase64()), first);
    EXPECT_EQ(*calls, QList<int>{1});

    state->_goToPage(3);
    // Puts page 3 into the cache before the reorder; without this the later check could not tell a
    // stale result from a new one.
    runTask(state->_extractCurrentPageBase64());
    EXPECT_EQ(*calls, (QList<int>{1, 2}));

    // New content after a page operation: page 3 again, now the former page 1.
    runTask(state->_reorderPagesTo({2, 3, 1}));
    state->_goToPage(3);
    const std::optional<QString> moved = runTask(state->_extractCurrentPageBase64());
    ASSERT_TRUE(moved);
    EXPECT_EQ(widthsOf(QByteArray::fromBase64(moved->toLatin1())), QList<int>{300});
    // Index 2 appears twice: same page number, other content. A cache keyed by page alone would
    // have returned the former page 3, 320 wide, instead of the one 300 wide.
    EXPECT_EQ(*calls, (QList<int>{1, 2, 2}));
}

TEST_F(EditingTest, TheTutorPaneStartsOpenOnAWideWindowAndThePillShowsOtherwise)
{
    auto state = editable(2);
    EXPECT_EQ(state->tutorOpen(), true);
    EXPECT_TRUE(state->showsTutorPane());
    EXPECT_FALSE(state->showsTutorPill());
    // Narrowing hides the pane but does not record it as closed by the user, which is why widening
    // brings it back below with no call to open it.
    state->setWindowSize(QSizeF(390, 844));
    EXPECT_FALSE(state->showsTutorPane());
    EXPECT_TRUE(state->showsTutorPill());
    EXPECT_FALSE(state->_openTutor()) << "a narrow window opens the sheet";
    state->setWindowSize(QSizeF(1000, 800));
    EXPECT_TRUE(state->showsTutorPane()) << "widening shows the pane again";
    // An explicit close does last: on the same wide window the pill now stands in for the pane
    // until _openTutor() is called, which returns true when the pane is what it opened.
    state->setTutorOpen(false);
    EXPECT_TRUE(state->showsTutorPill());
    EXPECT_TRUE(state->_openTutor());
    EXPECT_TRUE(state->showsTutorPane());

    // A narrow first layout starts with the pane closed.
    const CloudFile file = addPdf(QStringLiteral("Narrow.pdf"), 1);
    // Built directly instead of through editable(), so the narrow size is the first one this test
    // gives it and decides how the pane starts.
    PdfEditorScreenState narrow(PdfEditorArgs{file, {}, {}, false});
    narrow.setWindowSize(QSizeF(390, 844));
    EXPECT_EQ(narrow.tutorOpen(), false);
}
