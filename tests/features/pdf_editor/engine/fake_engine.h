/*
 * Supplies a table of engine functions that write into one static State, which a test can inspect
 * or hook. A submission is copied there with its channel pointers and callbacks. With these,
 * read() and write() fill a channel block, call the app's callback and wait for its signal.
 * reply() sends a job's answer through the post function the app registered, so the app must have
 * registered one first, and pump() lets queued deliveries run. The state is shared by the whole
 * process, so a test should begin with reset().
 */
#pragma once

// A scripted stand-in for the engine library: it records every call, and the test plays the
// engine's side (asking through channels, posting replies) on the test's own thread.

#include "features/pdf_editor/engine/native_lane.h"
#include "features/pdf_editor/engine/wire_codec.h"
#include "support/test_env.h"

#include <QCoreApplication>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace FakeEngine {

// The request and the arrays are copies, but the channel pointers are the app's own blocks. They
// may be dereferenced only until the app destroys the channel; after that they serve only for
// comparison.
struct Submit {
    int64_t lane = 0;
    int64_t job = 0;
    QByteArray request;
    std::vector<void *> sourceChannels;
    std::vector<tavora_channel_fn> sourceCallbacks;
    std::vector<int64_t> sourceLengths;
    // One entry for each source, 1 where the app wants to keep the channel after the job ends.
    std::vector<uint8_t> keep;
    std::vector<void *> sinkChannels;
    std::vector<tavora_channel_fn> sinkCallbacks;
    int64_t port = 0;
    // The first byte holds the name's length and the name follows, so 04 and then "open" gives
    // "open". The cast to unsigned keeps lengths above 127 from turning negative. The request must
    // not be empty.
    QString op() const { return QString::fromUtf8(request.mid(1, quint8(request[0]))); }
};

struct State {
    tavora_post_fn post = nullptr;
    int64_t nextLane = 1;
    std::vector<Submit> submits;
    std::vector<std::pair<int64_t, int64_t>> cancels;
    std::vector<std::pair<int64_t, void *>> releases;
    std::vector<int64_t> kills;
    // Multisets keep repeats, so destroying a channel twice shows as a count of 2, which a plain
    // set would hide.
    std::multiset<void *> initRead, destroyRead, initWrite, destroyWrite;
    // Read and write channels share this record, since both signal functions insert here.
    std::multiset<void *> signalled;
    // Called inside lane_submit and lane_job_cancel, to answer at once.
    std::function<void(const Submit &)> onSubmit;
    std::function<void(int64_t lane, int64_t job)> onCancel;
    std::function<void(int64_t lane)> onKill;
};

inline State &state()
{
    static State s;
    return s;
}

inline void reset()
{
    // Saved before everything else is wiped, because reply() calls this pointer without checking
    // it.
    tavora_post_fn post = state().post;
    state() = State{};
    state().post = post; // registered once per process, like the real engine
}

inline const PdfEngineApi &api()
{
    // The entries are matched to the table by position, so their order must follow PdfEngineApi.
    // The lambdas capture nothing, which lets them turn into plain function pointers; all they
    // share goes through state().
    static const PdfEngineApi fake{
        [](tavora_post_fn fn) { state().post = fn; },
        []() -> int64_t { return state().nextLane++; },
        [](int64_t lane, int64_t job, const uint8_t *request, uint32_t length, uint32_t sourceCount,
           void *const *sourceChannels, const tavora_channel_fn *sourceCallbacks, const int64_t *lengths,
           const uint8_t *keep, uint32_t sinkCount, void *const *sinkChannels, const tavora_channel_fn *sinkCallbacks,
           int64_t port) {
            Submit s{lane, job, QByteArray(reinterpret_cast<const char *>(request), length)};
            for (uint32_t i = 0; i < sourceCount; ++i) {
                s.sourceChannels.push_back(sourceChannels[i]);
                s.sourceCallbacks.push_back(sourceCallbacks[i]);
                s.sourceLengths.push_back(lengths[i]);
                s.keep.push_back(keep[i]);
            }
            for (uint32_t i = 0; i < sinkCount; ++i) {
                s.sinkChannels.push_back(sinkChannels[i]);
                s.sinkCallbacks.push_back(sinkCallbacks[i]);
            }
            s.port = port;
            // Recorded before the hook runs, so the hook can already find the job in the list. The
            // hook gets the local copy, which stays valid even if another submission makes the
            // vector grow.
            state().submits.push_back(s);
            if (state().onSubmit)
                state().onSubmit(s);
        },
        [](int64_t lane, int64_t job) {
            state().cancels.emplace_back(lane, job);
            if (state().onCancel)
                state().onCancel(lane, job);
        },
        [](int64_t lane, void *channel) { state().releases.emplace_back(lane, channel); },
        [](int64_t lane) {
            state().kills.push_back(lane);
            if (state().onKill)
                state().onKill(lane);
        },
        [](void *c) { state().initRead.insert(c); },
        [](void *c) { state().initWrite.insert(c); },
        [](void *c) { state().signalled.insert(c); },
        [](void *c) { state().signalled.insert(c); },
        [](void *c) { state().destroyRead.insert(c); },
        [](void *c) { state().destroyWrite.insert(c); },
    };
    return fake;
}

inline void reply(int64_t port, const QByteArray &bytes)
{
    state().post(port, reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
}

// Several rounds, so that work queued by one delivered event also gets its turn.
inline void pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Copying bytes avoids any demand on the alignment of the offset or on the type of the raw block.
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

struct ReadAnswer {
    uint32_t flags = 0;
    QByteArray data;
};

// Asks a source's channel for bytes the way the engine does and waits for the app's answer.
inline ReadAnswer read(const Submit &s, size_t source, int64_t offset, int64_t count)
{
    // The request fields must be in place before the callback runs, since the app reads them from
    // the block.
    void *ch = s.sourceChannels[source];
    store<int64_t>(ch, TAVORA_READ_REQUEST_OFFSET, offset);
    store<int64_t>(ch, TAVORA_READ_REQUEST_COUNT, count);
    // Clears the flags of an earlier answer. If the app never responds they stay 0, so a caller
    // that expects a flag fails after the wait.
    store<uint32_t>(ch, TAVORA_READ_FLAGS, 0);
    // Drops every earlier signal of this channel, as an old one would end the wait at once.
    state().signalled.erase(ch);
    s.sourceCallbacks[source](ch);
    TestEnv::waitUntil([ch] { return state().signalled.count(ch) > 0; }, 3000);
    ReadAnswer a;
    a.flags = load<uint32_t>(ch, TAVORA_READ_FLAGS);
    const int64_t n = load<int64_t>(ch, TAVORA_READ_RESPONSE_LENGTH);
    if (a.flags & TAVORA_FLAG_DATA_READY)
        a.data = QByteArray(static_cast<const char *>(ch) + TAVORA_READ_DATA, qsizetype(n));
    return a;
}

// Hands a chunk to a sink's channel; `length` may differ from the data to test a bad one.
inline uint32_t write(const Submit &s, size_t sink, const QByteArray &data, int64_t length)
{
    // The data is copied by its own size, not by the claimed length, so a test can claim any
    // length while the data itself still has to fit the block.
    void *ch = s.sinkChannels[sink];
    store<int64_t>(ch, TAVORA_WRITE_CHUNK_LENGTH, length);
    if (!data.isEmpty())
        std::memcpy(static_cast<char *>(ch) + TAVORA_WRITE_DATA, data.constData(), size_t(data.size()));
    store<uint32_t>(ch, TAVORA_WRITE_FLAGS, 0);
    state().signalled.erase(ch);
    s.sinkCallbacks[sink](ch);
    TestEnv::waitUntil([ch] { return state().signalled.count(ch) > 0; }, 3000);
    return load<uint32_t>(ch, TAVORA_WRITE_FLAGS);
}

} // namespace FakeEngine
