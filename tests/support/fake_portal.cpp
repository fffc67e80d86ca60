/*
 * Answers the settings portal's ReadOne on a private session-bus connection and notes each key it
 * was asked for.
 */
#include "support/fake_portal.h"

#include <QCoreApplication>

namespace {

int &serial()
{
    static int n = 0;
    return n;
}

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

FakePortal::FakePortal(std::optional<bool> animations)
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal-%1").arg(++serial())))
    , m_name(QStringLiteral("app.tavora.test.Portal.p%1.n%2").arg(QCoreApplication::applicationPid()).arg(serial()))
    , m_animations(animations)
{
    // The name comes last, so whoever sees it can already reach the object; a failed step leaves
    // serving() false.
    m_serving = m_connection.isConnected() && m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
                && m_connection.registerService(m_name);
}

FakePortal::~FakePortal()
{
    m_connection.unregisterService(m_name);
    m_connection.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(m_connection.name());
}

QDBusVariant FakePortal::ReadOne(const QString &ns, const QString &key)
{
    // Noted before the answer is chosen, so unknown keys show up too, as "namespace/key".
    asked << ns + QLatin1Char('/') + key;
    if (ns == QLatin1String("org.gnome.desktop.interface") && key == QLatin1String("enable-animations") && m_animations)
        return QDBusVariant(*m_animations);
    // Other keys, and the animation key when no value was given, get a string variant instead of a
    // bool, not a D-Bus error.
    return QDBusVariant(QString());
}
