/*
 * Tests page operations at two levels. PdfPageRenumbering only maps old page numbers to new ones;
 * PdfPageEdits rewrites the PDF, reopens it and passes the matching renumbering to onRenumbered,
 * so that whatever hangs on a page can move along. Marks take the place of annotations here, and
 * the page widths show which page is where in a rewritten document. The failure tests swap one
 * entry of PdfPageEdits::Operations and check that bytes, document, shown page and version all
 * stay as they were.
 */
#include "features/pdf_editor/engine/pdf_fixtures.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_page_edits.h"
#include "features/pdf_editor/pdf_page_renumbering.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Something that hangs on a page, as an annotation does.
struct Mark {
    // Keeps the page the mark started on while page changes, so a result can be traced back to its
    // old page.
    int id;
    int page;
    // apply reaches the page of this local type through these two members. withPageNumber returns
    // a copy that keeps the id.
    int pageNumber() const { return page; }
    Mark withPageNumber(int p) const { return Mark{id, p}; }
};

// Where each mark (id = its old page) ends up; 0 for gone.
QList<int> pagesOfMarks(const PdfPageRenumbering &r, int pageCount)
{
    QList<Mark> marks;
    for (int p = 1; p <= pageCount; ++p)
        marks << Mark{p, p};
    const QList<Mark> after = r.apply(marks);
    // Marks on a deleted page are dropped by apply and leave their zero behind. Deleting page 2 of
    // 5 gives {1, 0, 2, 3, 4}: pages 3 to 5 each move down by one.
    QList<int> out(pageCount, 0);
    for (const Mark &m : after)
        out[m.id - 1] = m.page;
    return out;
}

QList<int> widths(const PdfRenderer &doc)
{
    // The fixture's pages differ by 10 points, so rounding to whole points still tells them apart.
    QList<int> out;
    for (int i = 0; i < doc.pageCount(); ++i)
        out << qRound(doc.pageSize(i).width());
    return out;
}

QByteArray fixture(int pages, bool locked = false)
{
    PdfFixtures::Options o;
    o.pages = pages;
    // A locked file is encrypted and withholds the right to assemble pages. It can still be opened
    // and rendered, which the lock test relies on.
    o.encrypt = locked;
    o.allowAssemble = !locked;
    return PdfFixtures::make(o);
}

} // namespace

TEST(PdfPageRenumbering, PagesAndTheShownPageFollowEachOperation)
{
    struct Case {
        const char *name;
        // reorder takes old page numbers in their new order. With {3, 1, 2}, old page 3 comes
        // first, so the marks of pages 1, 2 and 3 end up on 2, 3 and 1. A page left out of the
        // list keeps its marks' number.
        PdfPageRenumbering renumbering;
        int pageCount;
        int current;
        QList<int> marksAfter; // new page of the mark on old page i + 1, 0 when deleted
        // Reordering takes the shown page along, or falls back to page 1 if the order leaves it
        // out. Deleting the shown page keeps the number, which now shows the following page,
        // except at the end, where 5 of 5 becomes 4. Insertion leaves the number alone: at 0 on
        // page 2 it stays 2, although the marks of page 2 move to 3.
        int currentAfter;
    };
    const Case cases[] = {
        {"reorder [3,1,2] on page 3", PdfPageRenumbering::reorder({3, 1, 2}), 3, 3, {2, 3, 1}, 1},
        {"drag 2 onto 4", PdfPageRenumbering::reorder({1, 3, 4, 2, 5}), 5, 2, {1, 4, 2, 3, 5}, 4},
        {"reorder missing the shown page", PdfPageRenumbering::reorder({2, 1}), 3, 3, {2, 1, 3}, 1},
        {"delete 2 of 5 on page 4", PdfPageRenumbering::deletion(2, 5), 5, 4, {1, 0, 2, 3, 4}, 3},
        {"delete 4 of 5 on page 2", PdfPageRenumbering::deletion(4, 5), 5, 2, {1, 2, 3, 0, 4}, 2},
        {"delete the shown page 3 of 5", PdfPageRenumbering::deletion(3, 5), 5, 3, {1, 2, 0, 3, 4}, 3},
        {"delete the last page while on it", PdfPageRenumbering::deletion(5, 5), 5, 5, {1, 2, 3, 4, 0}, 4},
        {"insert at 0 on page 2", PdfPageRenumbering::insertion(0), 3, 2, {2, 3, 4}, 2},
        {"insert at the end", PdfPageRenumbering::insertion(3), 3, 3, {1, 2, 3}, 3},
        {"insert after page 1", PdfPageRenumbering::insertion(1), 3, 1, {1, 3, 4}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pagesOfMarks(c.renumbering, c.pageCount), c.marksAfter);
        EXPECT_EQ(c.renumbering.currentPageAfter(c.current), c.currentAfter);
    }
}

TEST(PdfPageEdits, EachOperationRewritesTheDocumentMovesItsMarksAndRaisesTheVersion)
{
    struct Case {
        const char *name;
        int pages;
        int current;
        std::function<QCoro::Task<>(PdfPageEdits &)> run;
        QList<int> widthsAfter;
        int currentAfter;
        QList<int> marksAfter;
    };
    const Case cases[] = {
        {"reorder [3,1,2]", 3, 3, [](PdfPageEdits &e) { return e.reorderPagesTo({3, 1, 2}); }, {320, 300, 310}, 1, {2, 3, 1}},
        {"delete 2 of 5 on 4", 5, 4, [](PdfPageEdits &e) { return e.deletePageAt(2); }, {300, 320, 330, 340}, 3, {1, 0, 2, 3, 4}},
        {"delete the last page", 5, 5, [](PdfPageEdits &e) { return e.deletePageAt(5); }, {300, 310, 320, 330}, 4, {1, 2, 3, 4, 0}},
        // The blank page takes the size of the page shown (page 2 is 310 wide).
        {"insert at 0 on page 2", 3, 2, [](PdfPageEdits &e) { return e.insertBlankAt(0); }, {310, 300, 310, 320}, 2, {2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = fixture(c.pages);
        // The renderer is opened from the same bytes that are handed over, so both describe one
        // document from the start.
        PdfPageEdits edits(bytes, runTask(PdfRenderer::open(bytes)), c.current);
        QList<Mark> marks;
        for (int p = 1; p <= c.pages; ++p)
            marks << Mark{p, p};
        // The marks change only through this callback. If it were not called they would keep their
        // old numbers, and each row expects at least one to move.
        edits.onRenumbered = [&](const PdfPageRenumbering &r) { marks = r.apply(marks); };
        // The spy has to be attached before the run to catch the signal.
        QSignalSpy versions(&edits, &PdfPageEdits::docVersionChanged);
        runTask(c.run(edits));
        EXPECT_EQ(widths(*edits.document()), c.widthsAfter);
        EXPECT_NE(edits.bytes(), bytes);
        EXPECT_EQ(edits.currentPage(), c.currentAfter);
        // One operation raises the version once, from 0 to 1, and sends one signal, although
        // bytes, document and page number may all have changed.
        EXPECT_EQ(edits.docVersion(), 1);
        EXPECT_EQ(versions.count(), 1);
        EXPECT_FALSE(edits.busy());
        // Sized by the old page count: a blank page brings no mark, so an insertion into three
        // pages still gives three entries.
        QList<int> after(c.pages, 0);
        for (const Mark &m : marks)
            after[m.id - 1] = m.page;
        EXPECT_EQ(after, c.marksAfter);
    }
}

TEST(PdfPageEdits, AFailedOrRefusedOperationChangesNothing)
{
    const QByteArray bytes = fixture(3);
    // One renderer serves all the rows, so the pointer comparison below shows that the very same
    // document was kept, not an equal one opened again.
    const std::shared_ptr<PdfRenderer> doc = runTask(PdfRenderer::open(bytes));
    struct Case {
        const char *name;
        std::function<void(PdfPageEdits::Operations &)> breakIt;
        std::function<QCoro::Task<>(PdfPageEdits &)> run;
        // An engine error is signalled to the user interface, while a page number outside the
        // document is ignored without a signal.
        bool reported;
    };
    auto throwing = [](QByteArray, QList<qint64>) -> QCoro::Task<QByteArray> {
        throw std::runtime_error("engine gone");
        // Never reached, but a co_ keyword makes the lambda a coroutine. Without it the exception
        // would leave the call itself instead of arriving through the awaited task.
        co_return QByteArray();
    };
    const Case cases[] = {
        {"the engine fails", [&](PdfPageEdits::Operations &o) { o.reorder = throwing; },
         [](PdfPageEdits &e) { return e.reorderPagesTo({2, 1, 3}); }, true},
        {"the new bytes do not open", [](PdfPageEdits::Operations &o) {
             // Here the rewrite itself succeeds and only opening its result fails. The new bytes
             // must therefore be opened before they replace the old ones.
             o.deletePage = [](QByteArray, int) -> QCoro::Task<QByteArray> { co_return QByteArray("not a pdf"); };
         }, [](PdfPageEdits &e) { return e.deletePageAt(1); }, true},
        {"a page outside the document", [](PdfPageEdits::Operations &) {},
         [](PdfPageEdits &e) { return e.insertBlankAt(9); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PdfPageEdits::Operations ops = PdfPageEdits::Operations::standard();
        c.breakIt(ops);
        PdfPageEdits edits(bytes, doc, 2, ops);
        bool renumbered = false;
        edits.onRenumbered = [&](const PdfPageRenumbering &) { renumbered = true; };
        QSignalSpy failures(&edits, &PdfPageEdits::failedOperation);
        runTask(c.run(edits));
        EXPECT_EQ(edits.bytes(), bytes);
        EXPECT_EQ(edits.document(), doc);
        EXPECT_EQ(edits.currentPage(), 2);
        EXPECT_EQ(edits.docVersion(), 0);
        EXPECT_FALSE(edits.busy());
        EXPECT_FALSE(renumbered);
        // Stops the row on a wrong count, because at(0) below needs an entry.
        ASSERT_EQ(failures.count(), c.reported ? 1 : 0);
        if (c.reported)
            EXPECT_EQ(failures.at(0).at(0).value<PdfPageEdits::Failure>(), PdfPageEdits::Failure::failed);
    }
}

TEST(PdfPageEdits, AFileThatForbidsPageAssemblyIsReportedLockedAndNeverRewritten)
{
    const QByteArray locked = fixture(3, true);
    PdfPageEdits::Operations ops = PdfPageEdits::Operations::standard();
    int rewrites = 0;
    // Counts the calls and passes them on to the standard operation, so a rewrite that slipped
    // through would really happen and also show in the bytes.
    ops.reorder = [&rewrites](QByteArray b, QList<qint64> o) {
        ++rewrites;
        return PdfPageEdits::Operations::standard().reorder(std::move(b), std::move(o));
    };
    PdfPageEdits edits(locked, runTask(PdfRenderer::open(locked)), 1, ops);
    // No value means the lock has not been checked yet, which differs from a known false.
    EXPECT_EQ(edits.pagesLocked(), std::nullopt);
    EXPECT_TRUE(runTask(edits.checkLock()));
    EXPECT_EQ(edits.pagesLocked(), true);
    QSignalSpy failures(&edits, &PdfPageEdits::failedOperation);
    runTask(edits.reorderPagesTo({2, 1, 3}));
    // The refusal comes before the engine is called, and is reported as locked rather than as a
    // general failure.
    EXPECT_EQ(rewrites, 0);
    EXPECT_EQ(edits.bytes(), locked);
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).value<PdfPageEdits::Failure>(), PdfPageEdits::Failure::locked);
    EXPECT_EQ(PdfPageEdits::failureText(PdfPageEdits::Failure::locked, CurrentTexts::of(nullptr)),
              QStringLiteral("This PDF is protected: its pages can't be added, moved or deleted."));
    EXPECT_EQ(PdfPageEdits::failureText(PdfPageEdits::Failure::failed, CurrentTexts::of(nullptr)),
              QStringLiteral("Couldn't change the pages"));

    // The same three pages without encryption, to show that checkLock does not simply answer true
    // for any file.
    const QByteArray open = fixture(3);
    PdfPageEdits free(open, runTask(PdfRenderer::open(open)), 1);
    EXPECT_FALSE(runTask(free.checkLock()));
}

TEST(PdfPageEdits, TheOnlyPageIsNeverDeleted)
{
    const QByteArray bytes = fixture(1);
    PdfPageEdits::Operations ops = PdfPageEdits::Operations::standard();
    // The flag shows that the deletion is refused before the engine runs. A document without pages
    // could not be opened again, since the renderer rejects it.
    bool called = false;
    ops.deletePage = [&called](QByteArray b, int i) {
        called = true;
        return PdfPageEdits::Operations::standard().deletePage(std::move(b), i);
    };
    PdfPageEdits edits(bytes, runTask(PdfRenderer::open(bytes)), 1, ops);
    runTask(edits.deletePageAt(1));
    EXPECT_FALSE(called);
    EXPECT_EQ(edits.docVersion(), 0);
}
