#pragma once

// The engine's plain C face, shared by the engine library and the app that loads it by these
// names. Channel blocks are zero-filled memory the app allocates; the offsets below are the
// parts of a block both sides read and write, the rest of each header belongs to the engine.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVORA_ENGINE_API __attribute__((visibility("default")))

enum {
    TAVORA_READ_CHANNEL_SIZE = 65696,
    TAVORA_READ_REQUEST_OFFSET = 0,
    TAVORA_READ_REQUEST_COUNT = 8,
    TAVORA_READ_RESPONSE_LENGTH = 16,
    TAVORA_READ_FLAGS = 24,
    TAVORA_READ_DATA = 160,
    TAVORA_READ_DATA_MAX = 65536,

    TAVORA_WRITE_CHANNEL_SIZE = 262288,
    TAVORA_WRITE_CHUNK_LENGTH = 0,
    TAVORA_WRITE_FLAGS = 8,
    TAVORA_WRITE_DATA = 144,
    TAVORA_WRITE_DATA_MAX = 262144,

    TAVORA_FLAG_DATA_READY = 1,
    TAVORA_FLAG_FAILED = 2,
    TAVORA_FLAG_ENGINE = 4,
    TAVORA_FLAG_CHUNK_TAKEN = 8,
};

// Hands a reply to the app's port; the app copies the bytes before it returns.
typedef bool (*tavora_post_fn)(int64_t port, const uint8_t *data, int64_t length);
// A channel callback gets the address of the channel that carries the request.
typedef void (*tavora_channel_fn)(void *channel);

TAVORA_ENGINE_API void pdf_engine_register_post(tavora_post_fn post);

TAVORA_ENGINE_API int64_t lane_spawn(void);
TAVORA_ENGINE_API void lane_submit(int64_t lane, int64_t job, const uint8_t *request, uint32_t requestLength,
                 uint32_t sourceCount, void *const *sourceChannels, const tavora_channel_fn *sourceCallbacks,
                 const int64_t *sourceLengths, const uint8_t *keepFlags, uint32_t sinkCount,
                 void *const *sinkChannels, const tavora_channel_fn *sinkCallbacks, int64_t replyPort);
TAVORA_ENGINE_API void lane_job_cancel(int64_t lane, int64_t job);
TAVORA_ENGINE_API void lane_channel_release(int64_t lane, void *readChannel);
TAVORA_ENGINE_API void lane_kill(int64_t lane);

TAVORA_ENGINE_API void channel_init_read(void *channel);
TAVORA_ENGINE_API void channel_init_write(void *channel);
TAVORA_ENGINE_API void channel_signal_read(void *channel);
TAVORA_ENGINE_API void channel_signal_write(void *channel);
TAVORA_ENGINE_API void channel_destroy_read(void *channel);
TAVORA_ENGINE_API void channel_destroy_write(void *channel);

// Called once per page, in page order: the shown box (crop inside media) in user space, y up,
// and the clockwise turn (0, 90, 180 or 270).
typedef void (*tavora_page_geometry_fn)(void *context, double left, double bottom, double right, double top,
                                        int32_t rotation);
// Reads the file at `path`, or else the `length` bytes; false with a message in `error` (cut to
// its capacity, NUL-ended) when the file cannot be read.
TAVORA_ENGINE_API bool pdf_page_geometry_read(const uint8_t *bytes, int64_t length, const char *path, const char *password,
                                              tavora_page_geometry_fn onPage, void *context, char *error,
                                              int64_t errorCapacity);

#ifdef __cplusplus
}
#endif
