#include "toolkit/lifecycle_adapter.h"

#include "platform/app_lifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

LifecycleAdapter::LifecycleAdapter(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [] { AppLifecycle::instance().report(AppLifecycleState::paused); });
}

bool LifecycleAdapter::isAway() const
{
    return !m_window || !m_window->isVisible() || m_window->isMinimized();
}

bool LifecycleAdapter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    AppLifecycle &lifecycle = AppLifecycle::instance();
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
        if (!m_window->isMinimized())
            lifecycle.report(AppLifecycleState::resumed);
        break;
    case QEvent::WindowStateChange:
        lifecycle.report(isAway() ? AppLifecycleState::paused : AppLifecycleState::resumed);
        break;
    case QEvent::Hide:
        lifecycle.report(AppLifecycleState::paused);
        break;
    case QEvent::WindowDeactivate:
        // Minimising deactivates too; that stays a pause.
        if (!isAway())
            lifecycle.report(AppLifecycleState::inactive);
        break;
    default:
        break;
    }
    return false;
}
