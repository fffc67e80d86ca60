/*
 * Asks the native side over the "tavora/focus_alerts" channel for the tapped notification and
 * answers none for an empty reply or a standard exception.
 */
#include "features/productivity/focus/focus_alerts_macos.h"

#include "platform/method_channel.h"

FocusAlerts::FocusAlerts(QString notificationChannel)
    : m_notificationChannel(std::move(notificationChannel))
{
}

QCoro::Task<std::optional<QString>> FocusAlerts::takeTap()
{
    try {
        const QVariant reply = co_await MethodChannel::named(QStringLiteral("tavora/focus_alerts"))
                                   .invokeMethod(QStringLiteral("takeNotificationTap"));
        // An invalid reply converts to an empty string, so it also ends as none.
        const QString id = reply.toString();
        if (id.isEmpty())
            co_return std::nullopt;
        co_return id;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
