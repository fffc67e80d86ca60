/*
 * Sends reminder requests over the notification channel and reduces every outcome to a bool. The
 * public calls only pick a method name and pack the arguments; invokeForBool() makes the call,
 * logs it and handles failures.
 */
#include "services/notification.h"

#include "platform/method_channel.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QVariantMap>

namespace Notifications {

namespace {
const QString kTag = QStringLiteral("[Notification] ");
}

// The parameters are taken by value, so they live in the coroutine while it is suspended.
QCoro::Task<bool> invokeForBool(QString method, QVariantMap arguments)
{
    Diag::line(kTag + method);
    try {
        const QVariant answer = co_await MethodChannel::named(kChannel).invokeMethod(method, arguments);
        // The type is checked before toBool(), which would also turn a number or a text into a
        // boolean.
        if (answer.typeId() != QMetaType::Bool) {
            Diag::line(kTag + method + QStringLiteral(" answered no boolean"));
            co_return false;
        }
        Diag::line(kTag + method + QStringLiteral(" answered ") + (answer.toBool() ? QStringLiteral("true") : QStringLiteral("false")));
        co_return answer.toBool();
    } catch (...) {
        // Nothing thrown by the call leaves this coroutine, so callers need no try block and
        // cannot tell a failure from a plain false.
        Diag::line(kTag + method + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<bool> scheduleDailyNotification(int hour, int minute, QString title, QString body)
{
    QVariantMap arguments{{QStringLiteral("hour"), hour},
                          {QStringLiteral("minute"), minute},
                          {QStringLiteral("title"), title},
                          {QStringLiteral("body"), body}};
    co_return co_await invokeForBool(QStringLiteral("scheduleNotification"), std::move(arguments));
}

QCoro::Task<bool> cancelDailyNotification()
{
    co_return co_await invokeForBool(QStringLiteral("cancelNotification"), QVariantMap());
}

QCoro::Task<bool> requestNotificationPermission()
{
    co_return co_await invokeForBool(QStringLiteral("requestPermission"), QVariantMap());
}

QCoro::Task<bool> checkNotificationStatus()
{
    co_return co_await invokeForBool(QStringLiteral("checkNotificationStatus"), QVariantMap());
}

} // namespace Notifications
