/*
 * Subscribes to logind's PrepareForSleep signal over D-Bus and turns its flag into the sleeping
 * and resumed signals. A start waits for the first frame, then goes through startNow to listen,
 * which makes the subscription. useBus reaches listen directly, dropping the earlier subscription
 * first. The bus name and service are kept because a later disconnect must name the same
 * connection and sender.
 */
#include "platform/sleep_watch.h"

#include "platform/app_lifecycle.h"

#include "utils/diag.h"
#include "utils/reset_registry.h"

namespace {

const QString kTag = QStringLiteral("[Sleep] ");
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

SleepWatch &SleepWatch::instance()
{
    static SleepWatch watch;
    // Registered once, on the first call. The lambda needs no capture because the watch is static,
    // and it disconnects before clearing the names that the disconnect uses.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("SleepWatch"), [] {
        if (watch.m_listening)
            QDBusConnection(watch.m_busName).disconnect(watch.m_service, kPath, kInterface, QStringLiteral("PrepareForSleep"), &watch,
                                                         SLOT(onPrepareForSleep(bool)));
        watch.m_listening = false;
        watch.m_starting = false;
        watch.m_busName.clear();
        watch.m_service.clear();
    });
    return watch;
}

void SleepWatch::start()
{
    // The second flag covers the wait for the first frame, so repeated calls queue one callback.
    // It is cleared before startNow, so a start that found no bus can be tried again.
    if (m_listening || m_starting)
        return;
    // The system bus is asked once the first frame is out: while the session bus is being
    // connected on the pool (its launch can take tens of milliseconds), Qt's bus lock would hold
    // the UI thread here.
    m_starting = true;
    AppLifecycle::instance().afterFirstFrame(this, [this] {
        m_starting = false;
        startNow();
    });
}

void SleepWatch::startNow()
{
    // useBus may have subscribed while the first frame was awaited; that subscription stays in
    // force.
    if (m_listening)
        return;
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        Diag::line(kTag + QStringLiteral("no system bus: wake-ups are not seen"));
        return;
    }
    listen(bus, kService);
}

void SleepWatch::useBus(const QDBusConnection &bus, const QString &service)
{
    if (m_listening)
        QDBusConnection(m_busName).disconnect(m_service, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                                              SLOT(onPrepareForSleep(bool)));
    m_listening = false;
    listen(bus, service);
}

void SleepWatch::listen(QDBusConnection bus, const QString &service)
{
    // The names are stored only on success, so they are meaningful only while m_listening is true.
    m_listening = bus.connect(service, kPath, kInterface, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    if (m_listening) {
        m_busName = bus.name();
        m_service = service;
    }
}

void SleepWatch::onPrepareForSleep(bool start)
{
    if (start)
        Q_EMIT sleeping();
    else
        Q_EMIT resumed();
}
