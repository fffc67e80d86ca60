#pragma once

#include "platform/method_channel.h"
#include "services/notification_plan.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantList>

#include <memory>

class ClockTimer;
class NotificationScheduler;

// The Linux side of "tavora/reminders": the learner's reminders become entries of the
// notification plan, one per time each falls on in the next 14 days, shown by the same timers
// as the other notifications (while the app is closed only with a systemd user manager). The
// list is planned anew every day while the app runs. "permissionStatus" is "authorized" when
// the notification service answers, else "denied".
class RemindersNativeSide : public QObject, public NativeSide
{
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("tavora/reminders");
    static constexpr int kDaysAhead = 14;
    static constexpr qint64 kRenewMs = 24LL * 60 * 60 * 1000;

    explicit RemindersNativeSide(std::shared_ptr<NotificationScheduler> scheduler);
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override;

    static std::shared_ptr<RemindersNativeSide> install(std::shared_ptr<NotificationScheduler> scheduler);

    // The entries of these spec maps from `now` on; specs that are not readable give none.
    static QList<PlannedNotification> plannedTimes(const QVariantList &specs, const QDateTime &now);

private:
    void plan();

    std::shared_ptr<NotificationScheduler> m_scheduler;
    QVariantList m_specs;
    ClockTimer *m_renew = nullptr;
};
