/*
 * Loads the PDF engine at run time and carries its calls back to the event loop. The first request
 * for the API walks the module directories, fills a table of function pointers by symbol name and
 * keeps the result, or the failure, for the rest of the process. In the other direction, replies
 * and channel signals are queued on the application object, and the handler is looked up when the
 * queued call runs. The handler tables have no lock, so opening and closing belong on the
 * application's thread.
 */
#include "features/pdf_editor/engine/pdf_engine_api.h"

#include "features/pdf_editor/engine/pdf_errors.h"
#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMetaObject>

#include <mutex>

namespace {

template<typename F>
void resolve(QLibrary &library, F &slot, const char *name)
{
    // The cast checks no signature: the slot's type must match what the engine exports under this
    // name.
    slot = reinterpret_cast<F>(library.resolve(name));
    if (!slot)
        throw PdfEngineError(QStringLiteral("The PDF engine has no %1").arg(QLatin1String(name)));
}

// Never unloaded: lanes and callbacks may outlive any one user.
QLibrary *g_library = nullptr;

PdfEngineApi loadLibrary()
{
    QString errors;
    for (const QString &dir : Modules::directories()) {
        auto *library = new QLibrary(QDir(dir).filePath(QStringLiteral("libtavora_pdf_engine.so")));
        if (!library->load()) {
            errors += library->errorString() + QLatin1Char(' ');
            delete library;
            continue;
        }
        PdfEngineApi api{};
        resolve(*library, api.registerPost, "pdf_engine_register_post");
        resolve(*library, api.laneSpawn, "lane_spawn");
        resolve(*library, api.laneSubmit, "lane_submit");
        resolve(*library, api.laneJobCancel, "lane_job_cancel");
        resolve(*library, api.laneChannelRelease, "lane_channel_release");
        resolve(*library, api.laneKill, "lane_kill");
        resolve(*library, api.channelInitRead, "channel_init_read");
        resolve(*library, api.channelInitWrite, "channel_init_write");
        resolve(*library, api.channelSignalRead, "channel_signal_read");
        resolve(*library, api.channelSignalWrite, "channel_signal_write");
        resolve(*library, api.channelDestroyRead, "channel_destroy_read");
        resolve(*library, api.channelDestroyWrite, "channel_destroy_write");
        resolve(*library, api.pageGeometryRead, "pdf_page_geometry_read");
        g_library = library;
        return api;
    }
    throw PdfEngineError(QStringLiteral("The PDF engine could not be loaded: %1").arg(errors.trimmed()));
}

QHash<qint64, ReplyPorts::Handler> &ports()
{
    static QHash<qint64, ReplyPorts::Handler> table;
    return table;
}

QHash<void *, ChannelCallbacks::Handler> &channels()
{
    static QHash<void *, ChannelCallbacks::Handler> table;
    return table;
}

void fire(void *channel)
{
    auto it = channels().constFind(channel);
    if (it == channels().constEnd())
        return;
    ChannelCallbacks::Handler handler = it.value(); // the handler may close its own channel
    handler();
}

void queue(void *channel)
{
    // Queued even from the event loop's own thread, so a handler never runs inside the engine's
    // call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [channel] { fire(channel); }, Qt::QueuedConnection);
}

} // namespace

const PdfEngineApi &PdfEngineApi::library()
{
    static std::once_flag once;
    static PdfEngineApi api{};
    static std::exception_ptr failure;
    std::call_once(once, [] {
        try {
            api = loadLibrary();
        } catch (...) {
            // Caught inside call_once, since an escaping exception would leave the flag unset and
            // the next call would load again.
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return api;
}

namespace ReplyPorts {

qint64 open(Handler handler)
{
    static qint64 next = 1;
    // Ids count up from 1 and are not reused, so a late message cannot reach a newer port's
    // handler.
    const qint64 id = next++;
    ports().insert(id, std::move(handler));
    return id;
}

void close(qint64 port)
{
    ports().remove(port);
}

bool post(int64_t port, const uint8_t *data, int64_t length)
{
    // QByteArray would take a negative length as "read up to the zero byte", so -1 becomes 0 here.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(length < 0 ? 0 : length));
    auto deliver = [port, bytes] {
        auto it = ports().constFind(port);
        if (it == ports().constEnd())
            return; // a closed port: the message is dropped
        Handler handler = it.value();
        handler(bytes);
    };
    // True means the delivery was queued, not that a handler received it.
    return QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(deliver), Qt::QueuedConnection);
}

} // namespace ReplyPorts

namespace ChannelCallbacks {

void open(void *channel, Handler handler)
{
    channels().insert(channel, std::move(handler));
}

void close(void *channel)
{
    channels().remove(channel);
}

bool isOpen(void *channel)
{
    return channels().contains(channel);
}

void onRead(void *channel)
{
    // Reads and writes share the channel's one handler, which is not told which of them fired.
    queue(channel);
}

void onWrite(void *channel)
{
    queue(channel);
}

} // namespace ChannelCallbacks
