#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Watches the main window and reports the app's lifecycle to AppLifecycle: resumed when the
// window is shown, restored or activated; inactive when it loses the focus; paused when it is
// minimised or hidden, and at quit.
class LifecycleAdapter : public QObject
{
    Q_OBJECT
public:
    explicit LifecycleAdapter(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isAway() const;

    QPointer<QWidget> m_window;
};
