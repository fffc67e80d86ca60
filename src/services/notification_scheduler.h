#pragma once

#include "services/notification_plan.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ClockTimer;

// Shows the planned notifications. While the app runs, a timer on the clock fires them; for
// the time it is closed, the systemd user timer is kept set to the next one (when a user
// manager answers; otherwise nothing fires while closed).
class NotificationScheduler : public QObject
{
    Q_OBJECT
public:
    // The longest the in-app timer sleeps before it looks at the plan again.
    static constexpr qint64 kLongestSleepMs = 10 * 60 * 1000;

    NotificationScheduler(QString planPath, QString program, QObject *parent = nullptr);

    const NotificationPlan &plan() const { return m_plan; }
    // Changes the plan, keeps it in its file and sets both timers anew; answers whether the
    // file took it.
    bool change(const std::function<void(NotificationPlan &plan, const QDateTime &now)> &edit);
    // Shows what is due (what the in-app timer runs).
    QCoro::Task<> deliverDue();
    // Ends once the system timer matches the plan.
    QCoro::Task<> settled();

    // The closed app's run: shows what is due, drops what is over an hour late, keeps the plan
    // and sets the system timer to what comes next.
    static QCoro::Task<> deliverHeadless(QString planPath, QString program);

Q_SIGNALS:
    void systemTimerSettled();
    // A planned alert was shown; the service names it `notificationId`.
    void alertShown(const QString &alertId, uint notificationId);

private:
    void armInApp();
    void requestSystemRearm();
    QCoro::Task<> rearmSystem();

    QString m_planPath;
    QString m_program;
    NotificationPlan m_plan;
    ClockTimer *m_timer = nullptr;
    bool m_delivering = false;
    bool m_rearmRunning = false;
    bool m_rearmAgain = false;
    // What the system timer was last set to (none: stopped); unknown until first set.
    std::optional<std::optional<qint64>> m_systemArmedFor;
};
