/*
 * Shows desktop notifications over the session bus and reports clicks on them. Posting goes
 * through notify(), which asks the service for its capabilities, escapes the body if needed and
 * then sends Notify. Both steps use call(), which turns a missing bus into an error reply, so its
 * callers need to test only the reply's type. Clicks take a separate path: listen() subscribes
 * NotificationTaps to the service's signal, and tapped() carries an id to compare with the one
 * from postTappable(). Both paths take the bus name from serviceName().
 */
#include "platform/desktop_notifier.h"

#include "platform/session_bus.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include <memory>

namespace {

const QString kTag = QStringLiteral("[Notification] ");
const QString kStandardName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 5000;

// The reset hook is registered on the first use of the name; once it has run, the empty name means
// the standard service again.
QString &overriddenName()
{
    static QString name;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("DesktopNotifier"), [] { name.clear(); });
    return name;
}

// One call to the service; the reply, or an error message when it did not answer.
QCoro::Task<QDBusMessage> call(QString method, QVariantList arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(DesktopNotifier::serviceName(), kPath, kInterface, method);
    message.setArguments(arguments);
    QDBusConnection bus = co_await SessionBus::connection();
    if (!bus.isConnected())
        co_return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                            QStringLiteral("no session bus"));
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message, kCallTimeoutMs));
    // A call that has already finished is answered without suspending. The watcher belongs to the
    // coroutine frame, so it outlives the wait and its reply can still be read.
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

// Works in one pass over the source text, so the ampersands it inserts are not escaped again: "a <
// b & c" becomes "a &lt; b &amp; c".
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

} // namespace

namespace DesktopNotifier {

// A subscription made earlier stays with the old name until listen() runs again.
void setServiceName(const QString &name)
{
    overriddenName() = name;
}

QString serviceName()
{
    return overriddenName().isEmpty() ? kStandardName : overriddenName();
}

QCoro::Task<bool> answers()
{
    const QDBusMessage reply = co_await call(QStringLiteral("GetServerInformation"), QVariantList());
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

namespace {

// Notify with the app's icon and hints; answers the service's reply.
QCoro::Task<QDBusMessage> notify(QString title, QString body, QStringList actions)
{
    const QDBusMessage capabilities = co_await call(QStringLiteral("GetCapabilities"), QVariantList());
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
        Diag::line(kTag + QStringLiteral("no notification service: ") + capabilities.errorMessage());
        // The failed reply goes back as it is, so callers see a missing service and a refused
        // Notify in the same form.
        co_return capabilities;
    }
    // A reply without arguments gives an empty list here, and the body is then sent unescaped as
    // plain text.
    const QStringList features = capabilities.arguments().value(0).toStringList();
    const QString shownBody = features.contains(QStringLiteral("body-markup")) ? escaped(body) : body;
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tavora")}};
    // The D-Bus signature follows the C++ types held in the list, so the 0 must stay unsigned and
    // the -1 signed. 0 asks for a new notification instead of replacing one, and -1 leaves the
    // display time to the service.
    QVariantList arguments{QStringLiteral("Tavora"), 0u, QString::fromLatin1(kAppIcon), title, shownBody, actions, hints, -1};
    const QDBusMessage reply = co_await call(QStringLiteral("Notify"), std::move(arguments));
    if (reply.type() != QDBusMessage::ReplyMessage)
        Diag::line(kTag + QStringLiteral("not shown: ") + reply.errorMessage());
    co_return reply;
}

} // namespace

QCoro::Task<std::optional<uint>> postTappable(QString title, QString body)
{
    // "default" is the click on the notification itself.
    QStringList actions;
    // Actions travel as pairs of key and label, so the empty label has to stay.
    actions << QStringLiteral("default") << QString();
    const QDBusMessage reply = co_await notify(std::move(title), std::move(body), std::move(actions));
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return std::nullopt;
    co_return reply.arguments().value(0).toUInt();
}

QCoro::Task<bool> post(QString title, QString body)
{
    const QDBusMessage reply = co_await notify(std::move(title), std::move(body), QStringList());
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace DesktopNotifier

NotificationTaps &NotificationTaps::instance()
{
    static NotificationTaps taps;
    // The disconnect repeats the arguments used in listen(), since it must name the same
    // subscription. Clearing the name afterwards lets the next listen() subscribe afresh.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("NotificationTaps"), [] {
        if (!taps.m_listeningTo.isEmpty())
            QDBusConnection::sessionBus().disconnect(taps.m_listeningTo, kPath, kInterface, QStringLiteral("ActionInvoked"), &taps,
                                                     SLOT(onActionInvoked(uint, QString)));
        taps.m_listeningTo.clear();
    });
    return taps;
}

QCoro::Task<> NotificationTaps::listen()
{
    QPointer<NotificationTaps> self(this);
    const QString service = DesktopNotifier::serviceName();
    if (m_listeningTo == service)
        co_return;
    QDBusConnection bus = co_await SessionBus::connection();
    // Checked again because the wait for the bus lets other code run: the object may be gone, or
    // an overlapping listen() may have subscribed already, and a second connection would report a
    // click twice.
    if (!self || !bus.isConnected() || self->m_listeningTo == service)
        co_return;
    if (!self->m_listeningTo.isEmpty())
        bus.disconnect(self->m_listeningTo, kPath, kInterface, QStringLiteral("ActionInvoked"), self.data(),
                       SLOT(onActionInvoked(uint, QString)));
    // The name is recorded only once the connection is made; when a first attempt fails it stays
    // empty and the next listen() tries again.
    if (bus.connect(service, kPath, kInterface, QStringLiteral("ActionInvoked"), self.data(), SLOT(onActionInvoked(uint, QString))))
        self->m_listeningTo = service;
}

void NotificationTaps::onActionInvoked(uint id, const QString &actionKey)
{
    // The id is passed on without checking that this process posted it, so receivers have to match
    // it themselves.
    if (actionKey == QLatin1String("default"))
        Q_EMIT tapped(id);
}
