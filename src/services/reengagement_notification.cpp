#include "services/reengagement_notification.h"

namespace ReengagementNotification {

QCoro::Task<> updateLastAppOpenTime()
{
    co_return;
}

QCoro::Task<> checkAndShowReengagementDialog(QObject *)
{
    co_return;
}

QCoro::Task<> scheduleReengagementNotifications()
{
    co_return;
}

} // namespace ReengagementNotification
