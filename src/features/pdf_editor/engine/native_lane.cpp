/*
 * Runs jobs on one engine lane: each job gets raw memory blocks as channels to its sources and
 * sinks, and the engine's reply completes the coroutine waiting in submit. While a job runs, the
 * engine asks for bytes or hands over chunks through callbacks that start serveRead or serveWrite.
 * Memory given to a submitted job stays in m_pending until onReply, even when kill has already
 * answered the caller. Read channels named in the job's keep set move to m_held, where they stay
 * until releaseHeld, or until the lane is killed and no job is pending. The lane must be owned by
 * a shared_ptr, as spawn arranges, because submit calls shared_from_this.
 */
#include "features/pdf_editor/engine/native_lane.h"

#include "features/pdf_editor/engine/wire_peek.h"
#include "utils/detached.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Copies the value out with memcpy, so neither the alignment of the offset nor C++ aliasing rules
// matter for a raw block.
template<typename T>
T load(void *block, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<char *>(block) + offset, sizeof(T));
    return v;
}

template<typename T>
void store(void *block, size_t offset, T v)
{
    std::memcpy(static_cast<char *>(block) + offset, &v, sizeof(T));
}

// Adds to the flags and leaves the bits already set: 0x1 with bit 0x4 becomes 0x5.
void orFlags(void *block, size_t offset, uint32_t bit)
{
    store<uint32_t>(block, offset, load<uint32_t>(block, offset) | bit);
}

// calloc may return null for size 0, which would look like a lack of memory. A job without sinks
// asks for just that, so it gets one byte instead.
void *zeroed(size_t size)
{
    void *p = std::calloc(1, size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// The engine asks for bytes of a source; the answer is clamped to what the data area holds.
QCoro::Task<> serveRead(ChannelBlockPtr block, DataSourcePtr source, const PdfEngineApi *api)
{
    void *mem = block->memory;
    const qint64 offset = load<int64_t>(mem, TAVORA_READ_REQUEST_OFFSET);
    // A negative count becomes 0 and a large one TAVORA_READ_DATA_MAX, so the engine must go by
    // the response length, not by the count it asked for.
    const qint64 count = std::clamp<qint64>(load<int64_t>(mem, TAVORA_READ_REQUEST_COUNT), 0, TAVORA_READ_DATA_MAX);
    bool ok = true;
    QByteArray data;
    try {
        data = co_await source->readAt(offset, count);
    } catch (...) {
        ok = false;
    }
    // The job may have ended during the await, and then mem points to freed memory. The shared
    // ChannelBlock itself still exists, so its flag can be read.
    if (!block->alive)
        co_return;
    // A short read is a good answer and reports its real length. More bytes than asked for count
    // as a failure, since they might not fit the data area.
    if (ok && data.size() <= count) {
        store<int64_t>(mem, TAVORA_READ_RESPONSE_LENGTH, data.size());
        if (!data.isEmpty())
            std::memcpy(static_cast<char *>(mem) + TAVORA_READ_DATA, data.constData(), size_t(data.size()));
        // The flag is set after the length and the bytes are in place, and the signal comes last,
        // so the engine finds a whole answer when it wakes.
        orFlags(mem, TAVORA_READ_FLAGS, TAVORA_FLAG_DATA_READY);
    } else {
        orFlags(mem, TAVORA_READ_FLAGS, TAVORA_FLAG_FAILED);
    }
    api->channelSignalRead(mem);
}

// The engine hands over a chunk; one outside the data area is refused, never copied.
QCoro::Task<> serveWrite(ChannelBlockPtr block, DataSinkPtr sink, const PdfEngineApi *api)
{
    void *mem = block->memory;
    const qint64 length = load<int64_t>(mem, TAVORA_WRITE_CHUNK_LENGTH);
    bool ok = length >= 0 && length <= TAVORA_WRITE_DATA_MAX;
    if (ok) {
        // This constructor copies the bytes, so the sink can go on using the chunk after the block
        // is freed.
        QByteArray chunk(static_cast<const char *>(mem) + TAVORA_WRITE_DATA, qsizetype(length));
        try {
            co_await sink->write(std::move(chunk));
        } catch (...) {
            ok = false;
        }
    }
    if (!block->alive)
        co_return;
    orFlags(mem, TAVORA_WRITE_FLAGS, ok ? TAVORA_FLAG_CHUNK_TAKEN : TAVORA_FLAG_FAILED);
    api->channelSignalWrite(mem);
}

} // namespace

// What one submitted job needs until its reply. The shared result can be completed by onReply or
// by kill, whichever comes first; the memory is released by onReply.
struct NativeLane::Pending {
    Completer<LaneSubmitResult> result;
    qint64 port = 0;
    QByteArray request; // the engine reads it until it replies
    // In the order of the job's sources, so an index in keep is also an index here.
    std::vector<ChannelBlockPtr> readBlocks;
    std::vector<ChannelBlockPtr> writeBlocks;
    QSet<int> keep;
    // The plain arrays whose pointers go to laneSubmit, listed so that one loop can free them.
    std::vector<void *> arrays;
};

// Keeps a reference to the api, so the api must outlive the lane.
NativeLane::NativeLane(const PdfEngineApi &api, int64_t handle) : m_api(api), m_handle(handle) {}

NativeLane::~NativeLane()
{
    if (!m_killed)
        kill();
}

// Builds the channels, hands them to the engine and waits for onReply or kill to complete the
// result. A killed lane answers with a cancelled response and never reaches the engine.
QCoro::Task<LaneSubmitResult> NativeLane::submit(LaneJob job)
{
    if (m_killed)
        co_return LaneSubmitResult{WirePeek::buildCancelledResponse(), {}};
    // Clears the TAVORA_FLAG_ENGINE bits on channels kept from earlier jobs before the new one
    // starts; their other flag bits stay.
    for (const HeldChannelPtr &held : m_held) {
        void *mem = held->block->memory;
        store<uint32_t>(mem, TAVORA_READ_FLAGS, load<uint32_t>(mem, TAVORA_READ_FLAGS) & ~uint32_t(TAVORA_FLAG_ENGINE));
    }
    auto pending = std::make_shared<Pending>();
    pending->keep = job.keep;
    // Freed only by the clean-up after the reply, or here when something fails before submission.
    auto cleanupEarly = [this, pending] {
        // The callback is closed and the block marked dead before its memory goes, so no new
        // request is served from it and a coroutine still waiting sees the flag.
        for (const ChannelBlockPtr &b : pending->readBlocks) {
            ChannelCallbacks::close(b->memory);
            freeRead(b);
        }
        for (const ChannelBlockPtr &b : pending->writeBlocks) {
            ChannelCallbacks::close(b->memory);
            b->alive = false;
            m_api.channelDestroyWrite(b->memory);
            std::free(b->memory);
        }
        for (void *p : pending->arrays)
            std::free(p);
    };
    const size_t sourceCount = job.sources.size(), sinkCount = job.sinks.size();
    void **sourceChannels = nullptr, **sinkChannels = nullptr;
    tavora_channel_fn *sourceCallbacks = nullptr, *sinkCallbacks = nullptr;
    int64_t *lengths = nullptr;
    uint8_t *keepFlags = nullptr;
    try {
        pending->request = QByteArray(job.request.constData(), job.request.size()); // own copy
        auto array = [&pending](size_t bytes) {
            void *p = zeroed(bytes);
            pending->arrays.push_back(p);
            return p;
        };
        // Eight bytes an entry fits int64_t and, on a 64-bit target, a pointer: three sources take
        // 24 bytes. The keep flags need one byte each.
        sourceChannels = static_cast<void **>(array(8 * sourceCount));
        sourceCallbacks = static_cast<tavora_channel_fn *>(array(8 * sourceCount));
        lengths = static_cast<int64_t *>(array(8 * sourceCount));
        keepFlags = static_cast<uint8_t *>(array(sourceCount));
        sinkChannels = static_cast<void **>(array(8 * sinkCount));
        sinkCallbacks = static_cast<tavora_channel_fn *>(array(8 * sinkCount));
        for (size_t i = 0; i < sourceCount; ++i) {
            auto block = std::make_shared<ChannelBlock>();
            block->memory = zeroed(TAVORA_READ_CHANNEL_SIZE);
            m_api.channelInitRead(block->memory);
            // Listed before the callback is opened, so a later throw, from source->length() for
            // one, still lets cleanupEarly find the block.
            pending->readBlocks.push_back(block);
            DataSourcePtr source = job.sources[i];
            // The address of what the reference refers to, not of the lane's member, so the
            // callback does not depend on the lane being alive.
            const PdfEngineApi *api = &m_api;
            ChannelCallbacks::open(block->memory, [block, source, api] {
                Detached::start(serveRead(block, source, api), QStringLiteral("[PdfEngine] "));
            });
            sourceChannels[i] = block->memory;
            sourceCallbacks[i] = &ChannelCallbacks::onRead;
            lengths[i] = source->length();
            keepFlags[i] = job.keep.contains(int(i)) ? 1 : 0;
        }
        for (size_t j = 0; j < sinkCount; ++j) {
            auto block = std::make_shared<ChannelBlock>();
            block->memory = zeroed(TAVORA_WRITE_CHANNEL_SIZE);
            m_api.channelInitWrite(block->memory);
            pending->writeBlocks.push_back(block);
            DataSinkPtr sink = job.sinks[j];
            const PdfEngineApi *api = &m_api;
            ChannelCallbacks::open(block->memory, [block, sink, api] {
                Detached::start(serveWrite(block, sink, api), QStringLiteral("[PdfEngine] "));
            });
            sinkChannels[j] = block->memory;
            sinkCallbacks[j] = &ChannelCallbacks::onWrite;
        }
    } catch (...) {
        cleanupEarly();
        throw;
    }
    // The port keeps the lane until the reply came: only then may the job's memory go, even
    // when the router has let go of a killed lane.
    std::shared_ptr<NativeLane> self = shared_from_this();
    const qint64 jobId = job.id;
    pending->port = ReplyPorts::open([self, jobId](QByteArray bytes) { self->onReply(jobId, bytes); });
    // The port and this entry must exist before laneSubmit, or a quick reply would find no job and
    // be dropped.
    m_pending[jobId] = pending;
    Completer<LaneSubmitResult> result = pending->result;
    m_api.laneSubmit(m_handle, jobId, reinterpret_cast<const uint8_t *>(pending->request.constData()),
                     uint32_t(pending->request.size()), uint32_t(sourceCount), sourceChannels, sourceCallbacks, lengths,
                     keepFlags, uint32_t(sinkCount), sinkChannels, sinkCallbacks, pending->port);
    co_return co_await result.wait();
}

// Answers the caller if kill has not done so, then frees the job's memory. A reply for an unknown
// job is ignored.
void NativeLane::onReply(qint64 jobId, const QByteArray &bytes)
{
    auto it = m_pending.find(jobId);
    if (it == m_pending.end())
        return;
    std::shared_ptr<Pending> pending = it->second;
    // Erased first so that freeHeldIfIdle at the end sees an empty map after the last job; the
    // local pointer keeps the data until then.
    m_pending.erase(it);
    if (!pending->result.isCompleted()) {
        LaneSubmitResult result{bytes, {}};
        for (int index : std::as_const(pending->keep)) {
            // With two sources and keep {1, 5}, source 1 becomes a held channel, 5 is skipped, and
            // the block of source 0 is freed below.
            if (index < 0 || size_t(index) >= pending->readBlocks.size())
                continue;
            auto held = std::make_shared<HeldChannel>(HeldChannel{pending->readBlocks[size_t(index)]});
            m_held.insert(held);
            result.resources[index] = held;
        }
        pending->result.complete(std::move(result));
    }
    // Clean-up: the engine is done with everything this job was given.
    ReplyPorts::close(pending->port);
    for (size_t i = 0; i < pending->readBlocks.size(); ++i) {
        const ChannelBlockPtr &block = pending->readBlocks[i];
        const bool isHeld = std::any_of(m_held.begin(), m_held.end(),
                                        [&block](const HeldChannelPtr &h) { return h->block == block; });
        if (isHeld)
            continue;
        // A kept source of a job the kill already answered is held by no one: free it too.
        freeRead(block);
    }
    for (const ChannelBlockPtr &block : pending->writeBlocks) {
        ChannelCallbacks::close(block->memory);
        block->alive = false;
        m_api.channelDestroyWrite(block->memory);
        std::free(block->memory);
        block->memory = nullptr;
    }
    for (void *p : pending->arrays)
        std::free(p);
    pending->arrays.clear();
    freeHeldIfIdle();
}

// Does nothing on a second call, because the first sets memory to null.
void NativeLane::freeRead(const ChannelBlockPtr &block)
{
    if (!block->memory)
        return;
    ChannelCallbacks::close(block->memory);
    block->alive = false;
    m_api.channelDestroyRead(block->memory);
    std::free(block->memory);
    block->memory = nullptr;
}

// Only passes the wish on to the engine; the job's entry and memory stay until its reply arrives.
void NativeLane::cancelJob(qint64 jobId)
{
    if (!m_killed)
        m_api.laneJobCancel(m_handle, jobId);
}

// A second release of the same channel finds nothing to erase and stops. The engine is told before
// the memory goes. On a killed lane freeHeldIfIdle does the freeing instead.
void NativeLane::releaseHeld(const HeldChannelPtr &held)
{
    if (m_killed || !held)
        return;
    if (m_held.erase(held) == 0)
        return;
    m_api.laneChannelRelease(m_handle, held->block->memory);
    freeRead(held->block);
}

void NativeLane::kill()
{
    if (m_killed)
        return;
    m_killed = true;
    // Returns once the lane's thread has ended; its cancelled replies are already queued.
    m_api.laneKill(m_handle);
    // Callers get their answer now, but the entries stay: their memory is freed as each queued
    // reply reaches onReply.
    for (auto &[id, pending] : m_pending)
        if (!pending->result.isCompleted())
            pending->result.complete(LaneSubmitResult{WirePeek::buildCancelledResponse(), {}});
    freeHeldIfIdle();
}

// Called from both kill and onReply, since either can be the last event: a kill with no jobs, or
// the last reply after a kill.
void NativeLane::freeHeldIfIdle()
{
    if (!m_killed || !m_pending.empty())
        return;
    std::set<HeldChannelPtr> held = std::move(m_held);
    // A moved-from set is valid but its content is unspecified, so it is emptied explicitly.
    m_held.clear();
    for (const HeldChannelPtr &h : held)
        freeRead(h->block);
}

std::shared_ptr<NativeLaneHost> NativeLaneHost::createLaneHost()
{
    return std::make_shared<NativeLaneHost>(PdfEngineApi::library());
}

int NativeLaneHost::defaultLaneCount() const
{
    // Eight processors give 4 lanes; a single one still gives 2.
    return laneCountFor(QThread::idealThreadCount());
}

std::shared_ptr<NativeLane> NativeLaneHost::spawn()
{
    // One flag per engine: a test's stand-in and the library each get the posting function.
    static std::set<const PdfEngineApi *> registered;
    // insert reports true just the first time an api address is seen, so a second host over the
    // same api does not register again.
    if (registered.insert(&m_api).second)
        m_api.registerPost(&ReplyPorts::post);
    return std::make_shared<NativeLane>(m_api, m_api.laneSpawn());
}
