#pragma once

#include <QCoroTask>
#include <QDBusConnection>

// The user's session bus. Its first connection can take a while, and where no bus runs libdbus
// starts one (it forks a helper): it is made on a worker, so the UI thread does not wait for it.
// A failed connection is not tried again.
namespace SessionBus {

// Starts the connection on the global pool and returns at once.
void warmUp();
// The connection, once made (or failed) off the UI thread.
QCoro::Task<QDBusConnection> connection();

} // namespace SessionBus
