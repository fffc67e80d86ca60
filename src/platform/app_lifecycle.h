#pragma once

#include <QObject>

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

Q_SIGNALS:
    void stateChanged(AppLifecycleState state);

private:
    AppLifecycle() = default;
    AppLifecycleState m_state = AppLifecycleState::resumed;
};
