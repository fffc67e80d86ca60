/*
 * Answers the calls that arrive on the notification channel by checking their arguments and
 * editing the reminder plan. Edits go through the scheduler's change(), which hands the plan and
 * the current time to a lambda, while permission and status questions go to the desktop notifier.
 * install() builds the scheduler, ties it to wake-ups from sleep and registers the handler; the
 * handler shares ownership of the scheduler.
 */
#include "services/notification_native.h"

#include "platform/desktop_notifier.h"
#include "platform/sleep_watch.h"
#include "services/notification_scheduler.h"
#include "utils/detached.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariantMap>

namespace {

ChannelException badArgument(const QString &method, const QString &key)
{
    return ChannelException(QStringLiteral("bad_arguments"), method + QStringLiteral(": ") + key);
}

int intArg(const QString &method, const QVariantMap &args, const QString &key, int low, int high)
{
    const QVariant value = args.value(key);
    bool ok = false;
    const double number = value.toDouble(&ok);
    const bool numeric = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                         || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::UInt;
    if (!numeric || !ok || number != static_cast<double>(static_cast<int>(number)) || number < low || number > high)
        throw badArgument(method, key);
    return static_cast<int>(number);
}

// A missing key throws as well; an empty text is accepted.
QString textArg(const QString &method, const QVariantMap &args, const QString &key)
{
    const QVariant value = args.value(key);
    if (value.typeId() != QMetaType::QString)
        throw badArgument(method, key);
    return value.toString();
}

} // namespace

NotificationNativeSide::NotificationNativeSide(std::shared_ptr<NotificationScheduler> scheduler)
    : m_scheduler(std::move(scheduler))
{
}

QCoro::Task<QVariant> NotificationNativeSide::handle(const QString &method, const QVariant &arguments)
{
    // Anything but a map becomes an empty one, so the scheduling methods then fail on their first
    // argument.
    const QVariantMap args = arguments.toMap();
    if (method == QLatin1String("scheduleNotification")) {
        // The arguments are all checked before change() is called, so a bad one leaves the plan
        // untouched.
        const int hour = intArg(method, args, QStringLiteral("hour"), 0, 23);
        const int minute = intArg(method, args, QStringLiteral("minute"), 0, 59);
        const QString title = textArg(method, args, QStringLiteral("title"));
        const QString body = textArg(method, args, QStringLiteral("body"));
        co_return m_scheduler->change([&](NotificationPlan &plan, const QDateTime &now) {
            plan.setDaily(hour, minute, title, body, now);
        });
    }
    if (method == QLatin1String("cancelNotification"))
        co_return m_scheduler->change([](NotificationPlan &plan, const QDateTime &) { plan.clearDaily(); });
    if (method == QLatin1String("scheduleReengagementNotification")) {
        const QString title = textArg(method, args, QStringLiteral("title"));
        const QString body = textArg(method, args, QStringLiteral("body"));
        const int days = intArg(method, args, QStringLiteral("daysFromNow"), 0, 3660);
        const int hour = intArg(method, args, QStringLiteral("hour"), 0, 23);
        const int minute = intArg(method, args, QStringLiteral("minute"), 0, 59);
        // Optional, unlike the title and body: a missing icon name becomes an empty string instead
        // of an error.
        const QString icon = args.value(QStringLiteral("iconName")).toString();
        co_return m_scheduler->change([&](NotificationPlan &plan, const QDateTime &now) {
            // Counts calendar days from today's local date, then sets the time of day. On 10
            // March, 3 days at 9:30 means 13 March, 9:30 local time, whatever the hour is now; 0
            // days means today.
            const QDateTime at(now.toLocalTime().date().addDays(days), QTime(hour, minute));
            plan.addReengagement(title, body, icon, at);
        });
    }
    if (method == QLatin1String("cancelReengagementNotifications"))
        co_return m_scheduler->change([](NotificationPlan &plan, const QDateTime &) { plan.clearReengagement(); });
    if (method == QLatin1String("requestPermission") || method == QLatin1String("checkNotificationStatus"))
        co_return co_await DesktopNotifier::answers();
    throw notImplemented(method);
}

std::shared_ptr<NotificationNativeSide> NotificationNativeSide::install()
{
    auto scheduler = std::make_shared<NotificationScheduler>(NotificationPlan::defaultPath(),
                                                             QCoreApplication::applicationFilePath());
    // The in-app timer runs on the monotonic clock, which stops while the machine sleeps: what
    // came due meanwhile is shown on waking, at the wall clock's word.
    QPointer<NotificationScheduler> weak(scheduler.get());
    // The lambda holds a weak pointer, so the connection does not keep the scheduler alive. With
    // the scheduler as context object, the connection also ends when it is destroyed.
    QObject::connect(&SleepWatch::instance(), &SleepWatch::resumed, scheduler.get(), [weak] {
        if (weak)
            Detached::start(weak->deliverDue(), QStringLiteral("[Notification] "));
    });
    // Started after the connection is made, so a wake-up reported from then on finds its receiver.
    SleepWatch::instance().start();
    auto side = std::make_shared<NotificationNativeSide>(std::move(scheduler));
    MethodChannel::registerNativeSide(kChannel, side);
    return side;
}
