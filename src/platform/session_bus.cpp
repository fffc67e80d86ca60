#include "platform/session_bus.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace SessionBus {

namespace {

// Once made, or failed, Qt keeps the connection, and asking again returns at once.
std::atomic<bool> g_made{false};

bool connect()
{
    const bool connected = QDBusConnection::sessionBus().isConnected();
    g_made.store(true);
    return connected;
}

} // namespace

void warmUp()
{
    QThreadPool::globalInstance()->start(connect);
}

QCoro::Task<QDBusConnection> connection()
{
    if (!g_made.load())
        co_await QtConcurrent::run(connect);
    co_return QDBusConnection::sessionBus();
}

} // namespace SessionBus
