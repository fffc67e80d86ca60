/*
 * Fixes the limits at which pointer input over a page becomes a page turn, a pan of the view or a
 * tap. The trackers get positions, times and the PagingContext from their caller, so a whole
 * gesture can be played as plain numbers. Swipes and taps run from down to up and are decided on
 * up. A trackpad gesture runs from start through its updates to end; end gives the page turn,
 * while each update says whether the view should pan. Many rows come in pairs, one on each side of
 * a limit.
 */
#include "features/pdf_editor/pdf_page_gestures.h"

#include <gtest/gtest.h>

#include <QSizeF>

namespace {

PagingContext textTool()
{
    // No flag set and no zoom: a state in which swipes turn pages. Tests copy it and change only
    // the fields they are about.
    return PagingContext{false, false, false, 1.0};
}

PageTurn swipe(PdfPointerKind kind, QPointF d, qint64 ms, const PagingContext &context)
{
    PdfSwipeTracker tracker;
    // Only the press and the release are fed in, so distance and duration come from these two
    // points alone.
    tracker.down(kind, QPointF(300, 300), 1000);
    return tracker.up(QPointF(300, 300) + d, 1000 + ms, context);
}

} // namespace

// The rows fit two rules: the sideways distance must exceed 60, and also one and a half times the
// vertical one. With 61 sideways, 40 down passes, as 1.5 x 40 is 60, and 41 down fails at 61.5.
TEST(PdfPageGesturesTest, SwipeTurnsOnlyFarEnoughAndSidewaysEnough)
{
    PagingContext selectable = textTool();
    // Over selectable text a mouse drag belongs to the selection, so it turns no page. A finger
    // may still swipe there if it takes at most 500 ms; without selectable text even 2000 ms is
    // accepted.
    selectable.textSelectable = true;
    PagingContext zoomed = textTool();
    zoomed.zoomScale = 1.05;
    PagingContext pen = textTool();
    pen.penActive = true;
    PagingContext editing = textTool();
    editing.editOpen = true;
    struct Case {
        const char *what;
        PdfPointerKind kind;
        // Moving left, a negative x, goes to the next page; moving right goes to the previous one.
        QPointF d;
        qint64 ms;
        PagingContext context;
        PageTurn turn;
    } cases[] = {
        {"61 left, 40 down", PdfPointerKind::touch, {-61, 40}, 100, textTool(), PageTurn::next},
        {"61 left, 41 down", PdfPointerKind::touch, {-61, 41}, 100, textTool(), PageTurn::none},
        {"60 left", PdfPointerKind::touch, {-60, 0}, 100, textTool(), PageTurn::none},
        {"61 right", PdfPointerKind::touch, {61, 0}, 100, textTool(), PageTurn::previous},
        {"mouse with the text tool", PdfPointerKind::mouse, {-120, 0}, 100, textTool(), PageTurn::next},
        {"slow drag with the text tool", PdfPointerKind::touch, {-120, 0}, 2000, textTool(), PageTurn::next},
        {"mouse drag that selects text", PdfPointerKind::mouse, {-120, 0}, 100, selectable, PageTurn::none},
        {"quick finger over selectable text", PdfPointerKind::touch, {-120, 0}, 500, selectable, PageTurn::next},
        {"slow finger over selectable text", PdfPointerKind::touch, {-120, 0}, 501, selectable, PageTurn::none},
        {"zoom 1.05", PdfPointerKind::touch, {-120, 0}, 100, zoomed, PageTurn::none},
        {"pen drawing", PdfPointerKind::touch, {-120, 0}, 100, pen, PageTurn::none},
        {"note being typed", PdfPointerKind::touch, {-120, 0}, 100, editing, PageTurn::none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(swipe(c.kind, c.d, c.ms, c.context), c.turn) << c.what;
}

TEST(PdfPageGesturesTest, TwoFingersNeverSwipeAndTheNextGestureStartsClean)
{
    PdfSwipeTracker tracker;
    tracker.down(PdfPointerKind::touch, QPointF(300, 300), 0);
    tracker.down(PdfPointerKind::touch, QPointF(400, 300), 10);
    // This finger moved 200 to the left, far enough for a turn on its own, so only the second
    // finger explains the refusal.
    EXPECT_EQ(tracker.up(QPointF(100, 300), 50, textTool()), PageTurn::none);
    // Just one finger was left by now, and it also moved 200. The gesture stays spoiled until all
    // fingers are up.
    EXPECT_EQ(tracker.up(QPointF(200, 300), 60, textTool()), PageTurn::none);
    EXPECT_EQ(tracker.pointersDown(), 0);
    // An up with no down before it cannot go below zero or turn.
    EXPECT_EQ(tracker.up(QPointF(0, 0), 70, textTool()), PageTurn::none);
    EXPECT_EQ(tracker.pointersDown(), 0);
    // With the count back at zero, a single finger swipes again and nothing is left over from the
    // two-finger gesture.
    tracker.down(PdfPointerKind::touch, QPointF(300, 300), 100);
    EXPECT_EQ(tracker.up(QPointF(200, 300), 150, textTool()), PageTurn::next);

    tracker.down(PdfPointerKind::touch, QPointF(300, 300), 200);
    // A cancelled press is forgotten, so the release that follows counts as an up without a down.
    tracker.cancel();
    EXPECT_EQ(tracker.up(QPointF(100, 300), 250, textTool()), PageTurn::none);
}

TEST(PdfPageGesturesTest, TrackpadPanTurnsButAPinchNever)
{
    struct Step {
        double scale, rotation;
        // The movement since the gesture began, not since the last step: -40 followed by -81 is a
        // pan of 81, just past the limit of 80.
        QPointF total;
    };
    struct Case {
        const char *what;
        // One step with a scale or rotation marks the whole gesture as a pinch. Going back to
        // scale 1 and moving 200 sideways afterwards does not make it a pan again.
        std::vector<Step> steps;
        double zoom;
        PageTurn turn;
    } cases[] = {
        {"pan 81 left", {{1, 0, {-40, 0}}, {1, 0, {-81, 10}}}, 1, PageTurn::next},
        {"pan 81 right", {{1, 0, {81, 0}}}, 1, PageTurn::previous},
        {"pan 80", {{1, 0, {-80, 0}}}, 1, PageTurn::none},
        {"pan mostly down", {{1, 0, {-100, 70}}}, 1, PageTurn::none},
        {"pinch that also moved sideways", {{1.0, 0, {-50, 0}}, {1.2, 0, {-150, 0}}, {1, 0, {-200, 0}}}, 1,
         PageTurn::none},
        {"rotation", {{1, 5, {-150, 0}}, {1, 0, {-200, 0}}}, 1, PageTurn::none},
        {"zoomed page", {{1, 0, {-200, 0}}}, 1.05, PageTurn::none},
    };
    for (const Case &c : cases) {
        PdfTrackpadTracker tracker;
        PagingContext context = textTool();
        context.zoomScale = c.zoom;
        tracker.start(context);
        for (const Step &s : c.steps)
            tracker.update(s.scale, s.rotation, s.total, context, true, true);
        EXPECT_EQ(tracker.end(), c.turn) << c.what;
    }
}

TEST(PdfPageGesturesTest, TrackpadPansAZoomedPageOnlyWhereTheViewerDoesNot)
{
    PagingContext zoomed = textTool();
    zoomed.zoomScale = 2;
    PagingContext pen = zoomed;
    pen.penActive = true;
    PdfTrackpadTracker tracker;
    tracker.start(pen);
    // Starting on a zoomed page collects no movement for a page turn; the updates can only pan the
    // view.
    EXPECT_FALSE(tracker.accumulating());
    // The view is panned only when the first flag is false and the second true; the next two calls
    // change one flag each and are ignored.
    EXPECT_EQ(tracker.update(1, 0, {5, 5}, pen, false, true), PdfTrackpadTracker::Update::panView);
    EXPECT_EQ(tracker.update(1, 0, {5, 5}, pen, false, false), PdfTrackpadTracker::Update::ignored);
    EXPECT_EQ(tracker.update(1, 0, {5, 5}, pen, true, true), PdfTrackpadTracker::Update::ignored);
    PagingContext flatPen = pen;
    flatPen.zoomScale = 1;
    // At zoom 1 the same flags give no pan: the page has to be zoomed.
    EXPECT_EQ(tracker.update(1, 0, {5, 5}, flatPen, false, true), PdfTrackpadTracker::Update::ignored);
    EXPECT_EQ(tracker.end(), PageTurn::none);
}

TEST(PdfPageGesturesTest, TapNeedsAStillQuickPrimaryPress)
{
    struct Case {
        const char *what;
        PdfPointerKind kind;
        bool primaryOnly;
        QPointF move;
        qint64 ms;
        // The press starts on page 1, so a release on page 2 is no tap even without any movement.
        int upPage;
        bool tap;
    } cases[] = {
        {"click", PdfPointerKind::mouse, true, {0, 0}, 100, 1, true},
        {"mouse moved 1 pixel", PdfPointerKind::mouse, true, {1, 0}, 100, 1, true},
        {"mouse moved 2 pixels", PdfPointerKind::mouse, true, {2, 0}, 100, 1, false},
        {"finger moved 18 pixels", PdfPointerKind::touch, true, {0, 18}, 100, 1, true},
        {"finger moved 19 pixels", PdfPointerKind::touch, true, {0, 19}, 100, 1, false},
        {"right click", PdfPointerKind::mouse, false, {0, 0}, 100, 1, false},
        {"held 500 ms", PdfPointerKind::touch, true, {0, 0}, 500, 1, true},
        {"held 501 ms", PdfPointerKind::touch, true, {0, 0}, 501, 1, false},
        {"released on the facing page", PdfPointerKind::mouse, true, {0, 0}, 100, 2, false},
    };
    for (const Case &c : cases) {
        PdfTapTracker tracker;
        // The pointer number 7 ties down, move and up together.
        tracker.down(7, c.kind, c.primaryOnly, 1, QPointF(50, 50), 0);
        // up takes no position, so the distance is judged from the moves. A mouse may drift 1
        // pixel and a finger 18, which leaves room for an unsteady touch.
        tracker.move(7, QPointF(50, 50) + c.move);
        EXPECT_EQ(tracker.up(7, c.upPage, c.ms).has_value(), c.tap) << c.what;
    }

    PdfTapTracker twoFingers;
    twoFingers.down(1, PdfPointerKind::touch, true, 1, QPointF(50, 50), 0);
    twoFingers.down(2, PdfPointerKind::touch, true, 1, QPointF(90, 50), 5);
    // Both fingers are still and quick, up within 55 ms of their own press, yet neither counts as
    // a tap once two were down together.
    EXPECT_FALSE(twoFingers.up(1, 1, 50));
    EXPECT_FALSE(twoFingers.up(2, 1, 60));
}

TEST(PdfPageGesturesTest, PagePositionsClampToThePage)
{
    EXPECT_EQ(pdfPageFraction(QPointF(150, 100), QSizeF(300, 400)), QPointF(0.5, 0.25));
    // Each axis is clamped on its own: -20 of 300 becomes 0, and 900 of 400, which would be 2.25,
    // becomes 1.
    EXPECT_EQ(pdfPageFraction(QPointF(-20, 900), QSizeF(300, 400)), QPointF(0, 1));
}
