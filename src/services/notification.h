#pragma once

#include <QCoroTask>
#include <QString>

// The app's calls to its notification companion over "tavora_notification_channel". Each
// answers the companion's boolean; any failure (no companion, an error, an answer that is not
// a boolean) answers false and is logged under "[Notification] ".
namespace Notifications {

inline const QString kChannel = QStringLiteral("tavora_notification_channel");

QCoro::Task<bool> scheduleDailyNotification(int hour, int minute, QString title, QString body);
QCoro::Task<bool> cancelDailyNotification();
QCoro::Task<bool> requestNotificationPermission();
QCoro::Task<bool> checkNotificationStatus();

// One call on the channel with the rules above; the re-engagement calls share it.
QCoro::Task<bool> invokeForBool(QString method, QVariantMap arguments);

} // namespace Notifications
