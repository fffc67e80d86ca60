#pragma once

class AnimationController;
class QEvent;
class QMouseEvent;
class QWidget;

// A painted card's or button's press: it eases in while the left button is held and back out
// on release or when the pointer leaves; a release still over the widget is a tap. The widget
// forwards its mouse and leave events and paints with `eased()`.
class PressTap
{
public:
    PressTap(QWidget *widget, int durationMs);

    // The press from 0 (resting) to 1 (held), on an in-out curve.
    double eased() const;
    void press(QMouseEvent *event);
    // True when this release ends a press over the widget: the caller's tap.
    bool release(QMouseEvent *event);
    void leave();

private:
    QWidget *m_widget;
    AnimationController *m_animation;
    int m_durationMs;
    bool m_pressed = false;
};
