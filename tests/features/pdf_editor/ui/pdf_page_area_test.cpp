/*
 * Sends mouse, wheel, trackpad, touch and key events to the page area and checks what it makes of
 * them: page turns, strokes, taps, zoom or nothing. The fixture's fields describe what the area
 * should show, and apply() passes them on with callbacks that record each report. The zoom
 * transform is shared by pointer, so the area and the test see the same matrix. Pages come from a
 * fake source of five pages that also keeps the raster requests, and a fake clock stands in for
 * waiting. In the usual set-up page 2 measures 450 x 600 pixels, the base for most of the numbers
 * below.
 */
#include "features/pdf_editor/ui/pdf_page_area.h"

#include "features/pdf_editor/ui/annotation_ink_layer.h"
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "features/pdf_editor/ui/pdf_page_text_selection.h"

#include "fake_page_source.h"
#include "features/pdf_editor/ui/pdf_page_image.h"
#include "features/pdf_editor/ui/pdf_page_stack.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

namespace {

// The page area in a window of its own, as the editor screen would hold it, with every
// callback recorded.
class PdfPageAreaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        area = new PdfPageArea(&window);
        area->setGeometry(0, 0, 800, 600);
        window.show();
        apply();
    }
    // Requests still open are answered and their events run while the area exists, so no reply is
    // left over when the fixture is taken apart.
    void TearDown() override
    {
        source->answerAll();
        TestEnv::pump();
    }
    // Changing a field has no effect until this runs: it builds new inputs from the fields and
    // hands them to the area. The records and the transform are kept, so a test clears or resets
    // them itself when it needs a fresh start.
    void apply()
    {
        PdfPageAreaInputs in;
        in.document = source;
        in.page = page;
        in.spread = spread;
        in.tool = tool;
        in.canEdit = canEdit;
        in.editSession = edit;
        in.transform = &transform;
        in.onPrevPage = [this] { turns.append(-1); };
        in.onNextPage = [this] { turns.append(1); };
        in.onStrokeCommitted = [this](int p, const QList<AnnotationPoint> &points) { strokes.append({p, points}); };
        in.onPageTap = [this](int p, QPointF at) { taps.append({p, at}); };
        in.onTextTap = [this](const QString &id) { textTaps.append(id); };
        // Filters the fixture's list by page whenever the area asks, so the test can keep the
        // annotations of several pages together.
        in.annotationsOf = [this](int p) {
            QList<PdfAnnotation> mine;
            for (const PdfAnnotation &a : annotations)
                if (a.pageNumber() == p)
                    mine.append(a);
            return mine;
        };
        area->setInputs(std::move(in));
        TestEnv::pump();
    }
    QWidget *pageWidget(int p) { return area->pageStack(p); }
    // The page has to be on show, as pageStack gives null for one that is not and the result is
    // used at once.
    QWidget *pen(int p) { return area->pageStack(p)->penLayer(); }
    // A drag by the mouse over the page, `ms` apart from press to release.
    void drag(QWidget *w, QPoint from, QPoint by, int ms = 50)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // Goes by way of the halfway point, so the area sees movement before the end position. The
        // default 50 ms keeps a drag far below the time at which a press stops being a tap.
        QTest::mouseMove(w, from + by / 2, ms / 2);
        QTest::mouseMove(w, from + by, ms / 2);
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + by, 1);
    }
    void wheel(QPoint at, QPoint pixels, Qt::ScrollPhase phase, Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF global = area->mapToGlobal(QPointF(at));
        // The angle delta is twice the pixel delta, so 60 pixels come with 120, the value Qt gives
        // for one notch of a common wheel.
        QWheelEvent event(QPointF(at), global, pixels, pixels * 2, Qt::NoButton, modifiers, phase, false);
        // The event goes to the widget under the point, as real input does, and to the area itself
        // when there is none.
        QApplication::sendEvent(area->childAt(at) ? area->childAt(at) : area, &event);
    }
    void gesture(Qt::NativeGestureType type, double value, QPoint at)
    {
        // One touchpad is made for the whole run and shared by the tests, as the events keep a
        // pointer to their device.
        static const QPointingDevice *pad = new QPointingDevice(
            QStringLiteral("test touchpad"), 4242, QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger,
            QInputDevice::Capability::Position, 2, 0);
        const QPointF global = area->mapToGlobal(QPointF(at));
        QNativeGestureEvent event(type, pad, 2, QPointF(at), QPointF(at), global, value, QPointF());
        QApplication::sendEvent(area->childAt(at) ? area->childAt(at) : area, &event);
    }

    FakeClock clock;
    QWidget window;
    PdfPageArea *area = nullptr;
    PdfZoomTransform transform;
    std::shared_ptr<FakePageSource> source = std::make_shared<FakePageSource>(5, QSizeF(300, 400));
    // Page 2 of 5 has a neighbour on both sides, so a swipe in either direction has somewhere to
    // go.
    int page = 2;
    bool spread = false;
    EditorTool tool = EditorTool::text;
    bool canEdit = true;
    std::shared_ptr<const TextEditSession> edit;
    // A turn is recorded as -1 for the previous page and 1 for the next, in the order in which
    // they came.
    QList<int> turns;
    QList<std::pair<int, QList<AnnotationPoint>>> strokes;
    QList<std::pair<int, QPointF>> taps;
    QStringList textTaps;
    QList<PdfAnnotation> annotations;
};

} // namespace

TEST_F(PdfPageAreaTest, PagesAreFittedAndCentredOneOrTwoAtATime)
{
    struct Case {
        int page;
        bool spread;
        QList<int> shown;
        QRectF first;
    } cases[] = {
        // 300 x 400 points in 800 x 600: scale 1.5.
        {2, false, {2}, QRectF(175, 0, 450, 600)},
        // Two pages share (800 - 2) / 2 each: scale 1.33.
        {2, true, {2, 3}, QRectF(0, 34, 399, 532)},
        // The last page of a spread stands alone, fitted as one page.
        {5, true, {5}, QRectF(175, 0, 450, 600)},
    };
    for (const Case &c : cases) {
        page = c.page;
        spread = c.spread;
        apply();
        EXPECT_EQ(area->shownPages(), c.shown) << c.page << " " << c.spread;
        EXPECT_EQ(area->pageBox(c.page), c.first) << c.page << " " << c.spread;
        EXPECT_EQ(pageWidget(c.page)->geometry(), c.first.toRect());
    }
    // Page 3 was shown in the spread two cases ago and must be gone now that page 5 stands alone.
    EXPECT_EQ(area->pageStack(3), nullptr) << "no stack is kept for a page no longer shown";
    // Each page's raster asked for its box in device pixels.
    EXPECT_EQ(source->requests().back().fullSize, QSize(450, 600));
}

TEST_F(PdfPageAreaTest, SwipeTurnsAtSixtyOnePixelsSidewaysEnough)
{
    struct Case {
        const char *what;
        EditorTool tool;
        QPoint by;
        // The first three cases close in on the limits. 60 pixels are too few and 61 are enough,
        // but the sideways part must also be about one and a half times the vertical one: 61
        // against 40 passes, 61 against 41 does not. Moving left turns to the next page, moving
        // right to the previous one.
        QList<int> turns;
    } cases[] = {
        {"61 left, 40 down", EditorTool::text, {-61, 40}, {1}},
        {"61 left, 41 down", EditorTool::text, {-61, 41}, {}},
        {"60 left", EditorTool::text, {-60, 0}, {}},
        {"80 right", EditorTool::text, {80, 0}, {-1}},
        {"mouse with the select tool selects instead", EditorTool::select, {-120, 0}, {}},
        {"pen draws instead", EditorTool::pen, {-120, 0}, {}},
    };
    for (const Case &c : cases) {
        tool = c.tool;
        apply();
        turns.clear();
        // With the pen chosen its layer takes the pointer, so the drag has to be sent there and
        // not to the page.
        QWidget *target = c.tool == EditorTool::pen ? pen(2) : pageWidget(2);
        drag(target, QPoint(300, 300), c.by);
        // Compared as vectors: Qt 6.4 compares two empty lists through a null pointer.
        EXPECT_EQ(std::vector<int>(turns.begin(), turns.end()), std::vector<int>(c.turns.begin(), c.turns.end())) << c.what;
    }
}

TEST_F(PdfPageAreaTest, ZoomedOrEditingAreaNeverSwipes)
{
    // A zoom of 5 % is already enough to stop swipes, as a drag then has to move the page.
    transform.setMatrix(QTransform(1.05, 0, 0, 1.05, 0, 0));
    drag(pageWidget(2), QPoint(300, 300), QPoint(-150, 0));
    EXPECT_TRUE(turns.isEmpty());
    // The zoom is undone first, so that the open note is the sole reason for the second drag to be
    // ignored.
    area->resetZoom();
    edit = std::make_shared<const TextEditSession>(TextEditSession{QStringLiteral("n1"), 2, 0.1, 0.1, QString()});
    apply();
    drag(pageWidget(2), QPoint(300, 300), QPoint(-150, 0));
    EXPECT_TRUE(turns.isEmpty());
}

TEST_F(PdfPageAreaTest, TrackpadPanTurnsButAPinchNeverDoes)
{
    const QPoint at(400, 300);
    wheel(at, {}, Qt::ScrollBegin);
    // Neither step reaches 61 pixels alone. The area adds them up to 90 sideways and 5 down, and
    // answers with a single turn for the whole gesture.
    wheel(at, {-50, 0}, Qt::ScrollUpdate);
    wheel(at, {-40, 5}, Qt::ScrollUpdate);
    wheel(at, {}, Qt::ScrollEnd);
    EXPECT_EQ(turns, QList<int>{1});

    turns.clear();
    wheel(at, {}, Qt::ScrollBegin);
    gesture(Qt::BeginNativeGesture, 0, at);
    // The sideways scrolling comes to 150 pixels, far more than a swipe needs, so it is the pinch
    // in between that must hold back the turn.
    wheel(at, {-60, 0}, Qt::ScrollUpdate);
    gesture(Qt::ZoomNativeGesture, 0.2, at);
    wheel(at, {-90, 0}, Qt::ScrollUpdate);
    gesture(Qt::EndNativeGesture, 0, at);
    wheel(at, {}, Qt::ScrollEnd);
    EXPECT_TRUE(turns.isEmpty()) << "fingers that pinched and moved sideways";
    EXPECT_NEAR(transform.scale(), 1.2, 1e-9) << "the pinch zoomed instead";

    // With the pen the pinch leaves the zoom alone; Ctrl+wheel is the mouse's pinch.
    area->resetZoom();
    tool = EditorTool::pen;
    apply();
    // The pinch is sent with the same kind of event as above; the pen is what makes the
    // difference, so the scale stays at exactly 1.
    gesture(Qt::ZoomNativeGesture, 0.5, at);
    EXPECT_DOUBLE_EQ(transform.scale(), 1);
    tool = EditorTool::select;
    apply();
    // One notch upwards with Ctrl multiplies the scale by 1.1 and must not be counted as
    // scrolling.
    wheel(at, {0, 60}, Qt::NoScrollPhase, Qt::ControlModifier);
    EXPECT_NEAR(transform.scale(), 1.1, 1e-9);
    EXPECT_TRUE(turns.isEmpty());
}

TEST_F(PdfPageAreaTest, PenCommitsStrokesOfTwoPointsOrMoreClampedToThePage)
{
    tool = EditorTool::pen;
    apply();
    QWidget *layer = pen(2);
    ASSERT_TRUE(layer->isVisible());
    // Press and release at one place give a single point, and a stroke needs two.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(45, 60));
    EXPECT_TRUE(strokes.isEmpty()) << "a click draws nothing";

    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(45, 60));
    QTest::mouseMove(layer, QPoint(225, 300));
    // While the button is down the unfinished stroke can be read from the area: its page and the
    // points so far. After the release the page is empty again.
    EXPECT_EQ(area->strokePage(), 2);
    EXPECT_EQ(area->strokePoints().size(), 2);
    // This point lies outside the page: 600 / 450 is clamped to 1 and -30 / 600 to 0. The release
    // at the same place must not add a fourth point.
    QTest::mouseMove(layer, QPoint(600, -30));
    QTest::mouseRelease(layer, Qt::LeftButton, {}, QPoint(600, -30));
    ASSERT_EQ(strokes.size(), 1);
    EXPECT_EQ(strokes[0].first, 2);
    const QList<AnnotationPoint> expected{{0.1, 0.1}, {0.5, 0.5}, {1, 0}};
    EXPECT_EQ(strokes[0].second, expected);
    EXPECT_FALSE(area->strokePage());
}

TEST_F(PdfPageAreaTest, TapsReportPageFractionsOnlyForQuickStillPrimaryPresses)
{
    tool = EditorTool::select;
    apply();
    QWidget *p = pageWidget(2);
    // On a page of 450 x 600 this is 90 / 450 = 0.2 across and 150 / 600 = 0.25 down.
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(90, 150));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0].first, 2);
    EXPECT_EQ(taps[0].second, QPointF(0.2, 0.25));

    // Three presses that are no taps: the wrong button, one held for 501 ms, and one that moves 2
    // pixels. The last takes about 50 ms, so it is the movement that rules it out. The count must
    // stay at the one tap from before.
    QTest::mouseClick(p, Qt::RightButton, {}, QPoint(90, 150));
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(90, 150));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(90, 150), 501);
    drag(p, QPoint(90, 150), QPoint(2, 0));
    EXPECT_EQ(taps.size(), 1);

    // The text tool's taps open notes where they land; the pen's are strokes.
    tool = EditorTool::text;
    apply();
    QTest::mouseClick(pageWidget(2), Qt::LeftButton, {}, QPoint(225, 300));
    ASSERT_EQ(taps.size(), 2);
    EXPECT_EQ(taps[1].second, QPointF(0.5, 0.5));
    tool = EditorTool::pen;
    apply();
    QTest::mouseClick(pen(2), Qt::LeftButton, {}, QPoint(225, 300));
    EXPECT_EQ(taps.size(), 2);
}

TEST_F(PdfPageAreaTest, ZoomKeysStepAboutTheCentreAndPagesFollowTheTransform)
{
    // Returns whether the area took the key, which tells the caller if it may still use the key
    // for something else.
    auto key = [&](int k, Qt::KeyboardModifiers m) {
        QKeyEvent event(QEvent::KeyPress, k, m);
        return area->handleZoomKey(event);
    };
    EXPECT_FALSE(key(Qt::Key_Equal, Qt::NoModifier));
    EXPECT_DOUBLE_EQ(transform.scale(), 1);
    // A step adds 0.25 to the scale instead of multiplying it: 1, 1.25, 1.5. The point (400, 300)
    // in the middle of the area must stay where it is.
    EXPECT_TRUE(key(Qt::Key_Equal, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(transform.scale(), 1.25);
    EXPECT_EQ(transform.matrix().map(QPointF(400, 300)), QPointF(400, 300));
    // The plus of the number pad arrives with an extra modifier, which must not keep the shortcut
    // from matching.
    EXPECT_TRUE(key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_DOUBLE_EQ(transform.scale(), 1.5);
    // About the centre the left edge moves to 400 + (175 - 400) x 1.5 = 62.5, rounded to 63, and
    // the top to 300 - 300 x 1.5 = -150. The size is 450 x 600 times 1.5.
    EXPECT_EQ(pageWidget(2)->geometry(), QRect(63, -150, 675, 900));
    EXPECT_TRUE(key(Qt::Key_Minus, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(transform.scale(), 1.25);
    EXPECT_TRUE(key(Qt::Key_0, Qt::ControlModifier));
    EXPECT_TRUE(transform.matrix().isIdentity());
    EXPECT_EQ(pageWidget(2)->geometry(), QRect(175, 0, 450, 600));
}

TEST_F(PdfPageAreaTest, ZoomedPageTakesATileAndAResizeClampsTheTransform)
{
    area->zoomIn();
    area->zoomIn();
    // The sharper tile is asked for only after a delay, so the clock has to pass it before the
    // requests are read.
    clock.advance(PdfPageImage::kTileDelayMs);
    const auto &requests = source->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().fullSize, QSize(675, 900)) << "the tile is drawn at the zoomed size";
    // A region that is not empty marks the request as one for a part of the page; fullSize is
    // still the size of the whole zoomed page, 450 x 1.5 = 675 wide.
    EXPECT_FALSE(requests.back().region.isEmpty());

    // The viewport shrinks (the tutor pane opened): the content must still cover it.
    transform.setMatrix(QTransform(1.5, 0, 0, 1.5, -400, -300));
    area->resize(500, 600);
    TestEnv::pump();
    // At 500 wide the zoomed content measures 750, so it may move left by at most 250 and -400 is
    // pulled back. Vertically 600 - 900 = -300 is just allowed and stays.
    EXPECT_EQ(transform.matrix(), QTransform(1.5, 0, 0, 1.5, -250, -300));
}

TEST_F(PdfPageAreaTest, DragPansAZoomedPageWhereTheViewerPans)
{
    // Two steps bring the scale to 1.5. Without zoom the same drag would be judged as a swipe.
    area->zoomIn();
    area->zoomIn();
    const QTransform before = transform.matrix();
    // The page moves under the pointer, so the drag is told in the area's fixed coordinates.
    const QPoint start = pageWidget(2)->mapTo(area, QPoint(300, 300));
    QTest::mousePress(pageWidget(2), Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(area, start + QPoint(30, 10));
    QTest::mouseMove(area, start + QPoint(50, 20));
    QTest::mouseRelease(area, Qt::LeftButton, {}, start + QPoint(50, 20));
    // The page moves by as many pixels as the pointer, with no scaling of the distance by 1.5, and
    // the drag must not turn a page as well.
    EXPECT_EQ(transform.matrix().dx(), before.dx() + 50);
    EXPECT_EQ(transform.matrix().dy(), before.dy() + 20);
    EXPECT_TRUE(turns.isEmpty());

    // The select tool keeps the drag for selecting text.
    tool = EditorTool::select;
    apply();
    const QTransform held = transform.matrix();
    // The page is still zoomed here, so the unchanged matrix is due to the select tool.
    drag(pageWidget(2), QPoint(300, 300), QPoint(40, 0));
    EXPECT_EQ(transform.matrix(), held);
}

TEST_F(PdfPageAreaTest, OneFingerSwipesAndTwoFingersNever)
{
    static QPointingDevice *screen = QTest::createTouchDevice();
    const QPoint from = pageWidget(2)->mapTo(&window, QPoint(300, 300));
    // Each statement sends one touch event when its temporary sequence object is destroyed, so
    // press, move and release have to be separate statements, and fingers that act together share
    // one.
    QTest::touchEvent(&window, screen).press(0, from);
    QTest::touchEvent(&window, screen).move(0, from + QPoint(-50, 0));
    QTest::touchEvent(&window, screen).release(0, from + QPoint(-100, 0));
    TestEnv::pump();
    EXPECT_EQ(turns, QList<int>{1});

    turns.clear();
    // Both fingers travel 150 pixels to the left, further than the single finger did, so their
    // number is what must prevent the turn.
    QTest::touchEvent(&window, screen).press(0, from).press(1, from + QPoint(0, 80));
    QTest::touchEvent(&window, screen).move(0, from + QPoint(-100, 0)).move(1, from + QPoint(-100, 80));
    QTest::touchEvent(&window, screen).release(0, from + QPoint(-150, 0)).release(1, from + QPoint(-150, 80));
    TestEnv::pump();
    EXPECT_TRUE(turns.isEmpty()) << "a two-finger gesture is no swipe";
}

TEST_F(PdfPageAreaTest, EachPageStacksItsOwnInkNotesAndLiveStroke)
{
    const PdfAnnotation ink = PdfAnnotation::drawing(QStringLiteral("#00FF00"), 2, {{0.1, 0.1}, {0.2, 0.2}}, 0.006);
    const PdfAnnotation note = PdfAnnotation::text(QStringLiteral("#EF4444"), 2, QStringLiteral("Remember"), 0.025, 0.5, 0.5);
    const PdfAnnotation other = PdfAnnotation::drawing(QStringLiteral("#00FF00"), 3, {{0.5, 0.5}, {0.6, 0.6}}, 0.04);
    // Two drawings and a note on two pages, in one list. With the spread on, pages 2 and 3 are
    // both shown, and each stack must pick out its own page's items and part drawings from notes.
    annotations = {ink, note, other};
    spread = true;
    tool = EditorTool::select;
    apply();
    auto stack = [&](int p) { return area->pageStack(p); };
    EXPECT_EQ(*stack(2)->inkLayer()->input().drawings, QList<PdfAnnotation>{ink});
    EXPECT_EQ(*stack(3)->inkLayer()->input().drawings, QList<PdfAnnotation>{other});
    ASSERT_EQ(stack(2)->noteLayer()->input().notes, QList<PdfAnnotation>{note});
    EXPECT_TRUE(stack(3)->noteLayer()->input().notes.isEmpty());
    EXPECT_EQ(stack(2)->textSelection()->objectName(), QStringLiteral("page-text-2"));
    EXPECT_TRUE(stack(2)->textSelection()->isVisibleTo(stack(2))) << "the select tool selects text";

    // A click on the note is the note's: it selects it and is no tap on the page.
    const auto at = stack(2)->noteLayer()->noteRect(note.annotationUgid());
    ASSERT_TRUE(at);
    // The click is aimed at the middle of the rectangle in which the layer drew the note, so the
    // test does not rely on the size of the text.
    QTest::mouseClick(stack(2)->noteLayer(), Qt::LeftButton, {}, at->center().toPoint());
    EXPECT_EQ(textTaps, QStringList{note.annotationUgid()});
    EXPECT_TRUE(taps.isEmpty());

    // The stroke being drawn reaches its own page's painter only; notes let the pen through.
    tool = EditorTool::pen;
    apply();
    EXPECT_TRUE(stack(2)->noteLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(stack(2)->textSelection()->isVisibleTo(stack(2))) << "the pen draws instead";
    QTest::mousePress(pen(2), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(pen(2), QPoint(60, 40));
    // The live points exist only during a stroke: they appear on the page being drawn on, stay
    // unset on its neighbour, and are gone after the release, when the stroke has been reported.
    ASSERT_TRUE(stack(2)->inkLayer()->input().livePoints);
    EXPECT_EQ(stack(2)->inkLayer()->input().livePoints->size(), 2);
    EXPECT_FALSE(stack(3)->inkLayer()->input().livePoints);
    QTest::mouseRelease(pen(2), Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_FALSE(stack(2)->inkLayer()->input().livePoints);
    EXPECT_EQ(strokes.size(), 1);

    // The open note's layer is the one the screen reads the typed text from.
    EXPECT_EQ(area->editTextLayer(), stack(2)->noteLayer()) << "with no edit, the current page's";
    // The note is opened on page 3 while the current page is still 2, so the layer returned must
    // follow the edit and not the current page.
    edit = std::make_shared<const TextEditSession>(TextEditSession{QStringLiteral("n2"), 3, 0.2, 0.3, QStringLiteral("Hi")});
    tool = EditorTool::text;
    apply();
    EXPECT_EQ(area->editTextLayer(), stack(3)->noteLayer());
    // Compares the shared pointers, so page 3 must hold the very session that was passed in, while
    // page 2 gets none.
    EXPECT_EQ(stack(3)->noteLayer()->input().editSession, edit);
    EXPECT_FALSE(stack(2)->noteLayer()->input().editSession);
    EXPECT_TRUE(stack(3)->noteLayer()->input().textMode);
}
