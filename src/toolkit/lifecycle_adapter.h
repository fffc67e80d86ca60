#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Watches the main window and reports the app's lifecycle to AppLifecycle: resumed when the
// window is shown, restored or activated; inactive when it loses the focus; paused when it is
// minimised or hidden, and at quit. It also tells when the window's first frame is out, so
// work the first frame does not need waits for it.
class LifecycleAdapter : public QObject
{
    Q_OBJECT
public:
    explicit LifecycleAdapter(QWidget *window);
    ~LifecycleAdapter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isAway() const;
    void firstFrameShown();

    QPointer<QWidget> m_window;
    bool m_firstFrameDue = true;
};
