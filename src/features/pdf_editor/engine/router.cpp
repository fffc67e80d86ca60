/*
 * Spreads requests over a limited set of lanes while keeping requests for a known handle on the
 * lane that created it. A request is placed, its handle id is swapped for the lane's own, and the
 * reply is swapped back before the caller sees it. Source channels that a lane keeps open get
 * router-wide ids too, and stay held until released. Disposal kills the lanes and empties the
 * tables, and requests still waiting then finish without recording anything.
 */
#include "features/pdf_editor/engine/router.h"

#include "features/pdf_editor/engine/wire_peek.h"

#include <stdexcept>

Router::Router(std::shared_ptr<NativeLaneHost> host, int laneLimit) : m_host(std::move(host)), m_limit(laneLimit) {}

std::shared_ptr<Router::Slot> Router::placeFor()
{
    bool allBusy = true;
    for (const auto &slot : m_lanes)
        allBusy = allBusy && slot->inFlight > 0;
    // A new lane is spawned only when none is idle and the limit allows it. With a limit of 3 and
    // loads 1 and 2, a third is spawned; with a limit of 2, the lane with load 1 is chosen. Ties
    // go to the earliest lane.
    if (m_lanes.empty() || (int(m_lanes.size()) < m_limit && allBusy)) {
        auto slot = std::make_shared<Slot>();
        slot->lane = m_host->spawn();
        m_lanes.push_back(slot);
        return slot;
    }
    std::shared_ptr<Slot> best = m_lanes.front();
    for (const auto &slot : m_lanes)
        if (slot->inFlight < best->inFlight)
            best = slot;
    return best;
}

int Router::laneOfHandle(qint64 handleId) const
{
    auto it = m_pins.find(handleId);
    if (it == m_pins.end())
        return -1;
    for (size_t i = 0; i < m_lanes.size(); ++i)
        if (m_lanes[i] == it->second.slot)
            return int(i);
    return -1;
}

QCoro::Task<RouterResult> Router::execute(QByteArray request, CancelHook hook, std::vector<DataSourcePtr> sources,
                                          QSet<int> keepSources, std::vector<DataSinkPtr> sinks)
{
    std::shared_ptr<Router> self = shared_from_this(); // the router outlives its requests
    if (m_disposed || hook.isCancelled())
        co_return RouterResult{WirePeek::buildCancelledResponse(), {}};
    const std::optional<qint64> handleId = WirePeek::peekRequestHandleId(request);
    std::shared_ptr<Slot> slot;
    QByteArray bytes = request;
    auto pin = handleId ? m_pins.find(*handleId) : m_pins.end();
    if (pin != m_pins.end()) {
        slot = pin->second.slot;
        // If router id 7 is pinned to local id 2, the lane receives 2.
        bytes = WirePeek::rewriteRequestHandleId(request, pin->second.localId);
    } else {
        slot = placeFor();
    }
    LaneJob job{m_nextJob++, bytes, std::move(sources), std::move(sinks), keepSources};
    const qint64 jobId = job.id;
    ++slot->inFlight;
    std::weak_ptr<NativeLane> lane = slot->lane;
    LaneSubmitResult result;
    try {
        QCoro::Task<LaneSubmitResult> submitted = slot->lane->submit(std::move(job));
        // Bound after the submit, so a cancel has a job to reach; an already cancelled hook fires
        // at once. The weak pointer keeps the hook from prolonging the lane's life.
        hook.bind([lane, jobId] {
            if (auto l = lane.lock())
                l->cancelJob(jobId);
        });
        result = co_await std::move(submitted);
    } catch (...) {
        --slot->inFlight;
        hook.unbind();
        throw;
    }
    --slot->inFlight;
    hook.unbind();
    RouterResult out{result.bytes, {}};
    // Disposal during the wait has emptied the tables, so nothing may be added to them now.
    if (m_disposed)
        co_return out;
    if (const std::optional<qint64> local = WirePeek::peekResponseHandleId(result.bytes)) {
        // Two lanes may both answer with local id 1; router ids come from one counter and stay
        // distinct.
        const qint64 id = m_nextHandle++;
        HeldChannelPtr firstHeld = result.resources.empty() ? nullptr : result.resources.begin()->second;
        m_pins[id] = Pin{slot, *local, firstHeld};
        out.bytes = WirePeek::rewriteResponseHandleId(result.bytes, id);
    }
    const std::optional<QString> op = WirePeek::peekRequestOp(request);
    if (handleId && op
        && (*op == QLatin1String("docDispose") || *op == QLatin1String("editorDispose")
            || *op == QLatin1String("builderDispose")))
        m_pins.erase(*handleId);
    for (const auto &[index, channel] : result.resources) {
        const qint64 id = m_nextResource++;
        m_held[id] = Held{slot, channel};
        out.resourceIds[index] = id;
    }
    co_return out;
}

void Router::releaseSource(qint64 resourceId)
{
    auto it = m_held.find(resourceId);
    if (it == m_held.end())
        return;
    // Copied out first, because erasing destroys the entry. An id already released is not found
    // and does nothing.
    Held held = it->second;
    m_held.erase(it);
    held.slot->lane->releaseHeld(held.channel);
}

void Router::dispose()
{
    if (m_disposed)
        return;
    // Set before the lanes are killed, so a request that resumes meanwhile sees it and leaves the
    // tables alone.
    m_disposed = true;
    for (const auto &slot : m_lanes)
        slot->lane->kill();
    m_lanes.clear();
    m_pins.clear();
    m_held.clear();
}
