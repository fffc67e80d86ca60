#pragma once

#include "platform/method_channel.h"

#include <memory>

class NotificationScheduler;

// The Linux side of "tavora_notification_channel": reminders go into the plan the scheduler
// fires, shown through the desktop's notification service; "permission" is that the service
// answers (Linux asks nobody).
class NotificationNativeSide : public NativeSide
{
public:
    static inline const QString kChannel = QStringLiteral("tavora_notification_channel");

    explicit NotificationNativeSide(std::shared_ptr<NotificationScheduler> scheduler);
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override;

    NotificationScheduler &scheduler() const { return *m_scheduler; }
    std::shared_ptr<NotificationScheduler> sharedScheduler() const { return m_scheduler; }

    // The app's own side: the plan in the app's data folder, the system timer running this
    // program. Answers the side for the exit's wait.
    static std::shared_ptr<NotificationNativeSide> install();

private:
    std::shared_ptr<NotificationScheduler> m_scheduler;
};
