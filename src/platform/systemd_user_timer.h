#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

// The one user timer that shows the app's planned notifications while it is closed:
// tavora-notify.timer (Persistent=true, so a time missed while the session was away fires at
// the next login) starts tavora-notify.service, which runs `<program> --deliver-notifications`.
// Every systemctl call goes through ProcessRunner with an argument list.
namespace SystemdUserTimer {

inline constexpr const char *kTimerUnit = "tavora-notify.timer";
inline constexpr const char *kServiceUnit = "tavora-notify.service";
inline constexpr const char *kDeliverArgument = "--deliver-notifications";

// $XDG_CONFIG_HOME/systemd/user.
QString unitFolder();
QString timerText(const QDateTime &at);
QString serviceText(const QString &program);

// Whether a systemd user manager answers.
QCoro::Task<bool> managerAnswers();
// Writes both units and sets the timer to `at` (local time); answers whether systemd took it.
QCoro::Task<bool> arm(QDateTime at, QString program);
// Stops the timer and keeps it from starting at the next login.
QCoro::Task<bool> disarm();

} // namespace SystemdUserTimer
