#pragma once

#include "features/pdf_editor/engine/data_io.h"
#include "features/pdf_editor/engine/pdf_engine_api.h"
#include "utils/completer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSet>

#include <map>
#include <memory>
#include <set>
#include <vector>

// One channel block of native memory, shared with the engine while `alive`.
struct ChannelBlock {
    void *memory = nullptr;
    bool alive = true;
};
using ChannelBlockPtr = std::shared_ptr<ChannelBlock>;

// A read channel that outlives its job, for a document handle that still reads its source.
struct HeldChannel {
    ChannelBlockPtr block;
};
using HeldChannelPtr = std::shared_ptr<HeldChannel>;

struct LaneJob {
    qint64 id = 0;
    QByteArray request;
    std::vector<DataSourcePtr> sources;
    std::vector<DataSinkPtr> sinks;
    QSet<int> keep;
};

struct LaneSubmitResult {
    QByteArray bytes;
    std::map<int, HeldChannelPtr> resources;
};

// One worker lane of the engine: submits jobs, serves their channels on the event loop, turns
// replies into results and frees what a job used once the engine is done with it.
class NativeLane : public std::enable_shared_from_this<NativeLane>
{
public:
    NativeLane(const PdfEngineApi &api, int64_t handle);
    ~NativeLane();

    // Throws std::bad_alloc when native memory cannot be had.
    QCoro::Task<LaneSubmitResult> submit(LaneJob job);
    void cancelJob(qint64 jobId);
    void releaseHeld(const HeldChannelPtr &held);
    void kill();

    bool isKilled() const { return m_killed; }
    int64_t handle() const { return m_handle; }
    int pendingCount() const { return int(m_pending.size()); }
    int heldCount() const { return int(m_held.size()); }

private:
    struct Pending;

    void onReply(qint64 jobId, const QByteArray &bytes);
    void freeHeldIfIdle();
    void freeRead(const ChannelBlockPtr &block);

    const PdfEngineApi &m_api;
    int64_t m_handle;
    std::map<qint64, std::shared_ptr<Pending>> m_pending;
    std::set<HeldChannelPtr> m_held;
    bool m_killed = false;
};

// Spawns lanes; hands the engine its reply-posting function before the first.
class NativeLaneHost
{
public:
    explicit NativeLaneHost(const PdfEngineApi &api) : m_api(api) {}
    static std::shared_ptr<NativeLaneHost> createLaneHost(); // over the engine library

    // Half the processors, never fewer than 2.
    static int laneCountFor(int processors) { return processors / 2 < 2 ? 2 : processors / 2; }
    int defaultLaneCount() const;
    std::shared_ptr<NativeLane> spawn();

private:
    const PdfEngineApi &m_api;
};
