#pragma once

#include <QObject>

#include <functional>

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// The app's lifecycle as services see it. The window layer reports changes here (resumed:
// the main window is shown, restored or activated after a pause; inactive: it lost focus;
// paused: minimised or hidden, and at quit); services listen without knowing about windows.
class AppLifecycle : public QObject
{
    Q_OBJECT
public:
    static AppLifecycle &instance();

    AppLifecycleState state() const { return m_state; }
    bool isPaused() const { return m_state == AppLifecycleState::paused || m_state == AppLifecycleState::hidden; }

    // Emits stateChanged only on a change.
    void report(AppLifecycleState state);

    // Work the first frame does not need: runs at once while no window waits for its first
    // frame, else right after that frame, in the order asked (not at all once `context` is gone).
    void afterFirstFrame(QObject *context, std::function<void()> fn);
    // The window layer: a window is on its way to its first frame; that frame is out (or the
    // window went without one).
    void reportFirstFrameDue();
    void reportFirstFrame();

    // Start-up holds a first frame due from before the rooms are installed until the window
    // reports its own, so that what they ask to run after the first frame waits for it.
    class FrameDue
    {
    public:
        FrameDue() { instance().reportFirstFrameDue(); }
        ~FrameDue() { instance().reportFirstFrame(); }
        FrameDue(const FrameDue &) = delete;
        FrameDue &operator=(const FrameDue &) = delete;
    };

Q_SIGNALS:
    void stateChanged(AppLifecycleState state);
    void firstFrameShown();

private:
    AppLifecycle() = default;
    AppLifecycleState m_state = AppLifecycleState::resumed;
    int m_framesDue = 0;
};
