/*
 * Tracks whether the desktop wants less motion, as told by the settings portal on the session bus.
 * A refresh reads the animation setting, stores its inverse in the shared State and subscribes the
 * Listener, which updates the same field on later changes. isOn makes no bus call: it reads State,
 * where an override comes before the portal's value. A service name has to be set before refresh,
 * because the calls and the subscription take it from State as they are made.
 */
#include "platform/reduce_motion.h"

#include "platform/session_bus.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>

#include <memory>

namespace {

const QString kStandardName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");
constexpr int kCallTimeoutMs = 2000;

struct State {
    QString serviceName;
    std::optional<bool> override;
    bool reduce = false;
};

State &state()
{
    static State s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("ReduceMotion"), [] {
        QDBusConnection::sessionBus().disconnect(state().serviceName.isEmpty() ? kStandardName : state().serviceName, kPath,
                                                 kInterface, QStringLiteral("SettingChanged"), nullptr, nullptr);
        s = State{};
    });
    return s;
}

QString service()
{
    return state().serviceName.isEmpty() ? kStandardName : state().serviceName;
}

// A portal answer is a variant, and the older Read wraps it in a second one.
std::optional<bool> unwrap(QVariant value)
{
    // Peels one layer a turn, three at most: a variant in a variant holding false takes two turns
    // to reach the bool. Other types are then refused, not converted, so a number or a string
    // counts as no answer.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

QCoro::Task<QDBusMessage> call(QString method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service(), kPath, kInterface, method);
    message.setArguments({kNamespace, kKey});
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Answers with an error message of its own, so that refresh handles a missing bus like any
    // failed call.
    if (!bus.isConnected())
        co_return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"), QStringLiteral("no session bus"));
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message, kCallTimeoutMs));
    // The wait is only for a call still under way; one already finished has its reply ready. A
    // timeout also finishes the watcher, with an error as the reply.
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

// Receives the portal's change signal.
class Listener : public QObject
{
    Q_OBJECT
public:
    static Listener &instance()
    {
        static Listener listener;
        return listener;
    }
public Q_SLOTS:
    void settingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
    {
        // The portal sends this signal for other settings too.
        if (ns != kNamespace || key != kKey)
            return;
        // A value that is not a bool leaves the last known state as it was.
        if (const std::optional<bool> enabled = unwrap(QVariant::fromValue(value)))
            state().reduce = !*enabled;
    }
};

} // namespace

namespace ReduceMotion {

bool isOn()
{
    // An override of false wins as well; only an unset one lets the portal's value through.
    return state().override.value_or(state().reduce);
}

QCoro::Task<> refresh()
{
    co_await SessionBus::connection();
    QDBusMessage reply = co_await call(QStringLiteral("ReadOne"));
    // Any failure of ReadOne leads here, a timeout too, so a portal that never answers costs two
    // waits of 2000 ms, four seconds in all.
    if (reply.type() != QDBusMessage::ReplyMessage)
        reply = co_await call(QStringLiteral("Read"));
    std::optional<bool> enabled;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        enabled = unwrap(reply.arguments().constFirst());
    // Without a usable answer motion stays on, even if an earlier refresh had found it reduced.
    state().reduce = enabled ? !*enabled : false;
    Diag::line(QStringLiteral("[Motion] ") + (enabled ? (*enabled ? QStringLiteral("animations on") : QStringLiteral("reduce motion on"))
                                                      : QStringLiteral("no portal setting, animations on")));
    // The slot is found by this written signature, which must be changed together with the
    // parameters of settingChanged.
    QDBusConnection::sessionBus().connect(service(), kPath, kInterface, QStringLiteral("SettingChanged"), &Listener::instance(),
                                          SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void setServiceName(const QString &name)
{
    state().serviceName = name;
}

void setOverride(std::optional<bool> reduce)
{
    state().override = reduce;
}

} // namespace ReduceMotion

#include "reduce_motion.moc"
