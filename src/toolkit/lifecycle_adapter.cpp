#include "toolkit/lifecycle_adapter.h"

#include "platform/app_lifecycle.h"
#include "toolkit/post_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

LifecycleAdapter::LifecycleAdapter(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [] { AppLifecycle::instance().report(AppLifecycleState::paused); });
    AppLifecycle::instance().reportFirstFrameDue();
    // A turn later than the window's own post-frame steps, so the screens' steps come first.
    PostFrame::afterNextPaint(window, [self = QPointer<LifecycleAdapter>(this)] {
        PostFrame::nextTurn(self, [self] { self->firstFrameShown(); });
    });
}

LifecycleAdapter::~LifecycleAdapter()
{
    // A window that goes before its first frame holds nothing back; what waited runs on the
    // next turn, once the window's own objects (often the waiters) are gone with it.
    if (std::exchange(m_firstFrameDue, false))
        QTimer::singleShot(0, &AppLifecycle::instance(), [] { AppLifecycle::instance().reportFirstFrame(); });
}

void LifecycleAdapter::firstFrameShown()
{
    if (!std::exchange(m_firstFrameDue, false))
        return;
    AppLifecycle::instance().reportFirstFrame();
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
