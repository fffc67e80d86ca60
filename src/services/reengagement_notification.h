#pragma once

#include <QCoroTask>

class QObject;

// Stands in for the re-engagement notifications until they arrive: nothing is asked, recorded
// or scheduled.
namespace ReengagementNotification {

// Records when the app was opened or brought back.
QCoro::Task<> updateLastAppOpenTime();
// Asks once, in the app's own dialog, whether reminders may be sent.
QCoro::Task<> checkAndShowReengagementDialog(QObject *context);
// Plans the series of reminders when the app goes to the background.
QCoro::Task<> scheduleReengagementNotifications();

} // namespace ReengagementNotification
