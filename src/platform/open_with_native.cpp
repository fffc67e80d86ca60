/*
 * Keeps one process-wide queue of file paths, which enqueue fills at the end and the channel
 * handler empties from the front.
 */
#include "platform/open_with_native.h"

#include "utils/reset_registry.h"

namespace {

QStringList &pending()
{
    static QStringList files;
    // Registered once, on the first use of the queue.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("OpenWithNative"), [] { files.clear(); });
    return files;
}

} // namespace

const QString OpenWithNative::kChannel = QStringLiteral("tavora/open_with");

void OpenWithNative::install()
{
    MethodChannel::registerNativeSide(kChannel, std::make_shared<OpenWithNative>());
}

void OpenWithNative::enqueue(const QStringList &paths)
{
    pending().append(paths);
}

bool OpenWithNative::hasPending()
{
    return !pending().isEmpty();
}

QCoro::Task<QVariant> OpenWithNative::handle(const QString &method, const QVariant &)
{
    if (method != QLatin1String("getInitialFile"))
        throw notImplemented(method);
    // With two paths queued, the first two calls answer them in order and a third gets an invalid
    // QVariant.
    if (pending().isEmpty())
        co_return QVariant();
    co_return QVariant(pending().takeFirst());
}
