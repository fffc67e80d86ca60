/*
 * Puts an object on the session bus that answers the notification calls and keeps what it was
 * sent, so that a test can read it back from `shown`. The constructor opens a private connection,
 * exports the object, claims the name and points DesktopNotifier at it; the destructor withdraws
 * these. The ids Notify() hands out are what click() sends back to the app as a signal.
 */
#include "support/fake_notification_service.h"

#include "platform/desktop_notifier.h"

#include <QCoreApplication>
#include <QDBusMessage>

namespace {

int &serial()
{
    static int n = 0;
    return n;
}

} // namespace

// Members are initialised in declaration order, so m_connection raises serial() before m_name
// reads it: the first fake gets "fake-notifications-1" and a name ending in "n1".
FakeNotificationService::FakeNotificationService(bool markup)
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                 QStringLiteral("fake-notifications-%1").arg(++serial())))
    , m_name(QStringLiteral("app.tavora.test.Notifications.p%1.n%2").arg(QCoreApplication::applicationPid()).arg(serial()))
    , m_markup(markup)
{
    // The name is claimed last, so a caller that finds it also finds the object behind it.
    m_serving = m_connection.isConnected()
                && m_connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                               QDBusConnection::ExportAllSlots)
                && m_connection.registerService(m_name);
    DesktopNotifier::setServiceName(m_name);
}

FakeNotificationService::~FakeNotificationService()
{
    DesktopNotifier::setServiceName(QString());
    m_connection.unregisterService(m_name);
    m_connection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(m_connection.name());
}

QStringList FakeNotificationService::GetCapabilities()
{
    return m_markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")} : QStringList{QStringLiteral("body")};
}

uint FakeNotificationService::Notify(const QString &appName, uint, const QString &appIcon, const QString &summary,
                                     const QString &body, const QStringList &, const QVariantMap &hints, int)
{
    shown.append(Shown{appName, appIcon, summary, body, hints});
    // The id to replace is ignored: an update becomes a new entry with a new id, starting at 1.
    return ++m_lastId;
}

QString FakeNotificationService::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = QStringLiteral("Tavora tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

void FakeNotificationService::click(uint id)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    // "default" is the action key the notification specification gives to a click on the
    // notification itself.
    signal << id << QStringLiteral("default");
    m_connection.send(signal);
}
