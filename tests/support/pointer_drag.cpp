/*
 * Plays a drag as a press, evenly spaced moves and a release, each handed synchronously to the
 * widget with a made-up timestamp. No real time passes between them, and the event loop is pumped
 * only after the release.
 */
#include "support/pointer_drag.h"

#include "support/test_env.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace PointerDrag {

namespace {

void send(QWidget *target, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons, quint64 timeMs)
{
    QMouseEvent event(type, local, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    event.setTimestamp(timeMs);
    QApplication::sendEvent(target, &event);
}

} // namespace

void vertical(QWidget *target, int dy, Pace pace)
{
    // A handler may delete the widget in the middle of the drag, so this is checked before each
    // use after the press.
    QPointer<QWidget> alive(target);
    // Global positions stay put while the widget moves with what it drags.
    const QPointF start(target->width() / 2.0, target->height() / 2.0);
    const QPointF globalStart = target->mapToGlobal(start);
    quint64 t = 100000;
    const auto localOf = [&](qreal offset) { return alive->mapFromGlobal(globalStart + QPointF(0, offset)); };
    send(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, t);
    for (int i = 1; i <= pace.steps && alive; ++i) {
        // With kFling and dy 60, six moves of 10 pixels come 8 ms apart, ending at 100048, and the
        // release carries that same time.
        t += pace.msPerStep;
        send(alive, QEvent::MouseMove, localOf(qreal(dy) * i / pace.steps), Qt::NoButton, Qt::LeftButton, t);
    }
    if (!alive)
        return;
    t += pace.pauseBeforeReleaseMs;
    send(alive, QEvent::MouseButtonRelease, localOf(dy), Qt::LeftButton, Qt::NoButton, t);
    TestEnv::pump();
}

} // namespace PointerDrag
