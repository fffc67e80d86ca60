#pragma once

#include <QCoroTask>
#include <QString>

// The desktop's notification service (org.freedesktop.Notifications on the session bus).
// Every notification carries the app's own icon; a body is escaped when the service reads
// markup in bodies.
namespace DesktopNotifier {

// The icon name every notification shows (the one the app installs).
inline constexpr const char *kAppIcon = "tavora";

// Whether a notification service answers on the session bus.
QCoro::Task<bool> answers();
// Shows one notification; answers whether the service took it.
QCoro::Task<bool> post(QString title, QString body);

// Tests serve a fake under a bus name of their own; empty restores the standard name.
void setServiceName(const QString &name);
QString serviceName();

} // namespace DesktopNotifier
