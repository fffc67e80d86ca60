#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>

#include <optional>

// The desktop's settings portal on the session bus under a bus name of this process's own,
// answering the animation setting it was given (none: a portal without it).
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakePortal(std::optional<bool> animations);
    ~FakePortal() override;
    bool serving() const { return m_serving; }
    const QString &name() const { return m_name; }
    QStringList asked;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &ns, const QString &key);

private:
    QDBusConnection m_connection;
    QString m_name;
    std::optional<bool> m_animations;
    bool m_serving = false;
};
