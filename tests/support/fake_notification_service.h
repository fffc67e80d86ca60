#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A desktop notification service on the session bus under a bus name of this process's own,
// on a connection of its own, so the app's calls cross the bus as they would to the desktop's.
// While alive the app's notifier is pointed at it. `markup` says whether it reads markup in
// bodies.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    explicit FakeNotificationService(bool markup = true);
    ~FakeNotificationService() override;

    // Whether the session bus took the name (no bus: the test cannot use the fake).
    bool isServing() const { return m_serving; }
    QList<Shown> shown;

    // The user clicks the notification the service numbered `id` (the i-th shown is i + 1).
    void click(uint id);

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

private:
    QDBusConnection m_connection;
    QString m_name;
    bool m_markup;
    bool m_serving = false;
    uint m_lastId = 0;
};
