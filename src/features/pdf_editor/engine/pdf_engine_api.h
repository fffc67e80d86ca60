#pragma once

#include "features/pdf_editor/engine/native/engine_abi.h"

#include <QByteArray>

#include <functional>

// The engine's entry points, resolved by name from the engine library, or a stand-in's in tests.
struct PdfEngineApi {
    void (*registerPost)(tavora_post_fn);
    int64_t (*laneSpawn)();
    decltype(&lane_submit) laneSubmit;
    void (*laneJobCancel)(int64_t, int64_t);
    void (*laneChannelRelease)(int64_t, void *);
    void (*laneKill)(int64_t);
    void (*channelInitRead)(void *);
    void (*channelInitWrite)(void *);
    void (*channelSignalRead)(void *);
    void (*channelSignalWrite)(void *);
    void (*channelDestroyRead)(void *);
    void (*channelDestroyWrite)(void *);
    decltype(&pdf_page_geometry_read) pageGeometryRead;

    // The engine library loaded in-process; throws PdfEngineError when it cannot be loaded.
    static const PdfEngineApi &library();
};

// Reply ports: int64 ids with a handler each, all on the event loop. `post` is what the engine
// is given: it copies the bytes and queues their delivery, so it may run on any thread.
namespace ReplyPorts {

using Handler = std::function<void(QByteArray)>;
qint64 open(Handler handler);
void close(qint64 port);
bool post(int64_t port, const uint8_t *data, int64_t length);

} // namespace ReplyPorts

// The handlers behind the channel callbacks, keyed by channel address. The callbacks given to
// the engine only queue the handler; a channel closed meanwhile is skipped.
namespace ChannelCallbacks {

using Handler = std::function<void()>;
void open(void *channel, Handler handler);
void close(void *channel);
bool isOpen(void *channel);
void onRead(void *channel);
void onWrite(void *channel);

} // namespace ChannelCallbacks
