#include "features/pdf_editor/pdf_page_text_state.h"

#include "features/pdf_editor/engine/pdf_renderer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A one-line layout for any page, counting the loads it was asked for.
struct CountingLoader {
    std::shared_ptr<QList<int>> asked = std::make_shared<QList<int>>();

    PdfPageTextState::Loader loader() const
    {
        return [asked = asked](std::shared_ptr<PdfRenderer>, int page) -> QCoro::Task<PdfTextLayout::Ptr> {
            asked->append(page);
            co_return PdfTextLayout::fromPageText(PdfPageText{QStringLiteral("ab"), {QRectF(0.1, 0.1, 0.1, 0.1),
                                                                                     QRectF(0.2, 0.1, 0.1, 0.1)}},
                                                  QSizeF(100, 100));
        };
    }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(PdfPageTextState, TwelveRecentPagesKeepTheirLayoutAndTheThirteenthDropsTheOldest)
{
    PdfPageTextState state;
    CountingLoader counting;
    state.setLoader(counting.loader());
    std::shared_ptr<PdfTextLoad> first = state.textOf(1);
    for (int page = 2; page <= 13; ++page)
        state.textOf(page);
    settle();
    EXPECT_EQ(counting.asked->size(), 13);
    EXPECT_EQ(state.cachedPages().size(), 12);
    EXPECT_FALSE(state.cachedPages().contains(1));

    // The 12th is still there: the same load, no new read.
    const std::shared_ptr<PdfTextLoad> twelfth = state.textOf(12);
    EXPECT_TRUE(twelfth->isDone());
    EXPECT_EQ(counting.asked->size(), 13);
    // The first is read again, as a new load.
    const std::shared_ptr<PdfTextLoad> again = state.textOf(1);
    EXPECT_NE(again, first);
    EXPECT_EQ(counting.asked->size(), 14);
    EXPECT_EQ(counting.asked->last(), 1);
    // Asking moves a page to the most recent end, so 2 (not 12) went out for 1.
    EXPECT_FALSE(state.cachedPages().contains(2));
    EXPECT_TRUE(state.cachedPages().contains(12));
}

TEST(PdfPageTextState, AnotherDocumentEmptiesTheCache)
{
    PdfPageTextState state;
    CountingLoader counting;
    state.setLoader(counting.loader());
    const auto before = state.textOf(3);
    state.setDocument(nullptr);
    EXPECT_EQ(state.textOf(3), before);
    // Another document object; the counting loader never opens it.
    auto fake = std::shared_ptr<PdfRenderer>(std::shared_ptr<int>(new int(1)), reinterpret_cast<PdfRenderer *>(0x10));
    state.setDocument(fake);
    EXPECT_TRUE(state.cachedPages().isEmpty());
    EXPECT_NE(state.textOf(3), before);
}

TEST(PdfPageTextState, SelectionTextPageAndBarFollowTheLayersReports)
{
    PdfPageTextState state;
    std::optional<QRectF> bounds = QRectF(100, 300, 80, 20);
    state.setBoundsOf([&bounds](int) { return bounds; });
    state.setAreaSize(QSizeF(400, 800));

    state.onSelectionChanged(2, QStringLiteral(" hello "));
    EXPECT_EQ(state.selectedText(), QStringLiteral(" hello "));
    EXPECT_EQ(state.selectionPage(), 2);

    // While a drag changes it there is no bar; once finished it comes after one turn.
    state.onSelectionStatus(2, true);
    EXPECT_FALSE(state.barRect());
    state.onSelectionStatus(2, false);
    state.scheduleBar();
    EXPECT_TRUE(state.isBarPending());
    EXPECT_FALSE(state.barRect());
    settle();
    EXPECT_FALSE(state.isBarPending());
    EXPECT_EQ(state.barRect(), bounds);

    // Another page's finished status does not move the bar; its changing status hides it.
    bounds = QRectF(10, 10, 5, 5);
    state.onSelectionStatus(3, false);
    settle();
    EXPECT_EQ(state.barRect(), QRectF(100, 300, 80, 20));
    state.onSelectionStatus(3, true);
    EXPECT_FALSE(state.barRect());

    // Only spaces selected on the page that holds the selection: forgotten, no bar.
    state.onSelectionStatus(2, false);
    settle();
    ASSERT_TRUE(state.barRect());
    state.onSelectionChanged(5, QStringLiteral("   "));
    EXPECT_EQ(state.selectionPage(), 2);
    state.onSelectionChanged(2, QStringLiteral("   "));
    EXPECT_FALSE(state.selectionPage());
    EXPECT_TRUE(state.selectedText().isEmpty());
    EXPECT_FALSE(state.barRect());
}

TEST(PdfPageTextState, TheBarHidesWhenTheSelectionLeavesTheAreaOrItsLayerIsGone)
{
    PdfPageTextState state;
    std::optional<QRectF> bounds;
    state.setBoundsOf([&bounds](int) { return bounds; });
    state.setAreaSize(QSizeF(400, 800));
    state.onSelectionChanged(1, QStringLiteral("word"));
    const struct {
        std::optional<QRectF> bounds;
        bool shown;
    } cases[] = {
        {QRectF(10, 10, 50, 20), true},   {QRectF(-60, 10, 60, 20), false}, {QRectF(-59, 10, 60, 20), true},
        {QRectF(400, 10, 60, 20), false}, {QRectF(10, -20, 60, 20), false}, {QRectF(10, 800, 60, 20), false},
        {std::nullopt, false},
    };
    for (const auto &c : cases) {
        bounds = c.bounds;
        state.placeBar();
        EXPECT_EQ(state.barRect().has_value(), c.shown) << (c.bounds ? c.bounds->x() : -1);
    }
    bounds = QRectF(10, 10, 50, 20);
    state.placeBar();
    QSignalSpy changed(&state, &PdfPageTextState::barRectChanged);
    state.forgetSelection();
    EXPECT_FALSE(state.barRect());
    EXPECT_FALSE(state.selectionPage());
    EXPECT_EQ(changed.count(), 1);
    state.placeBar();
    EXPECT_FALSE(state.barRect());
}

TEST(PdfPageTextState, TheBarStandsAboveTheSelectionOrBelowItNearTheTopAndStaysInside)
{
    const QSizeF bar(200, 40);
    const struct {
        QRectF selection;
        QSizeF area;
        QPointF expected;
    } cases[] = {
        // Centred over it, 8 pixels above.
        {QRectF(100, 300, 100, 20), QSizeF(400, 800), QPointF(50, 252)},
        // Less than bar height + 16 from the top: below it, 8 pixels down.
        {QRectF(100, 55, 100, 20), QSizeF(400, 800), QPointF(50, 83)},
        {QRectF(100, 56, 100, 20), QSizeF(400, 800), QPointF(50, 8)},
        // Kept 8 pixels from each side.
        {QRectF(0, 300, 10, 20), QSizeF(400, 800), QPointF(8, 252)},
        {QRectF(390, 300, 10, 20), QSizeF(400, 800), QPointF(192, 252)},
        // Narrower than the bar plus 16: at x = 8.
        {QRectF(100, 300, 50, 20), QSizeF(210, 800), QPointF(8, 252)},
        // Below near the bottom edge: clamped inside.
        {QRectF(100, 5, 100, 790), QSizeF(400, 800), QPointF(50, 752)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PdfPageTextState::barPosition(c.selection, bar, c.area), c.expected)
            << c.selection.y() << " in " << c.area.width();
}

TEST(PdfPageTextState, OffTextPressesMoveOnlyZoomedPagesWithoutTheSelection)
{
    PdfPageTextState state;
    state.onSelectionChanged(4, QStringLiteral("held"));
    const struct {
        int page;
        bool pans;
        double zoom;
        bool moves;
    } cases[] = {
        {1, true, 2.0, true}, {1, true, 1.001, false}, {1, true, 1.0011, true},
        {1, false, 2.0, false}, {4, true, 2.0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(state.offTextMovesPage(c.page, c.pans, c.zoom), c.moves) << c.page << " " << c.zoom;
}
