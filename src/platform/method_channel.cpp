/*
 * Routes calls between the app and the native side of a channel, both found by name in two
 * process-wide maps. Calls from the app look up the native side at the moment of the call, so a
 * side may be registered after its channel was made. Calls the other way go to the handler the app
 * set on the channel. A reset empties the handlers and the native sides but keeps the channel
 * objects.
 */
#include "platform/method_channel.h"

#include "utils/reset_registry.h"

#include <unordered_map>

ChannelException::ChannelException(QString code, QString message)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_what((m_code + QStringLiteral(": ") + m_message).toUtf8())
{
}

ChannelException NativeSide::notImplemented(const QString &method)
{
    return ChannelException(QStringLiteral("not_implemented"), QStringLiteral("No implementation for method ") + method);
}

namespace {

// Channels live as long as the process; the map owns them so nothing leaks at exit.
std::unordered_map<QString, std::unique_ptr<MethodChannel>> &channels()
{
    static std::unordered_map<QString, std::unique_ptr<MethodChannel>> map;
    // The channels stay, since callers keep references to them; only their app handlers go.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("MethodChannel handlers"), [] {
            for (auto &[name, channel] : map)
                channel->setMethodCallHandler(nullptr);
        });
    return map;
}

QHash<QString, std::shared_ptr<NativeSide>> &nativeSides()
{
    static QHash<QString, std::shared_ptr<NativeSide>> map;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("MethodChannel native sides"), [] {
            map.clear();
        });
    return map;
}

} // namespace

MethodChannel::MethodChannel(QString name)
    : m_name(std::move(name))
{
}

MethodChannel &MethodChannel::named(const QString &name)
{
    // The subscript adds an empty slot for a new name, which the next lines fill; the constructor
    // is private, so make_unique could not reach it.
    std::unique_ptr<MethodChannel> &slot = channels()[name];
    if (!slot)
        slot.reset(new MethodChannel(name));
    return *slot;
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString &method, const QVariant &arguments)
{
    // This copy stays in the coroutine's frame, so a side unregistered while its answer is pending
    // lives until the answer is done.
    const std::shared_ptr<NativeSide> side = nativeSide(m_name);
    if (!side)
        throw ChannelException(QStringLiteral("not_implemented"),
                               QStringLiteral("No native side for channel ") + m_name);
    co_return co_await side->handle(method, arguments);
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    m_handler = std::move(handler);
}

QCoro::Task<QVariant> MethodChannel::callApp(const QString &method, const QVariant &arguments)
{
    if (!m_handler)
        throw ChannelException(QStringLiteral("not_implemented"), QStringLiteral("No app handler on ") + m_name);
    // Copied into the frame, since replacing the handler during the await would otherwise destroy
    // the callable that is running.
    Handler handler = m_handler;
    co_return co_await handler(method, arguments);
}

void MethodChannel::registerNativeSide(const QString &name, std::shared_ptr<NativeSide> side)
{
    nativeSides().insert(name, std::move(side));
}

void MethodChannel::unregisterNativeSide(const QString &name)
{
    nativeSides().remove(name);
}

std::shared_ptr<NativeSide> MethodChannel::nativeSide(const QString &name)
{
    return nativeSides().value(name);
}
