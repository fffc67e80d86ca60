/*
 * Plays presses, moves and releases through a window and remembers the one pointer that is down,
 * so that release() can end what pressAndMove() began. Touch goes through QTest's touch events,
 * while mouse and pen share one path of mouse events that differ only in their device. Only one
 * gesture can be held at a time, since a new press overwrites the remembered one. The slop cases
 * at the end are a table for tests of when a press turns into a drag.
 */
#include "support/pointer_gesture.h"

#include "support/test_env.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace PointerGesture {

namespace {

struct Held {
    // Turns null when the window is destroyed with the pointer still down, which makes release()
    // do nothing.
    QPointer<QWidget> window;
    Pointer pointer = Pointer::mouse;
    QPoint at; // in the window
};
Held g_held;

QPointingDevice *touchScreen()
{
    // Made once and kept, so the press, move and release of a finger all come from the same
    // device.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

const QPointingDevice *pen()
{
    static const QPointingDevice device(QStringLiteral("test pen"), 4077, QInputDevice::DeviceType::Stylus,
                                        QPointingDevice::PointerType::Pen,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    return &device;
}

void sendMouse(QWidget *window, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The device is taken from g_held, so g_held must be filled in before the first event is sent.
    const QPointingDevice *device = g_held.pointer == Pointer::pen ? pen() : QPointingDevice::primaryPointingDevice();
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(window->mapToGlobal(at)), button, held, Qt::NoModifier,
                      device);
    // The event goes to the QWindow, and Qt then picks the widget under the point; the window
    // needs its native handle by now.
    QApplication::sendEvent(window->windowHandle(), &event);
}

} // namespace

const char *nameOf(Pointer pointer)
{
    switch (pointer) {
    case Pointer::mouse:
        return "mouse";
    case Pointer::touch:
        return "touch";
    case Pointer::pen:
        return "pen";
    }
    return "?";
}

void pressAndMove(QWidget *target, Pointer pointer, QPoint at, QPoint by)
{
    QWidget *window = target->window();
    g_held = {window, pointer, target->mapTo(window, at)};
    const QPoint from = g_held.at;
    // The end point is stored before anything is sent, and release() lets go there.
    g_held.at = from + by;
    if (pointer == Pointer::touch) {
        // The temporary sequence sends its touch event when it is destroyed at the end of the
        // statement, so press and move arrive as two events.
        QTest::touchEvent(window, touchScreen()).press(0, from, window);
        QTest::touchEvent(window, touchScreen()).move(0, g_held.at, window);
    } else {
        sendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendMouse(window, QEvent::MouseMove, g_held.at, Qt::NoButton, Qt::LeftButton);
    }
    TestEnv::pump();
}

void release()
{
    QWidget *window = g_held.window;
    if (!window)
        return;
    if (g_held.pointer == Pointer::touch)
        QTest::touchEvent(window, touchScreen()).release(0, g_held.at, window);
    else
        sendMouse(window, QEvent::MouseButtonRelease, g_held.at, Qt::LeftButton, Qt::NoButton);
    // Forgetting the window makes a second release() a no-op.
    g_held.window = nullptr;
    TestEnv::pump();
}

void stroke(QWidget *target, Pointer pointer, QPoint at, QPoint by)
{
    pressAndMove(target, pointer, at, by);
    release();
}

} // namespace PointerGesture

namespace PointerGesture {

const std::vector<SlopCase> &slopCases()
{
    static const std::vector<SlopCase> cases = [] {
        std::vector<SlopCase> out;
        for (const Pointer pointer : {Pointer::mouse, Pointer::touch, Pointer::pen}) {
            const int slop = pointer == Pointer::mouse ? 4 : 18;
            // The limit itself is not yet a drag: a mouse at 4 gives false and at 5 true, a finger
            // at 18 false and at 19 true.
            for (const int d : {3, 4, 5, 17, 18, 19})
                out.push_back({pointer, QPoint(d, 0), d > slop});
            // Squared, this is 9 + 4 = 13 against the mouse's 16, and the next is 9 + 9 = 18.
            out.push_back({pointer, QPoint(3, 2), false});
            out.push_back({pointer, QPoint(3, 3), pointer == Pointer::mouse});
        }
        return out;
    }();
    return cases;
}

} // namespace PointerGesture
