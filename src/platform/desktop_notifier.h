#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The desktop's notification service (org.freedesktop.Notifications on the session bus).
// Every notification carries the app's own icon; a body is escaped when the service reads
// markup in bodies.
namespace DesktopNotifier {

// The icon name every notification shows (the one the app installs).
inline constexpr const char *kAppIcon = "tavora";

// Whether a notification service answers on the session bus.
QCoro::Task<bool> answers();
// Shows one notification; answers whether the service took it.
QCoro::Task<bool> post(QString title, QString body);
// Shows one notification the user can click; answers the service's id for it, or none.
QCoro::Task<std::optional<uint>> postTappable(QString title, QString body);

// Tests serve a fake under a bus name of their own; empty restores the standard name.
void setServiceName(const QString &name);
QString serviceName();

} // namespace DesktopNotifier

// Clicks on notifications shown with postTappable, as the service reports them while this
// process listens.
class NotificationTaps : public QObject
{
    Q_OBJECT
public:
    static NotificationTaps &instance();
    // Starts listening on the session bus (once per service name).
    QCoro::Task<> listen();

Q_SIGNALS:
    void tapped(uint notificationId);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);

private:
    NotificationTaps() = default;
    QString m_listeningTo;
};
