#include "platform/desktop_notifier.h"

#include "platform/session_bus.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <memory>

namespace {

const QString kTag = QStringLiteral("[Notification] ");
const QString kStandardName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCallTimeoutMs = 5000;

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
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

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

QCoro::Task<bool> post(QString title, QString body)
{
    const QDBusMessage capabilities = co_await call(QStringLiteral("GetCapabilities"), QVariantList());
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
        Diag::line(kTag + QStringLiteral("no notification service: ") + capabilities.errorMessage());
        co_return false;
    }
    const QStringList features = capabilities.arguments().value(0).toStringList();
    const QString shownBody = features.contains(QStringLiteral("body-markup")) ? escaped(body) : body;
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tavora")}};
    QVariantList arguments{QStringLiteral("Tavora"), 0u, QString::fromLatin1(kAppIcon), title, shownBody, QStringList(),
                           hints, -1};
    const QDBusMessage reply = co_await call(QStringLiteral("Notify"), std::move(arguments));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Diag::line(kTag + QStringLiteral("not shown: ") + reply.errorMessage());
        co_return false;
    }
    co_return true;
}

} // namespace DesktopNotifier
