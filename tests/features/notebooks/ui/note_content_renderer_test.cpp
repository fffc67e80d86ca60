/*
 * Checks how NoteContentRenderer splits a note into blocks, gives each a view of its kind and
 * makes those views only as they come near the visible part. The first tests read the items a text
 * view shows, its pixels, its clipboard text and its menu. The later ones put a long note in a
 * scroll area and move the bar, pumping the event loop after each move, because views are made and
 * estimated heights corrected there. What must hold throughout is that such corrections do not
 * shift the text in view.
 */
#include "features/notebooks/ui/mermaid_block.h"
#include "features/notebooks/ui/mind_map_block.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "support/fake_server.h"
#include "support/test_env.h"
#include "widgets/common/markdown_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using MarkdownBoxes::ShownItem;

// Splits into nine blocks: five with something to show and four of white space between or after
// them. The blank lines before the formula belong to the text block and add none.
const QString kAllKinds = QStringLiteral(
    "# Heading\n\nSome **bold** text.\n\n$$x^2 + y^2 = z^2$$\n\n{chart}\nflowchart LR\n A --> B\n{/chart}\n\n"
    "{chartjs}{\"type\":\"bar\",\"data\":{\"labels\":[\"a\"],\"datasets\":[{\"data\":[1]}]}}{/chartjs}\n\n"
    "{markmap}\n# Root\n## Kid\n{/markmap}\n\n   \n");

QStringList namesOf(const NoteContentRenderer &r)
{
    QStringList out;
    for (QWidget *w : r.views())
        out << (w ? w->objectName() : QStringLiteral("-"));
    return out;
}

QList<ShownItem> shown(QWidget *view)
{
    // A null view and one of another kind both give an empty list. Views are laid out late, so the
    // text is built here first, at 400 if it has no width yet.
    auto *text = qobject_cast<MarkdownView *>(view);
    if (!text)
        return {};
    text->build(text->width() > 0 ? text->width() : 400);
    return text->shownItems();
}

bool hasItem(const QList<ShownItem> &items, ShownItem::Kind kind, const QString &text)
{
    return std::any_of(items.begin(), items.end(), [&](const ShownItem &i) { return i.kind == kind && i.text == text; });
}

TEST(NoteContentRenderer, EachBlockGetsTheViewOfItsKind)
{
    NoteContentRenderer r(kAllKinds, false, false, QString());
    ASSERT_EQ(r.blocks().size(), 9);
    // White space between blocks is a text block that shows nothing.
    EXPECT_EQ(namesOf(r), (QStringList{"noteText", "noteMath", "-", "noteDiagram", "-", "noteChart", "-", "noteMindMap", "-"}));
}

TEST(NoteContentRenderer, TwoPricesOnALineStayTextBesideAFormulaAndMarkupStaysInert)
{
    // Records the requests it gets. The picture's address points at it, so an attempt to load the
    // picture would be seen.
    FakeServer server;
    NoteContentRenderer r(QStringLiteral("A book costs $5 and a pen $2 today, $x^2$ a formula.\n\n<b>not bold</b> and a "
                                         "[link](http://example.com)\n\n![a picture](") + server.baseUrl() +
                              QStringLiteral("/img.png) ![local](file:///etc/hostname)"),
                          false, false, QString());
    r.resize(400, 600);
    r.show();
    TestEnv::pump(50);
    QList<ShownItem> items;
    for (QWidget *v : r.views())
        items += shown(v);
    EXPECT_TRUE(hasItem(items, ShownItem::InlineMath, "x^2"));
    bool literalHtml = false;
    bool prices = false;
    bool alt = false;
    for (const ShownItem &i : items) {
        literalHtml = literalHtml || i.text.contains("<b>not bold</b>");
        // The kind matters as well as the text: read as a formula, the two dollar signs would
        // swallow "5 and a pen " and the prices would be gone.
        prices = prices || (i.kind != ShownItem::InlineMath && i.text.contains("$5 and a pen $2"));
        alt = alt || (i.text.contains("a picture") && i.text.contains("local"));
    }
    EXPECT_TRUE(prices) << "two prices on a line are text, dollars and all";
    EXPECT_TRUE(literalHtml);
    EXPECT_TRUE(alt) << "a picture shows as its description";
    // Gives a request that starts late time to arrive before the list is checked.
    TestEnv::pump(100);
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing is fetched for a note";
}

TEST(NoteContentRenderer, ARightToLeftQuoteHasItsBarOnTheRight)
{
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        NoteContentRenderer r(QStringLiteral("> نقل قول کوتاه\n"), rtl, false, QString());
        r.resize(300, 80);
        r.show();
        TestEnv::pump(50);
        const QImage picture = r.grab().toImage();
        // The bar is the notes' accent: look for it at both edges, in the middle of the quote.
        auto accentAt = [&](int x) {
            for (int y = 0; y < picture.height(); ++y) {
                const QColor c = picture.pixelColor(x, y);
                // A range instead of one exact colour, so a blended edge still counts: blue above
                // 200, red 101 to 159, green 111 to 169. One such pixel in the column is enough.
                if (c.blue() > 200 && c.red() > 100 && c.red() < 160 && c.green() > 110 && c.green() < 170)
                    return true;
            }
            return false;
        };
        // Both columns lie one pixel in from their edge. Checking both also catches a bar drawn on
        // the wrong side or on two.
        EXPECT_EQ(accentAt(1), !rtl);
        EXPECT_EQ(accentAt(picture.width() - 2), rtl);
    }
}

TEST(NoteContentRenderer, SelectedTextIsCopiedWithItsFormulas)
{
    NoteContentRenderer r(QStringLiteral("First words here.\n\nThen $x+1$ and more."), false, false, QString());
    r.resize(400, 300);
    r.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    auto *text = qobject_cast<MarkdownView *>(r.views().first());
    ASSERT_TRUE(text);
    // Lays the text out at a known width, since the clicks below are aimed at the rectangles of
    // its items.
    text->build(400);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    // The paragraph break is copied as a single line break, and the formula as its source with the
    // dollars.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "First words here.\nThen $x+1$ and more.");

    // A double click takes the word under the pointer.
    text->clearSelection();
    const QList<ShownItem> items = text->shownItems();
    const QRectF first = items.first().rect;
    QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(int(first.left()) + 10, int(first.center().y())));
    EXPECT_EQ(text->selectedText(), "First");

    // A drag from the start to the end of the first line takes it.
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(int(first.left()) + 1, int(first.center().y())));
    // The drag starts and ends one pixel inside the line, yet the first and last letters must be
    // part of the selection.
    QMouseEvent move(QEvent::MouseMove, QPointF(first.right() - 1, first.center().y()), text->mapToGlobal(QPointF(first.right() - 1, first.center().y())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text, &move);
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(int(first.right()) - 1, int(first.center().y())));
    EXPECT_EQ(text->selectedText(), "First words here.");

    QMenu menu;
    text->fillMenu(menu);
    QStringList names;
    for (QAction *a : menu.actions())
        if (!a->isSeparator())
            names << a->objectName();
    // A note offers the plain entries only: no text action starts from inside a note.
    EXPECT_EQ(names, (QStringList{"copy", "selectAll"}));
}

TEST(NoteContentRenderer, BlocksBelowTheFirstScreenWaitUntilTheyShow)
{
    QString content;
    for (int i = 0; i < 60; ++i)
        content += QStringLiteral("Paragraph %1 with enough words to fill a line or two of the note.\n\n$$a_{%1}$$\n\n").arg(i);
    QScrollArea scroll;
    auto *r = new NoteContentRenderer(content, false, false, QString());
    scroll.setWidget(r);
    scroll.setWidgetResizable(true);
    scroll.resize(400, 600);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    TestEnv::pump(50);
    // Counts the text views that are laid out. Null entries and views of other kinds fail the cast
    // and are passed over.
    auto built = [&] {
        int n = 0;
        for (QWidget *v : r->views())
            if (auto *m = qobject_cast<MarkdownView *>(v))
                n += m->isBuilt() ? 1 : 0;
        return n;
    };
    const int first = built();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 40) << "the note's end is not laid out yet";
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    TestEnv::pump(50);
    EXPECT_GT(built(), first);
}

// A long note whose blocks' real heights differ from their estimates: lists, tall formulas and
// a chart at the end.
QString longNote()
{
    QString content;
    for (int i = 0; i < 120; ++i)
        content += QStringLiteral("### Part %1\n\n- one\n- two\n- three\n\n$$\\frac{a_{%1}}{\\sqrt{b^2 + \\frac{1}{c}}}$$\n\n").arg(i);
    content += QStringLiteral("The last words.\n\n{chartjs}{\"type\":\"bar\",\"data\":{\"labels\":[\"a\"],\"datasets\":[{\"data\":[1]}]}}{/chartjs}");
    return content;
}

// The scroll area owns the renderer once it is set as its widget. The constructor only shows the
// window, so each test waits for it and settles before it reads a position.
struct LongNote {
    QScrollArea scroll;
    NoteContentRenderer *r = nullptr;
    QScrollBar *bar() { return scroll.verticalScrollBar(); }
    LongNote()
    {
        r = new NoteContentRenderer(longNote(), false, false, QString());
        scroll.setWidget(r);
        scroll.setWidgetResizable(true);
        scroll.resize(400, 600);
        scroll.show();
    }
    // Where a block's view starts in the scroll's viewport.
    int onScreen(int block) const { return r->views().at(block)->mapTo(scroll.viewport(), QPoint(0, 0)).y(); }
    // Needed after each scroll: blocks are made and their real heights taken in while the event
    // loop runs.
    void settle() { TestEnv::pump(100); }
};

TEST(NoteContentRenderer, OnlyBlocksNearTheViewAreMadeAndTheEndShowsTheLastOne)
{
    LongNote note;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&note.scroll));
    note.settle();
    const int n = int(note.r->blocks().size());
    // Lists the made blocks that lie wholly outside the range. The top of block i + 1 serves as
    // the bottom of block i, so for the last block blockTop is asked for index n, the end of the
    // note. A block that only overlaps the edge is not listed.
    auto madeOutside = [&](int from, int to) {
        QList<int> out;
        for (int i = 0; i < n; ++i)
            if (note.r->isMade(i) && (note.r->blockTop(i) > to || note.r->blockTop(i + 1) < from))
                out << i;
        return out;
    };
    const int seenTop = note.bar()->value();
    const int seenBottom = seenTop + note.scroll.viewport()->height();
    EXPECT_TRUE(madeOutside(seenTop - NoteContentRenderer::kAhead, seenBottom + NoteContentRenderer::kAhead).isEmpty());
    EXPECT_FALSE(note.r->isMade(n / 2)) << "the middle of the note waits";
    EXPECT_FALSE(note.r->isMade(n - 1));

    // Down to the end, as the reader drags the bar: what the end really takes is corrected.
    note.bar()->setValue(note.bar()->maximum());
    note.settle();
    // The first jump went to a maximum based on estimates. The blocks made there change it, so the
    // bar has to go to the end again.
    note.bar()->setValue(note.bar()->maximum());
    note.settle();
    ASSERT_TRUE(note.r->isMade(n - 1));
    QWidget *chart = note.r->views().at(n - 1);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->objectName(), QStringLiteral("noteChart"));
    const QRect inViewport(chart->mapTo(note.scroll.viewport(), QPoint(0, 0)), chart->size());
    EXPECT_TRUE(note.scroll.viewport()->rect().contains(inViewport)) << "the last block shows whole";
    EXPECT_EQ(note.bar()->value(), note.bar()->maximum());
    EXPECT_FALSE(note.r->isMade(n / 2)) << "the middle was passed over, not made";
}

TEST(NoteContentRenderer, BlocksMadeAboveTheViewLeaveWhatIsInViewWhereItWas)
{
    LongNote note;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&note.scroll));
    note.settle();
    note.bar()->setValue(note.bar()->maximum() / 2);
    note.settle();
    const int n = int(note.r->blocks().size());
    // The first block that starts in view, and where it shows.
    int kept = -1;
    // The entry is null for a block without a view, and onScreen would follow that pointer, so the
    // null check has to come first.
    for (int i = 0; i < n && kept < 0; ++i)
        if (note.r->views().at(i) && note.onScreen(i) >= 0)
            kept = i;
    ASSERT_GE(kept, 0);
    const int shownAt = note.onScreen(kept);
    const int topBefore = note.r->blockTop(kept);

    // Up by more than what was made ahead: the blocks above come in with their real heights.
    const int step = NoteContentRenderer::kAhead + 300;
    // Scrolling up moves the text down in the viewport, so the kept block should end up lower by
    // exactly this step.
    note.bar()->setValue(note.bar()->value() - step);
    note.settle();
    // Makes sure that heights really changed, or the next check would prove nothing. If the blocks
    // above came out 50 taller in all, the kept block's top would grow by 50 and the bar's value
    // has to grow by the same 50 to hold the text still.
    EXPECT_NE(note.r->blockTop(kept), topBefore) << "the blocks above took other heights than estimated";
    EXPECT_EQ(note.onScreen(kept), shownAt + step) << "and the text moved only as far as the reader scrolled";
}

TEST(NoteContentRenderer, AJumpToABlockBelowTheFoldLandsOnIt)
{
    LongNote note;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&note.scroll));
    note.settle();
    const int target = int(note.r->blocks().size()) * 3 / 4;
    ASSERT_FALSE(note.r->isMade(target));
    // Has to make the block and scroll to it before it returns: the checks that follow run without
    // the event loop in between. Only the later ones let the neighbours come in.
    note.r->revealBlock(target);
    ASSERT_TRUE(note.r->isMade(target));
    ASSERT_TRUE(note.r->views().at(target));
    EXPECT_EQ(note.onScreen(target), 0);
    note.settle();
    EXPECT_EQ(note.onScreen(target), 0) << "the blocks made around it do not move it";
    EXPECT_TRUE(note.r->views().at(target)->isVisible());
}

TEST(NoteContentRenderer, ADiagramWaitsAt200ThenTakesItsHeightAndLetsTheNoteScroll)
{
    QScrollArea scroll;
    auto *r = new NoteContentRenderer(QString(80, u'x') + QStringLiteral("\n\n{chart}\nflowchart TD\n A[One] --> B[Two]\n{/chart}\n\n") +
                                          QStringLiteral("More text.\n\n").repeated(80),
                                      false, false, QString());
    scroll.setWidget(r);
    scroll.setWidgetResizable(true);
    scroll.resize(400, 500);
    auto *diagram = r->findChild<MermaidBlock *>();
    ASSERT_TRUE(diagram);
    // Asked before the window is shown, while the diagram is not placed yet, so there is no scene
    // height to go by.
    EXPECT_EQ(diagram->frameHeight(360), MermaidBlock::kWaitingHeight);
    scroll.show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return diagram->isPlaced(); }));
    const qreal sceneHeight = diagram->scene()->size.height();
    // At 1000 wide the scene counts with its own height. A height of 150.3 would be rounded up to
    // 151, then the padding is added twice and 16 more.
    EXPECT_EQ(diagram->frameHeight(1000), qCeil(sceneHeight) + 2 * MermaidBlock::kPadding + 16);
    EXPECT_TRUE(diagram->testAttribute(Qt::WA_TransparentForMouseEvents));

    TestEnv::pump(50);
    const int before = scroll.verticalScrollBar()->value();
    const QPoint over = diagram->mapTo(scroll.viewport(), diagram->rect().center());
    // childAt skips widgets that are transparent for mouse events, so it has to find something
    // behind the diagram, neither the diagram itself nor one of its children.
    QWidget *target = scroll.viewport()->childAt(over);
    EXPECT_TRUE(target && target != diagram && !diagram->isAncestorOf(target)) << "the pointer goes past the diagram";
    // Up from the widget under the pointer until one takes the wheel, as the window delivers it.
    for (QWidget *w = target ? target : scroll.viewport(); w; w = w->parentWidget()) {
        // The position is worked out anew for each parent, since a wheel event carries it in the
        // coordinates of the widget that gets it.
        const QPoint local = w->mapFrom(scroll.viewport(), over);
        QWheelEvent wheel(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        if (wheel.isAccepted())
            break;
    }
    EXPECT_GT(scroll.verticalScrollBar()->value(), before) << "the wheel over a diagram scrolls the note";
}

TEST(NoteContentRenderer, DiagramsOfOtherKindsShowTheirSourceAndBrokenOnesNothing)
{
    NoteContentRenderer r(QStringLiteral("{chart}\nclassDiagram\n A <|-- B\n{/chart}{chart}\nflowchart TD\n A[broken\n{/chart}"), false,
                          false, QString());
    const QList<MermaidBlock *> blocks = r.findChildren<MermaidBlock *>();
    // Both kinds of failure still make a block, and the checks below rely on finding them in the
    // order of the note.
    ASSERT_EQ(blocks.size(), 2);
    auto *source = blocks[0]->findChild<MarkdownView *>("noteSource");
    ASSERT_TRUE(source);
    // The line breaks around the source are gone, but the indent inside it is kept.
    EXPECT_TRUE(hasItem(shown(source), ShownItem::Code, "classDiagram\n A <|-- B"));
    EXPECT_TRUE(blocks[1]->hasFailed());
    // A failed diagram asks for no height, so it leaves no gap in the note.
    EXPECT_EQ(blocks[1]->heightForWidth(400), 0);
}

} // namespace
