#pragma once

#include "platform/method_channel.h"

#include <QList>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class NotificationScheduler;

// The Linux side of "tavora/focus_alerts": each alert goes into the notification plan at its
// wall-clock time (shown by the same timers as the reminders, also while the app is closed
// when a systemd user manager runs), and a click on a shown alert is handed out once by
// "takeNotificationTap". "requestPermission" is that the notification service answers.
class FocusAlertsNativeSide : public QObject, public NativeSide
{
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("tavora/focus_alerts");

    explicit FocusAlertsNativeSide(std::shared_ptr<NotificationScheduler> scheduler);
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override;

    // Registers the side on the scheduler the reminders use.
    static std::shared_ptr<FocusAlertsNativeSide> install(std::shared_ptr<NotificationScheduler> scheduler);

private:
    void onShown(const QString &alertId, uint notificationId);
    void onTapped(uint notificationId);

    std::shared_ptr<NotificationScheduler> m_scheduler;
    QHash<uint, QString> m_shown; // the service's id -> the alert's
    QList<QString> m_taps;
};
