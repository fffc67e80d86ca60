/*
 * Sends wheel events to scroll areas of 200 by 100 with contents of different sizes and reads the
 * scroll bars to see which way each moved. Areas that went sideways are then wheeled back to their
 * start.
 */
#include "toolkit/sideways_wheel.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The pixel delta is left empty, so the angle is the one measure of movement. The event goes
// straight to the viewport, at a point inside it.
void wheel(QAbstractScrollArea &area, QPoint angle)
{
    const QPointF at(10, 10);
    QWheelEvent e(at, area.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &e);
}

} // namespace

TEST(SidewaysWheel, AnUpAndDownWheelScrollsAChipRowSidewaysAndLeavesOtherAreasAlone)
{
    struct Case {
        const char *name;
        QSize content;
        Qt::ScrollBarPolicy vertical;
        QPoint angle;
        bool sideways; // the row moved sideways
        bool upDown;   // the area moved up and down
    };
    // An angle of -120 is one notch down. The 1000 by 110 row overflows by 10 pixels in height,
    // yet with its vertical bar off it must go sideways. The 150 by 40 row fits, so neither bar
    // has a range.
    const Case cases[] = {
        {"a row wider than its area, wheel down", {1000, 40}, Qt::ScrollBarAlwaysOff, {0, -120}, true, false},
        {"a row a little taller than its area still goes sideways", {1000, 110}, Qt::ScrollBarAlwaysOff, {0, -120}, true, false},
        {"an area that scrolls up and down keeps its own scrolling", {1000, 400}, Qt::ScrollBarAsNeeded, {0, -120}, false, true},
        {"a row that fits has nowhere to go", {150, 40}, Qt::ScrollBarAlwaysOff, {0, -120}, false, false},
    };
    for (const Case &c : cases) {
        QScrollArea area;
        area.resize(200, 100);
        // Hiding the bar leaves its range in place, so its value still shows the movement.
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(c.vertical);
        auto *content = new QWidget;
        content->setFixedSize(c.content);
        area.setWidget(content);
        SidewaysWheel::install(&area);
        area.show();
        // Lets the area lay itself out, so the bars have their ranges before the wheel turns.
        QApplication::processEvents();
        wheel(area, c.angle);
        EXPECT_EQ(area.horizontalScrollBar()->value() > 0, c.sideways) << c.name;
        EXPECT_EQ(area.verticalScrollBar()->value() > 0, c.upDown) << c.name;
        // And back: a wheel up returns to the start.
        if (c.sideways) {
            // Far more notches than the one that moved it; the bar stops at 0.
            for (int i = 0; i < 40; ++i)
                wheel(area, -c.angle);
            EXPECT_EQ(area.horizontalScrollBar()->value(), 0) << c.name;
        }
    }
}
