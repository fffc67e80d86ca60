/*
 * Holds or releases a screen saver inhibit by bringing the held cookie in line with the last wish.
 * set() records the wish and, unless a run is under way, loops over apply() until wish and cookie
 * agree. apply() sends one Inhibit or UnInhibit through call(), which reports a missing bus as an
 * error reply.
 */
#include "platform/keep_awake.h"

#include "platform/session_bus.h"
#include "utils/reset_registry.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QString kStandardName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int kCallTimeoutMs = 5000;

struct State {
    QString serviceName;
    // Present exactly while an inhibit counts as held; being optional, it lets a cookie of 0 count
    // as well.
    std::optional<uint> cookie;
    bool wanted = false;
    bool running = false;
};

State &state()
{
    static State s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("KeepAwake"), [] {
        s.serviceName.clear();
        s.cookie.reset();
        s.wanted = false;
        s.running = false;
    });
    return s;
}

QCoro::Task<QDBusMessage> call(QString method, QVariantList arguments)
{
    const QString service = state().serviceName.isEmpty() ? kStandardName : state().serviceName;
    QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, kInterface, method);
    message.setArguments(arguments);
    QDBusConnection bus = co_await SessionBus::connection();
    if (!bus.isConnected())
        co_return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                            QStringLiteral("no session bus"));
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message, kCallTimeoutMs));
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

QCoro::Task<> apply(bool on)
{
    State &s = state();
    if (on) {
        QVariantList arguments{QStringLiteral("Tavora"), QStringLiteral("A focus timer is running")};
        const QDBusMessage reply = co_await call(QStringLiteral("Inhibit"), std::move(arguments));
        // The cookie stays empty on failure while the wish stays on, so a later set(true) asks
        // again.
        if (reply.type() != QDBusMessage::ReplyMessage)
            throw std::runtime_error(("no screen saver: " + reply.errorMessage()).toStdString());
        s.cookie = reply.arguments().value(0).toUInt();
        co_return;
    }
    QVariantList arguments{*s.cookie};
    // Given up before the wait, after its value was copied into the arguments: isHeld() turns
    // false at once, and a refused release is not repeated with the same cookie.
    s.cookie.reset();
    const QDBusMessage reply = co_await call(QStringLiteral("UnInhibit"), std::move(arguments));
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error(("release refused: " + reply.errorMessage()).toStdString());
}

} // namespace

namespace KeepAwake {

QCoro::Task<> set(bool on)
{
    State &s = state();
    s.wanted = on;
    // One request at a time; one under way picks up what was asked meanwhile.
    if (s.running)
        co_return;
    s.running = true;
    try {
        // If set(false) arrives while Inhibit is still waiting, it only changes the wish and
        // returns. When the reply brings a cookie, the wish is false but a cookie is held, so the
        // loop goes round once more and releases it.
        while (s.wanted != s.cookie.has_value())
            co_await apply(s.wanted);
    } catch (...) {
        // Without this, later calls would take the failed run for one still under way and return
        // without asking.
        s.running = false;
        throw;
    }
    s.running = false;
}

bool isHeld()
{
    return state().cookie.has_value();
}

void setServiceName(const QString &name)
{
    state().serviceName = name;
}

} // namespace KeepAwake
