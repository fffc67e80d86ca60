/*
 * Sends the reminder calls over the platform method channel and turns enabled reminders into the
 * maps that travel with them. A caller builds the list with `nativeReminderSpecs` and passes it to
 * `sync`; nothing here joins the two steps. Each channel call catches whatever is thrown and logs
 * it, then falls through to its default answer.
 */
#include "features/productivity/reminders/mac_reminders_service.h"

#include "platform/method_channel.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QVariantMap>

namespace {
const QString kTag = QStringLiteral("[Reminders] ");
}

namespace MacRemindersService {

QCoro::Task<QString> permissionStatus()
{
    try {
        const QVariant answer = co_await MethodChannel::named(kChannel).invokeMethod(QStringLiteral("permissionStatus"));
        // A null answer looks the same to the caller as a failed call.
        co_return answer.isNull() || !answer.isValid() ? QStringLiteral("notDetermined") : answer.toString();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("permission status failed: ") + Detached::describe(std::current_exception()));
    }
    co_return QStringLiteral("notDetermined");
}

QCoro::Task<bool> sync(QVariantList specs)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("items"), specs);
    try {
        const QVariant answer = co_await MethodChannel::named(kChannel).invokeMethod(QStringLiteral("sync"), arguments);
        // Only a real bool that is true counts as success; no answer, or a value of another type,
        // gives false.
        co_return answer.typeId() == QMetaType::Bool && answer.toBool();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("sync failed: ") + Detached::describe(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<> cancelAll()
{
    try {
        co_await MethodChannel::named(kChannel).invokeMethod(QStringLiteral("cancelAll"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("cancelAll failed: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace MacRemindersService

QVariantList nativeReminderSpecs(const QList<MacReminder> &reminders)
{
    QVariantList specs;
    for (const MacReminder &r : reminders) {
        // `sync` replaces the whole plan, so leaving a disabled reminder out is what takes it off.
        if (!r.enabled)
            continue;
        QVariantMap spec{{QStringLiteral("id"), r.id},
                         {QStringLiteral("title"), r.text},
                         {QStringLiteral("freq"), macReminderFreqName(r.freq)},
                         {QStringLiteral("hour"), r.hour},
                         {QStringLiteral("minute"), r.minute}};
        // Monday, 1, becomes 1 % 7 + 1 = 2, and Sunday, 7, becomes 7 % 7 + 1 = 1. Without a stored
        // weekday the key is left out.
        if (r.freq == MacReminderFreq::weekly && r.weekday)
            spec.insert(QStringLiteral("weekday"), (*r.weekday % 7) + 1);
        if (r.freq == MacReminderFreq::monthly && r.day)
            spec.insert(QStringLiteral("day"), *r.day);
        specs.append(spec);
    }
    return specs;
}
