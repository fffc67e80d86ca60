#include "features/pdf_editor/engine/pdf_renderer.h"
#include "features/pdf_editor/pdf_page_text_state.h"
#include "features/pdf_editor/ui/pdf_page_text_selection.h"
#include "features/pdf_editor/ui/pdf_selection_bar_host.h"
#include "features/pdf_editor/ui/pdf_text_layer.h"
#include "support/test_env.h"
#include "widgets/common/text_selection_actions.h"
#include "widgets/common/text_selection_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr QSize kPage(400, 400);

// Two lines in 16 x 20 pixel cells on a 400 x 400 page: "Hello world" from (20, 40) and
// "Second line here" from (20, 80).
PdfTextLayout::Ptr twoLines()
{
    PdfPageText page;
    page.text = QStringLiteral("Hello world\nSecond line here");
    int column = 0;
    double top = 0.1;
    for (const QChar c : page.text) {
        if (c == u'\n') {
            page.charBoxes.append(QRectF());
            column = 0;
            top = 0.2;
            continue;
        }
        page.charBoxes.append(QRectF(0.05 + 0.04 * column++, top, 0.04, 0.05));
    }
    return PdfTextLayout::fromPageText(page, QSizeF(kPage));
}

// Centre of character i of the text, in the page's coordinates.
QPoint cell(int i)
{
    const PdfTextLayout::Ptr layout = twoLines();
    return layout->toLocal(layout->charRects()[i], QSizeF(kPage)).center().toPoint();
}

// A widget below the page that records the presses it gets, like the viewer that pans.
class Viewer : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A page area wide enough for the bar in one row: the viewer filling it, one page's text
// layer at (0, 0), the bar host on top.
class PdfTextSelectionUi : public testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(900, 600);
        viewer = new Viewer(&area);
        viewer->setGeometry(area.rect());
        state = new PdfPageTextState(&area);
        state->setLoader([](std::shared_ptr<PdfRenderer>, int) -> QCoro::Task<PdfTextLayout::Ptr> {
            co_return twoLines();
        });
        pageOne = makePage(1, QPoint(0, 0));
        host = new PdfSelectionBarHost(&area, state);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        TestEnv::pump(20);
        ASSERT_TRUE(pageOne->layer()->isVisible());
        ASSERT_TRUE(pageOne->layer()->textLayout());
        TextSelectionActions::setRunner([this](QWidget *, const QString &action, const QString &text) {
            runs.append(action + QLatin1Char(':') + text);
        });
    }

    PdfPageTextSelection *makePage(int page, QPoint at)
    {
        auto *p = new PdfPageTextSelection(page, state, [this, page] { return state->offTextMovesPage(page, pans, zoom); },
                                           &area);
        p->setGeometry(QRect(at, kPage));
        p->show();
        return p;
    }

    // Through the window, so that masks and stacking decide who gets the press.
    void press(QPoint at) { QTest::mousePress(area.windowHandle(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(area.windowHandle(), Qt::LeftButton, {}, at); }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        QTest::mouseMove(area.windowHandle(), (from + to) / 2);
        QTest::mouseMove(area.windowHandle(), to);
        release(to);
    }
    QString selected() { return pageOne->layer()->selection().selectedContent().value_or(QString()); }

    QWidget area;
    Viewer *viewer = nullptr;
    PdfPageTextState *state = nullptr;
    PdfPageTextSelection *pageOne = nullptr;
    PdfSelectionBarHost *host = nullptr;
    bool pans = false;
    double zoom = 1;
    QStringList runs;
};

} // namespace

TEST_F(PdfTextSelectionUi, DraggingSelectsCharactersAndClicksSelectWordsAndLines)
{
    drag(cell(0) - QPoint(7, 0), cell(4) + QPoint(7, 0));
    EXPECT_EQ(selected(), QStringLiteral("Hello"));
    EXPECT_EQ(state->selectedText(), QStringLiteral("Hello"));

    // Double click on "world", then a third click on it: the word, then the line.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(area.windowHandle(), Qt::LeftButton, {}, cell(8));
    EXPECT_EQ(selected(), QStringLiteral("world"));
    QTest::mouseClick(area.windowHandle(), Qt::LeftButton, {}, cell(8));
    EXPECT_EQ(selected(), QStringLiteral("Hello world"));

    // A plain click elsewhere (clear of the bar below the line) leaves nothing selected.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(area.windowHandle(), Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_EQ(selected(), QString());
    EXPECT_FALSE(state->selectionPage());
}

TEST_F(PdfTextSelectionUi, KeysExtendSelectAllAndCopy)
{
    drag(cell(0) - QPoint(7, 0), cell(0) + QPoint(7, 0));
    ASSERT_EQ(selected(), QStringLiteral("H"));
    PdfTextLayer *layer = pageOne->layer();
    QTest::keyClick(layer, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QStringLiteral("He"));
    QTest::keyClick(layer, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringLiteral("Hello"));
    QTest::keyClick(layer, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(selected().startsWith(QStringLiteral("Hello world\nSecon"))) << selected().toStdString();
    QTest::keyClick(layer, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QStringLiteral("Hello world\nSecond line here"));
    QTest::keyClick(layer, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selected(), QStringLiteral("Hello world\nSecond line her"));

    QTest::keyClick(layer, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringLiteral("Hello world\nSecond line here"));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(layer, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello world\nSecond line here"));
}

TEST_F(PdfTextSelectionUi, TheContextMenuOffersCopySelectAllThenTheTextActions)
{
    QTest::mouseDClick(area.windowHandle(), Qt::LeftButton, {}, cell(8));
    ASSERT_EQ(selected(), QStringLiteral("world"));
    QMenu menu;
    pageOne->layer()->buildContextMenu(menu);
    QStringList names;
    for (QAction *a : menu.actions())
        names.append(a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Copy"), QStringLiteral("Select all"), QStringLiteral("|"),
                                  QStringLiteral("Explain"), QStringLiteral("Translate"), QStringLiteral("Make Cards"),
                                  QStringLiteral("Make a Card"), QStringLiteral("Settings")}));
    QGuiApplication::clipboard()->clear();
    menu.actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("world"));
    menu.actions()[4]->trigger();
    EXPECT_EQ(runs, QStringList{QStringLiteral("translate:world")});
    menu.actions()[1]->trigger();
    EXPECT_EQ(selected(), QStringLiteral("Hello world\nSecond line here"));

    // With nothing selected, copy and the actions are off; select all and settings stay.
    pageOne->layer()->selection().clear();
    QMenu empty;
    pageOne->layer()->buildContextMenu(empty);
    std::vector<bool> enabled;
    for (QAction *a : empty.actions())
        if (!a->isSeparator())
            enabled.push_back(a->isEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, false, false, false, true}));
}

TEST_F(PdfTextSelectionUi, OffTextPressesAtZoomTwoPanTheViewerUnlessThePageHoldsTheSelection)
{
    pans = true;
    zoom = 2;
    pageOne->layer()->refreshGate();
    // Line 1 spans x 20..196, y 40..60.
    press(QPoint(201, 50));
    release(QPoint(201, 50));
    EXPECT_EQ(viewer->presses, 1);
    drag(QPoint(199, 50), cell(6) - QPoint(7, 0));
    EXPECT_EQ(viewer->presses, 1);
    EXPECT_EQ(selected(), QStringLiteral("world"));
    // Now the page holds the selection: a press far from the text selects too.
    ASSERT_EQ(state->selectionPage(), 1);
    press(QPoint(300, 300));
    release(QPoint(300, 300));
    EXPECT_EQ(viewer->presses, 1);

    // At zoom 1 nothing passes, on any page.
    pageOne->layer()->selection().clear();
    zoom = 1;
    pageOne->layer()->refreshGate();
    press(QPoint(300, 300));
    release(QPoint(300, 300));
    EXPECT_EQ(viewer->presses, 1);
}

TEST_F(PdfTextSelectionUi, TheBarShowsAboveAFinishedSelectionAndRunsItsActions)
{
    press(cell(12) - QPoint(7, 0));
    QTest::mouseMove(area.windowHandle(), cell(17) + QPoint(7, 0));
    TestEnv::pump(10);
    // Still dragging: no bar.
    EXPECT_FALSE(host->bar()->isVisible());
    release(cell(17) + QPoint(7, 0));
    TestEnv::pump(10);
    ASSERT_TRUE(host->bar()->isVisible());
    const QRect bar = host->bar()->geometry();
    // "Second" stands at y 80..100: the bar ends 8 pixels above it.
    EXPECT_EQ(bar.bottom() + 1, 80 - 8);
    EXPECT_TRUE(state->barRect());

    QTest::mouseClick(host->bar()->button(QStringLiteral("explain")), Qt::LeftButton);
    EXPECT_EQ(runs, QStringList{QStringLiteral("explain:Second")});
    EXPECT_FALSE(host->bar()->isVisible());

    // Near the top the bar goes below the selection.
    drag(cell(0) - QPoint(7, 0), cell(4) + QPoint(7, 0));
    TestEnv::pump(10);
    ASSERT_TRUE(host->bar()->isVisible());
    EXPECT_EQ(host->bar()->y(), 60 + 8);

    // Turning away from the page forgets the selection and hides the bar.
    state->forgetSelection();
    EXPECT_FALSE(host->bar()->isVisible());
}

TEST_F(PdfTextSelectionUi, ASelectionOnAnotherPageTakesOverAndTheBarFollowsIt)
{
    PdfPageTextSelection *pageTwo = makePage(2, QPoint(0, 200));
    TestEnv::pump(20);
    ASSERT_TRUE(pageTwo->layer()->textLayout());
    drag(cell(0) - QPoint(7, 0), cell(4) + QPoint(7, 0));
    ASSERT_EQ(state->selectionPage(), 1);
    drag(cell(12) + QPoint(0, 200) - QPoint(7, 0), cell(17) + QPoint(0, 200) + QPoint(7, 0));
    TestEnv::pump(10);
    EXPECT_EQ(state->selectionPage(), 2);
    EXPECT_EQ(state->selectedText(), QStringLiteral("Second"));
    EXPECT_FALSE(pageOne->layer()->selection().selectedContent());
    // The page's layer moves (a pan): the bar goes with it once placed again.
    const int before = host->bar()->y();
    pageTwo->move(0, 150);
    host->follow();
    TestEnv::pump(10);
    EXPECT_EQ(host->bar()->y(), before - 50);
}

TEST_F(PdfTextSelectionUi, TouchShowsHandlesAndDraggingOneMovesItsEdge)
{
    // On the second line, so that the bar stands above and clear of the handles.
    std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    QTest::touchEvent(&area, screen.get()).press(0, cell(19) - QPoint(7, 0));
    QTest::touchEvent(&area, screen.get()).move(0, cell(21) - QPoint(7, 0));
    QTest::touchEvent(&area, screen.get()).release(0, cell(21) - QPoint(7, 0));
    TestEnv::pump(10);
    ASSERT_EQ(selected(), QStringLiteral("li"));
    PdfTextLayer *layer = pageOne->layer();
    EXPECT_TRUE(layer->showsHandles());
    // The end handle's knob hangs below the end of the selection.
    const QPoint knob = layer->selection().geometry().end->position.toPoint() + QPoint(0, 9);
    QTest::touchEvent(&area, screen.get()).press(0, knob);
    QTest::touchEvent(&area, screen.get()).move(0, knob + QPoint(32, 0));
    QTest::touchEvent(&area, screen.get()).release(0, knob + QPoint(32, 0));
    EXPECT_EQ(selected(), QStringLiteral("line"));

    // A mouse selection shows none.
    drag(cell(12) - QPoint(7, 0), cell(17) + QPoint(7, 0));
    EXPECT_EQ(selected(), QStringLiteral("Second"));
    EXPECT_FALSE(layer->showsHandles());
}
