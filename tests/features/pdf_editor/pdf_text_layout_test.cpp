#include "features/pdf_editor/engine/pdf_fixtures.h"
#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_text_layout.h"
#include "features/pdf_editor/pdf_text_selection.h"
#include "support/run_task.h"
#include "utils/diag.h"

#include <gtest/gtest.h>

namespace {

using R = PdfTextSelection::Result;
using G = PdfTextSelection::Granularity;

// Characters in a row, 0.1 wide from `left`, on the band [top, top + 0.1); "\n" gets no box.
PdfPageText rowText(const QString &text, const QList<QRectF> &overrides = {})
{
    PdfPageText page;
    page.text = text;
    double x = 0.05, top = 0.1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            page.charBoxes.append(QRectF());
            x = 0.05;
            top += 0.2;
            continue;
        }
        page.charBoxes.append(i < overrides.size() && !overrides[i].isNull() ? overrides[i] : QRectF(x, top, 0.1, 0.1));
        x += 0.1;
    }
    return page;
}

PdfTextLayout::Ptr layoutOf(const PdfPageText &page)
{
    return PdfTextLayout::fromPageText(page, QSizeF(100, 100));
}

QString lineText(const PdfTextLayout &layout, int l)
{
    return layout.text().mid(layout.lines()[l].start, layout.lines()[l].end - layout.lines()[l].start);
}

// The shown centre of character i, in local coordinates of a layer of `size`.
QPointF centreOf(const PdfTextLayout &layout, int i, QSizeF size)
{
    return layout.toLocal(layout.charRects()[i], size).center();
}

} // namespace

TEST(PdfTextLayout, LinesAreCutAtLineFeedsAndSkipEmptyRanges)
{
    const PdfTextLayout::Ptr two = layoutOf(rowText(QStringLiteral("ab\ncd")));
    ASSERT_TRUE(two);
    ASSERT_EQ(two->lines().size(), 2);
    EXPECT_EQ(two->lines()[0].start, 0);
    EXPECT_EQ(two->lines()[0].end, 2);
    EXPECT_EQ(two->lines()[1].start, 3);
    EXPECT_EQ(two->lines()[1].end, 5);
    EXPECT_NEAR(two->lines()[0].rect.left(), 0.05, 1e-9);
    EXPECT_NEAR(two->lines()[0].rect.right(), 0.25, 1e-9);

    const PdfTextLayout::Ptr gap = layoutOf(rowText(QStringLiteral("ab\n\ncd")));
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->lines().size(), 2);
    EXPECT_EQ(lineText(*gap, 1), QStringLiteral("cd"));

    // lineIndexOf: a "\n" belongs to the line it ends; past the end is the last line.
    EXPECT_EQ(two->lineIndexOf(2), 0);
    EXPECT_EQ(two->lineIndexOf(3), 1);
    EXPECT_EQ(two->lineIndexOf(99), 1);

    // Boxes missing, a page without size, a page without measurable characters.
    PdfPageText shortBoxes = rowText(QStringLiteral("abc"));
    shortBoxes.charBoxes.removeLast();
    EXPECT_THROW(layoutOf(shortBoxes), std::runtime_error);
    EXPECT_EQ(PdfTextLayout::fromPageText(rowText(QStringLiteral("ab")), QSizeF(0, 100)), nullptr);
    PdfPageText boxless{QStringLiteral("ab"), {QRectF(0.1, 0.1, 0, 0), QRectF(0.2, 0.1, 0, 0)}};
    EXPECT_EQ(layoutOf(boxless), nullptr);
}

TEST(PdfTextLayout, RightToLeftLinesAndWordsFollowTheBoxes)
{
    // Three letters placed right to left; a lone letter on the second line.
    const QList<QRectF> rtlBoxes{QRectF(0.5, 0.1, 0.1, 0.1), QRectF(0.4, 0.1, 0.1, 0.1), QRectF(0.3, 0.1, 0.1, 0.1)};
    const PdfTextLayout::Ptr layout = layoutOf(rowText(QStringLiteral("abc\nd"), rtlBoxes));
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->lines()[0].rtl);
    EXPECT_FALSE(layout->lines()[1].rtl);
    // A forward selection starts at the right edge of its first character on such a line.
    const std::optional<PdfTextCaret> caret = layout->caret(0, true, QSizeF(100, 100));
    ASSERT_TRUE(caret);
    EXPECT_NEAR(caret->point.x(), 60, 1e-9);
    EXPECT_NEAR(caret->point.y(), 20, 1e-9);

    const PdfTextLayout::Ptr words = layoutOf(rowText(QStringLiteral("foo, bar_9")));
    struct Case {
        int index;
        std::pair<int, int> range;
    } cases[] = {{1, {0, 3}}, {3, {3, 4}}, {4, {4, 5}}, {7, {5, 10}}, {99, {5, 10}}, {-3, {0, 3}}};
    for (const Case &c : cases)
        EXPECT_EQ(words->wordAt(c.index), c.range) << c.index;
}

TEST(PdfTextLayout, SelectionRectanglesJoinALineAndSkipBoxlessCharacters)
{
    // "a b^c": a space without a box, and a superscript overlapping "b" by less than half.
    const QList<QRectF> boxes{QRectF(0.05, 0.1, 0.1, 0.1), QRectF(0.15, 0.1, 0, 0), QRectF(0.15, 0.12, 0.1, 0.06),
                              QRectF(0.25, 0.02, 0.05, 0.1), QRectF(0.3, 0.1, 0.1, 0.1)};
    const PdfTextLayout::Ptr layout = layoutOf(rowText(QStringLiteral("a b^c"), boxes));
    ASSERT_TRUE(layout);
    const QList<QRectF> rects = layout->selectionRects(0, 5, QSizeF(100, 100));
    // "a" and the shorter "b" join (they overlap by all of b's height); "^" overlaps b less
    // than half its height and stands alone; "c" starts a new one after it.
    ASSERT_EQ(rects.size(), 3);
    EXPECT_NEAR(rects[0].left(), 5, 1e-9);
    EXPECT_NEAR(rects[0].right(), 25, 1e-9);
    EXPECT_NEAR(rects[1].top(), 2, 1e-9);

    PdfTextSelection selection;
    selection.setSize(QSizeF(100, 100));
    selection.setLayout(layout);
    selection.selectAll();
    EXPECT_EQ(selection.selectedContent(), QStringLiteral("a b^c"));
}

// A page turned a quarter clockwise: its two lines stand upright and read downwards. The
// renderer may give the lines in either order, so lines are found by their text.
class RotatedPageSelection : public testing::Test
{
protected:
    static constexpr QSizeF kPoints{400, 300};

    void SetUp() override
    {
        const QByteArray plain = PdfFixtures::withContent(
            kPoints, "BT /F1 20 Tf 50 240 Td (Hello world) Tj 0 -60 Td (Second line) Tj ET");
        const QByteArray turned = PdfFixtures::edited(plain, [](QPDF &pdf) {
            PdfFixtures::pageObject(pdf, 0).replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
        });
        renderer = runTask(PdfRenderer::open(turned));
        layout = runTask(PdfTextLayout::load(renderer, 0));
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->lines().size(), 2);
        hello = lineText(*layout, 0).contains(QStringLiteral("Hello")) ? 0 : 1;
        second = 1 - hello;
        // Shown at one pixel a point: a quarter turn swaps the sides.
        size = renderer->pageSize(0);
        selection.setSize(size);
        selection.setLayout(layout);
    }

    int indexOf(const QString &what) const { return int(layout->text().indexOf(what)); }
    QPointF at(const QString &what, int offset = 0) const { return centreOf(*layout, indexOf(what) + offset, size); }
    const PdfTextLine &line(int l) const { return layout->lines()[l]; }

    std::shared_ptr<PdfRenderer> renderer;
    PdfTextLayout::Ptr layout;
    int hello = 0, second = 1;
    QSizeF size;
    PdfTextSelection selection;
};

TEST_F(RotatedPageSelection, TheLayoutStandsTurnedWithItsTwoLines)
{
    EXPECT_EQ(size, QSizeF(300, 400));
    EXPECT_EQ(lineText(*layout, hello).trimmed(), QStringLiteral("Hello world"));
    EXPECT_EQ(lineText(*layout, second).trimmed(), QStringLiteral("Second line"));
    for (const PdfTextLine &l : layout->lines()) {
        EXPECT_GT(l.rect.height() * size.height(), 3 * l.rect.width() * size.width());
        EXPECT_TRUE(l.vertical);
        EXPECT_FALSE(l.rtl);
    }
    // Turned clockwise, the line higher on the unturned page stands right, reading down.
    EXPECT_GT(line(hello).rect.left(), line(second).rect.right());
    EXPECT_LT(at(QStringLiteral("H")).y(), at(QStringLiteral("d")).y());
    // A point beside a line is near it within the margin only.
    const QRectF box = layout->toLocal(line(hello).rect, size);
    EXPECT_TRUE(layout->nearText(QPointF(box.right() + 3, box.center().y()), size, 4));
    EXPECT_FALSE(layout->nearText(QPointF(box.right() + 5, box.center().y()), size, 4));
}

TEST_F(RotatedPageSelection, ClicksSelectWordsAndLinesAndKeepASelectionClickedInside)
{
    EXPECT_EQ(selection.selectWord(at(QStringLiteral("world"), 2)), R::end);
    EXPECT_EQ(selection.selectedContent(), QStringLiteral("world"));
    // A double click inside the selection keeps it; on the other line it moves.
    EXPECT_EQ(selection.selectWord(at(QStringLiteral("world"), 4)), R::end);
    EXPECT_EQ(selection.selectedContent(), QStringLiteral("world"));
    selection.selectWord(at(QStringLiteral("Second")));
    EXPECT_EQ(selection.selectedContent(), QStringLiteral("Second"));

    EXPECT_EQ(selection.selectParagraph(at(QStringLiteral("line")), false), R::end);
    EXPECT_EQ(selection.selectedContent()->trimmed(), QStringLiteral("Second line"));
    EXPECT_EQ(selection.selectParagraph(at(QStringLiteral("line")), true), R::next);
    EXPECT_EQ(selection.selectedContent(), layout->text());

    EXPECT_EQ(selection.clear(), R::none);
    EXPECT_FALSE(selection.selectedContent());
    EXPECT_EQ(selection.geometry().status, PdfTextSelection::Status::none);
    EXPECT_EQ(selection.selectAll(), R::none);
    EXPECT_EQ(*selection.start(), 0);
    EXPECT_EQ(*selection.end(), layout->length());
    ASSERT_TRUE(selection.selectionBounds());
    EXPECT_TRUE(selection.selectionBounds()->contains(at(QStringLiteral("H"))));
    EXPECT_TRUE(selection.selectionBounds()->contains(at(QStringLiteral("line"), 3)));
}

TEST_F(RotatedPageSelection, DraggingAlongAnUprightLineSelectsWhatLiesBetween)
{
    // From above "world" down to the middle of its "r": "wo".
    const QPointF w = at(QStringLiteral("world"));
    const QRectF wBox = layout->toLocal(layout->charRects()[indexOf(QStringLiteral("world"))], size);
    selection.edgeUpdate(false, QPointF(w.x(), wBox.top() + 1), G::character);
    EXPECT_EQ(selection.edgeUpdate(true, at(QStringLiteral("world"), 2) - QPointF(0, 1), G::character), R::end);
    EXPECT_EQ(selection.selectedContent(), QStringLiteral("wo"));

    // Beyond the page: caret 0 above it, the end below it.
    selection.clear();
    EXPECT_EQ(selection.edgeUpdate(false, QPointF(10, -5), G::character), R::previous);
    EXPECT_EQ(*selection.start(), 0);
    EXPECT_EQ(selection.edgeUpdate(true, QPointF(10, size.height() + 5), G::character), R::next);
    EXPECT_EQ(*selection.end(), layout->length());

    // A word selection dragged past the end grows by whole words from its anchor.
    selection.clear();
    selection.selectWord(at(QStringLiteral("Hello")));
    const int helloAt = indexOf(QStringLiteral("Hello"));
    ASSERT_EQ(selection.anchor(), std::make_pair(helloAt, helloAt + 5));
    EXPECT_EQ(selection.edgeUpdate(true, QPointF(10, size.height() + 5), G::word), R::next);
    EXPECT_EQ(*selection.start(), helloAt);
    EXPECT_EQ(*selection.end(), layout->length());
    // Character granularity lets go of the anchor.
    selection.edgeUpdate(true, QPointF(10, -5), G::character);
    EXPECT_FALSE(selection.anchor());
    EXPECT_EQ(*selection.end(), 0);
}

TEST_F(RotatedPageSelection, KeyboardExtensionsMoveByCharacterWordLineAndDocument)
{
    const int length = layout->length();
    const QString text = layout->text();
    const int firstLineEnd = line(0).end;
    const QString firstWord = text.left(int(text.indexOf(u' ')));
    EXPECT_EQ(selection.extendGranularly(true, true, G::character), R::end);
    EXPECT_EQ(*selection.start(), 0);
    EXPECT_EQ(*selection.end(), 1);
    EXPECT_EQ(selection.extendGranularly(true, true, G::word), R::end);
    EXPECT_EQ(selection.selectedContent(), firstWord);
    EXPECT_EQ(selection.extendGranularly(true, true, G::line), R::end);
    EXPECT_EQ(*selection.end(), firstLineEnd);
    EXPECT_EQ(selection.extendGranularly(true, true, G::line), R::end);
    EXPECT_EQ(*selection.end(), firstLineEnd + 1);
    // Back over the line feed and the last word of the first line.
    EXPECT_EQ(selection.extendGranularly(false, true, G::word), R::end);
    EXPECT_EQ(*selection.end(), int(text.lastIndexOf(u' ', firstLineEnd - 1)) + 1);
    EXPECT_EQ(selection.extendGranularly(true, true, G::document), R::next);
    EXPECT_EQ(*selection.end(), length);
    EXPECT_EQ(selection.extendGranularly(true, true, G::character), R::next);
    EXPECT_EQ(*selection.end(), length);

    selection.clear();
    EXPECT_EQ(selection.extendGranularly(false, false, G::document), R::previous);
    EXPECT_EQ(*selection.start(), 0);
    EXPECT_EQ(selection.extendGranularly(false, false, G::character), R::previous);
    EXPECT_EQ(*selection.start(), 0);

    // Lines: into the next line at the same height, then past the last to the end.
    using D = PdfTextSelection::Direction;
    selection.clear();
    EXPECT_EQ(selection.extendDirectionally(D::nextLine, QPointF(), true), R::next);
    EXPECT_FALSE(selection.end());
    selection.extendGranularly(true, true, G::character);
    const double middle = layout->toLocal(line(1).rect, size).center().y();
    EXPECT_EQ(selection.extendDirectionally(D::nextLine, QPointF(0, middle), true), R::end);
    EXPECT_EQ(layout->lineIndexOf(*selection.end()), 1);
    EXPECT_GT(*selection.end(), line(1).start);
    EXPECT_LT(*selection.end(), line(1).end);
    EXPECT_EQ(selection.extendDirectionally(D::nextLine, QPointF(), true), R::next);
    EXPECT_EQ(*selection.end(), length);
    EXPECT_EQ(selection.extendDirectionally(D::previousLine, QPointF(), true), R::end);
    EXPECT_EQ(selection.extendDirectionally(D::previousLine, QPointF(), true), R::previous);
    EXPECT_EQ(*selection.end(), 0);
    EXPECT_EQ(selection.extendDirectionally(D::forward, QPointF(0, size.height() + 1), true), R::end);
    EXPECT_EQ(*selection.end(), line(0).end);
}

TEST_F(RotatedPageSelection, GeometryGivesHandlesAtTheEdgesAndFollowsTheSize)
{
    selection.selectWord(at(QStringLiteral("world")));
    const PdfTextSelection::Geometry forward = selection.geometry();
    EXPECT_EQ(forward.status, PdfTextSelection::Status::uncollapsed);
    ASSERT_TRUE(forward.start && forward.end);
    EXPECT_EQ(forward.start->handle, PdfTextSelection::Handle::left);
    EXPECT_EQ(forward.end->handle, PdfTextSelection::Handle::right);
    // The word paints as one upright band, from its first letter's top to its last's bottom.
    ASSERT_EQ(forward.rects.size(), 1);
    const QRectF w = layout->toLocal(layout->charRects()[indexOf(QStringLiteral("world"))], size);
    EXPECT_NEAR(forward.rects[0].top(), w.top(), 1e-6);
    EXPECT_NEAR(forward.start->position.y(), w.top(), 1e-6);

    // Twice the size: every rectangle twice as far from the corner.
    const QRectF before = *selection.selectionBounds();
    selection.setSize(size * 2);
    const QRectF after = *selection.selectionBounds();
    EXPECT_NEAR(after.left(), before.left() * 2, 1e-6);
    EXPECT_NEAR(after.bottom(), before.bottom() * 2, 1e-6);

    // Another layout clears the selection.
    selection.setLayout(runTask(PdfTextLayout::load(renderer, 0)));
    EXPECT_FALSE(selection.selectedContent());
    EXPECT_FALSE(selection.selectionBounds());
}

TEST(PdfTextLayoutLoad, BlankPagesHaveNoLayoutAndFailuresSayWhy)
{
    QStringList lines;
    Diag::setSink([&lines](const QString &line) { lines.append(line); });
    auto blank = runTask(PdfRenderer::open(PdfFixtures::drawn(1, QSizeF(200, 200), [](QPainter &, int) {})));
    EXPECT_EQ(runTask(PdfTextLayout::load(blank, 0)), nullptr);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(runTask(PdfTextLayout::load(blank, 4)), nullptr);
    Diag::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[PdfText] page 5 has no text: "))) << lines[0].toStdString();
}
