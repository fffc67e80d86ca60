#include "utils/async_lock.h"

#include <QCoreApplication>
#include <QMetaObject>

QCoro::Task<> AsyncLock::acquire()
{
    if (!m_held) {
        m_held = true;
        co_return;
    }
    // release() hands the lock straight to the first waiter, so it stays held meanwhile.
    co_await Awaiter{this};
}

void AsyncLock::release()
{
    if (m_waiters.empty()) {
        m_held = false;
        return;
    }
    std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}
