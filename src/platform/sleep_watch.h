#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// The machine's sleep as logind tells it (org.freedesktop.login1.Manager's PrepareForSleep on
// the system bus). Timers on the monotonic clock do not count the time asleep, so whatever is
// due at a wall-clock time looks again when the machine wakes.
class SleepWatch : public QObject
{
    Q_OBJECT
public:
    static SleepWatch &instance();

    // Starts listening (once), after the first frame while one is due; without a system bus
    // nothing is ever reported.
    void start();
    bool isListening() const { return m_listening; }

    // Tests listen on another bus, to a sender of their own.
    void useBus(const QDBusConnection &bus, const QString &service);

Q_SIGNALS:
    // PrepareForSleep(false): the machine is awake again.
    void resumed();
    void sleeping();

private Q_SLOTS:
    void onPrepareForSleep(bool start);

private:
    SleepWatch() = default;
    void startNow();
    void listen(QDBusConnection bus, const QString &service);

    bool m_listening = false;
    bool m_starting = false;
    QString m_busName;
    QString m_service;
};
