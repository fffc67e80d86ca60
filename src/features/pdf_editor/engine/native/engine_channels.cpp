/*
 * Moves whole sources and outputs through fixed-size shared blocks, one chunk at a time. For each
 * chunk readAll or writeAll fills in the request, resets the flags, runs the callback and sleeps
 * until the matching channel_signal function is called; only then does it look at the answer. A
 * channel must be initialised before its first use and destroyed only when nobody waits on it or
 * signals it. Failures leave as std::runtime_error, cancelling as Cancelled.
 */
#include "features/pdf_editor/engine/native/engine_channels.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace {

// The engine's own part of a channel header: a pointer to its wake-up state.
constexpr size_t kReadSyncOffset = 32;
constexpr size_t kWriteSyncOffset = 16;

struct Sync {
    std::mutex mutex;
    std::condition_variable cv;
    // Stays set until a waiter takes it, so an answer signalled inside the callback, before the
    // wait starts, is not lost.
    bool signalled = false;
};

template<typename T>
T load(void *channel, size_t offset)
{
    // Copying the bytes avoids casting the raw block to T, which would bring in alignment and
    // aliasing rules.
    T value;
    std::memcpy(&value, static_cast<char *>(channel) + offset, sizeof(T));
    return value;
}

template<typename T>
void store(void *channel, size_t offset, T value)
{
    std::memcpy(static_cast<char *>(channel) + offset, &value, sizeof(T));
}

Sync *syncOf(void *channel, size_t offset)
{
    return load<Sync *>(channel, offset);
}

void initSync(void *channel, size_t offset)
{
    store<Sync *>(channel, offset, new Sync);
}

void destroySync(void *channel, size_t offset)
{
    delete syncOf(channel, offset);
    store<Sync *>(channel, offset, nullptr);
}

void signal(void *channel, size_t offset)
{
    Sync *sync = syncOf(channel, offset);
    if (!sync)
        return;
    {
        // The flag changes under the mutex so that a waiter cannot check it, miss the change and
        // then sleep through the notify.
        std::lock_guard lock(sync->mutex);
        sync->signalled = true;
    }
    sync->cv.notify_all();
}

void waitSignal(void *channel, size_t offset, const std::atomic<bool> &cancelled)
{
    Sync *sync = syncOf(channel, offset);
    if (!sync)
        throw std::runtime_error("channel not initialised");
    std::unique_lock lock(sync->mutex);
    while (!sync->signalled) {
        if (cancelled.load())
            throw PdfEngineChannels::Cancelled{};
        // Setting the cancel flag does not wake this condition variable, so the wait ends every 2
        // ms or so to look at it again.
        sync->cv.wait_for(lock, std::chrono::milliseconds(2));
    }
    sync->signalled = false;
}

} // namespace

extern "C" {

void channel_init_read(void *channel) { initSync(channel, kReadSyncOffset); }
void channel_init_write(void *channel) { initSync(channel, kWriteSyncOffset); }
void channel_signal_read(void *channel) { signal(channel, kReadSyncOffset); }
void channel_signal_write(void *channel) { signal(channel, kWriteSyncOffset); }
void channel_destroy_read(void *channel) { destroySync(channel, kReadSyncOffset); }
void channel_destroy_write(void *channel) { destroySync(channel, kWriteSyncOffset); }

} // extern "C"

namespace PdfEngineChannels {

std::string readAll(const Source &source, const std::atomic<bool> &cancelled)
{
    if (source.length < 0)
        throw std::runtime_error("negative source length");
    std::string out;
    out.reserve(size_t(source.length));
    while (int64_t(out.size()) < source.length) {
        if (cancelled.load())
            throw Cancelled{};
        // A source of 100000 bytes is asked for 65536 at offset 0, then 34464 at offset 65536; a
        // shorter answer just moves the next offset.
        const int64_t want = std::min<int64_t>(TAVORA_READ_DATA_MAX, source.length - int64_t(out.size()));
        store<int64_t>(source.channel, TAVORA_READ_REQUEST_OFFSET, int64_t(out.size()));
        store<int64_t>(source.channel, TAVORA_READ_REQUEST_COUNT, want);
        store<int64_t>(source.channel, TAVORA_READ_RESPONSE_LENGTH, 0);
        const uint32_t flags = load<uint32_t>(source.channel, TAVORA_READ_FLAGS);
        // Clears the last answer's bits before the callback can lead to new ones, keeping only the
        // engine bit.
        store<uint32_t>(source.channel, TAVORA_READ_FLAGS, flags & TAVORA_FLAG_ENGINE);
        source.callback(source.channel);
        waitSignal(source.channel, kReadSyncOffset, cancelled);
        const uint32_t answer = load<uint32_t>(source.channel, TAVORA_READ_FLAGS);
        if (answer & TAVORA_FLAG_FAILED)
            throw std::runtime_error("the source could not be read");
        const int64_t got = load<int64_t>(source.channel, TAVORA_READ_RESPONSE_LENGTH);
        // Zero bytes would repeat the same request forever, and more than was asked could read
        // past the block.
        if (got <= 0 || got > want)
            throw std::runtime_error("the source ended before its announced length");
        out.append(static_cast<const char *>(source.channel) + TAVORA_READ_DATA, size_t(got));
    }
    return out;
}

void writeAll(const Sink &sink, std::string_view bytes, const std::atomic<bool> &cancelled)
{
    size_t done = 0;
    // The body runs once even for no bytes, so an empty output still sends one chunk of length 0.
    do {
        if (cancelled.load())
            throw Cancelled{};
        const size_t chunk = std::min<size_t>(TAVORA_WRITE_DATA_MAX, bytes.size() - done);
        store<int64_t>(sink.channel, TAVORA_WRITE_CHUNK_LENGTH, int64_t(chunk));
        if (chunk > 0)
            std::memcpy(static_cast<char *>(sink.channel) + TAVORA_WRITE_DATA, bytes.data() + done, chunk);
        store<uint32_t>(sink.channel, TAVORA_WRITE_FLAGS, 0);
        sink.callback(sink.channel);
        waitSignal(sink.channel, kWriteSyncOffset, cancelled);
        if (load<uint32_t>(sink.channel, TAVORA_WRITE_FLAGS) & TAVORA_FLAG_FAILED)
            throw std::runtime_error("the output could not be written");
        done += chunk;
    } while (done < bytes.size());
    // A save cancelled while its last chunk was taken still ends as cancelled.
    if (cancelled.load())
        throw Cancelled{};
}

} // namespace PdfEngineChannels
