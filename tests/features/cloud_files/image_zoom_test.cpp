/*
 * Checks the zoom and pan arithmetic of ImageZoom directly, with no widget or touch event
 * involved. A scenario gives a zoom its viewport, drives it with taps, factors and drags, then
 * reads back scale and offset. Both tests rest on one mapping: a view point p shows at scale * p +
 * offset. At scale s the offset stays between viewport * (1 - s) and 0, so the view leaves no gap
 * at an edge.
 */
#include "features/cloud_files/image_zoom.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Where a point of the unzoomed view shows on screen.
QPointF shown(const ImageZoom &z, QPointF p)
{
    return z.scale() * p + z.offset();
}

ImageZoom zoomOver(QSizeF viewport)
{
    ImageZoom z;
    z.setViewport(viewport);
    return z;
}

} // namespace

TEST(ImageZoom, ZoomRulesOfTheViewer)
{
    const QSizeF viewport(400, 300);
    // Holding a tapped point p still at 2.5 times needs the offset p - 2.5 * p, so a tap at (400,
    // 150) gives (-600, -225).
    const struct {
        const char *what;
        std::function<void(ImageZoom &)> steps;
        double scale;
        QPointF offset;
    } cases[] = {
        {"a double tap at the right edge zooms 2.5 times with that point fixed",
         [](ImageZoom &z) { z.doubleTap({400, 150}); }, 2.5, {-600, -225}},
        {"a double tap in the middle zooms about the middle", [](ImageZoom &z) { z.doubleTap({200, 150}); }, 2.5, {-300, -225}},
        {"a second double tap returns to the full view",
         [](ImageZoom &z) {
             z.doubleTap({400, 150});
             z.doubleTap({10, 10});
         },
         1.0, {0, 0}},
        {"after a pinch to 3 times a double tap returns to the full view",
         [](ImageZoom &z) {
             z.zoomBy(3.0, {100, 100});
             z.doubleTap({100, 100});
         },
         1.0, {0, 0}},
        {"panning the full view does nothing",
         [](ImageZoom &z) { z.panBy({50, 40}); }, 1.0, {0, 0}},
        {"zooming out cannot go below the full view", [](ImageZoom &z) { z.zoomBy(0.2, {300, 100}); }, 1.0, {0, 0}},
        {"zooming in stops at 5 times",
         [](ImageZoom &z) {
             z.zoomBy(4.0, {0, 0});
             z.zoomBy(4.0, {0, 0});
         },
         5.0, {0, 0}},
        {"zooming back out to 1 leaves no offset",
         [](ImageZoom &z) {
             z.zoomBy(2.0, {300, 200});
             z.zoomBy(0.1, {50, 50});
         },
         1.0, {0, 0}},
        {"a zoomed view cannot be dragged off screen",
         [](ImageZoom &z) {
             z.doubleTap({200, 150});
             // The drag starts from (-300, -225). At 2.5 times the offset may run from 400 - 1000
             // = -600 to 0 across and from 300 - 750 = -450 to 0 down, so it stops at (0, -450).
             z.panBy({5000, -5000});
         },
         2.5, {0, -450}},
        {"a zero or negative factor changes nothing",
         [](ImageZoom &z) {
             z.zoomBy(2.0, {0, 0});
             z.zoomBy(0.0, {0, 0});
             z.zoomBy(-1.0, {0, 0});
         },
         2.0, {0, 0}},
    };
    for (const auto &c : cases) {
        ImageZoom z = zoomOver(viewport);
        c.steps(z);
        EXPECT_DOUBLE_EQ(z.scale(), c.scale) << c.what;
        EXPECT_NEAR(z.offset().x(), c.offset.x(), 1e-9) << c.what;
        EXPECT_NEAR(z.offset().y(), c.offset.y(), 1e-9) << c.what;
    }
}

TEST(ImageZoom, ZoomingKeepsTheAnchorUnderThePointer)
{
    ImageZoom z = zoomOver({400, 300});
    const QPointF anchor(120, 90);
    z.zoomBy(1.8, anchor);
    EXPECT_NEAR(shown(z, anchor).x(), anchor.x(), 1e-9);
    EXPECT_NEAR(shown(z, anchor).y(), anchor.y(), 1e-9);
    // A second step about another point keeps that one.
    const QPointF second(300, 250);
    // Must be read before the next zoom changes the mapping. The first step left the offset at
    // (-96, -72), so x is (300 + 96) / 1.8 = 220.
    const QPointF under = z.toView(second);
    z.zoomBy(1.5, second);
    EXPECT_NEAR(shown(z, under).x(), second.x(), 1e-9);
    EXPECT_NEAR(shown(z, under).y(), second.y(), 1e-9);
    EXPECT_FALSE(z.isIdentity());
    z.doubleTap(second);
    EXPECT_TRUE(z.isIdentity());
}
