#pragma once

#include <QCoroTask>
#include <QString>

// Keeps the screen from blanking while asked: an inhibit of the desktop's screen saver
// (org.freedesktop.ScreenSaver on the session bus), released when no longer wanted or when the
// process ends (the bus drops it with the connection). Requests are applied one after another,
// so the last one wins.
namespace KeepAwake {

// Throws std::runtime_error when the screen saver does not answer.
QCoro::Task<> set(bool on);
// Whether an inhibit is held now.
bool isHeld();

// Tests serve a fake under a bus name of their own; empty restores the standard name.
void setServiceName(const QString &name);

} // namespace KeepAwake
