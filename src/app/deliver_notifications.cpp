/*
 * Delivers due reminders in a process without a window. `run` gives way to a running app, and
 * otherwise starts one detached coroutine whose last step ends the event loop.
 */
#include "app/deliver_notifications.h"

#include "platform/instance_probe.h"
#include "platform/systemd_user_timer.h"
#include "services/notification_plan.h"
#include "services/notification_scheduler.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstring>

namespace {

QCoro::Task<> deliverThenQuit()
{
    try {
        co_await NotificationScheduler::deliverHeadless(NotificationPlan::defaultPath(),
                                                       QCoreApplication::applicationFilePath());
    } catch (...) {
        // Nothing is rethrown, so the quit below is reached after a failed delivery too; otherwise
        // the process would stay in its event loop.
        Diag::line(QStringLiteral("[Notification] delivery failed: ") + Detached::describe(std::current_exception()));
    }
    // Queued, because a delivery that never suspends gets here before `app.exec()` has started,
    // and a direct quit would then have no effect.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

namespace DeliverNotifications {

bool requested(int argc, char *argv[])
{
    // Starts at 1, since argv[0] is the program itself.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], SystemdUserTimer::kDeliverArgument) == 0)
            return true;
    return false;
}

int run(int argc, char *argv[])
{
#ifdef TAVORA_RELEASE
    Diag::setEnabled(false);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    if (InstanceProbe::anotherInstanceRuns()) {
        Diag::line(QStringLiteral("[Notification] the app is running and shows its reminders itself"));
        return 0;
    }
    Detached::start(deliverThenQuit(), QStringLiteral("[Notification] "));
    return app.exec();
}

} // namespace DeliverNotifications
