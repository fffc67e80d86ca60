// The lanes: one std::thread each, running its jobs in order. Replies reach the app only
// through the posting function it registered.

#include "features/pdf_editor/engine/native/engine_abi.h"
#include "features/pdf_editor/engine/native/engine_ops.h"
#include "features/pdf_editor/engine/native/engine_wire.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Held by shared_ptr so that the queue, the running slot and the thread can refer to the same job,
// and a cancel can set its flag while it runs.
struct QueuedJob {
    int64_t id = 0;
    int64_t port = 0;
    PdfEngineOps::Job job;
};

// The mutex guards queue, running, stopping and held. The lane's thread alone uses state, without
// the lock, so no other thread may touch the open handles.
struct Lane {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<QueuedJob>> queue;
    std::shared_ptr<QueuedJob> running;
    bool stopping = false;
    std::set<void *> held;
    PdfEngineOps::LaneState state;
    std::thread thread;

    // A lane still alive when the process ends is stopped, never left joinable.
    ~Lane()
    {
        {
            // Set under the mutex so the thread can't check its wait condition, miss the change
            // and then sleep through the notification.
            std::lock_guard lock(mutex);
            stopping = true;
            if (running)
                running->job.cancelled = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }
};

std::mutex g_mutex;
std::map<int64_t, std::shared_ptr<Lane>> g_lanes;
int64_t g_nextLane = 1;
tavora_post_fn g_post = nullptr;

std::shared_ptr<Lane> find(int64_t id)
{
    std::lock_guard lock(g_mutex);
    auto it = g_lanes.find(id);
    return it == g_lanes.end() ? nullptr : it->second;
}

void post(int64_t port, const std::string &reply)
{
    if (g_post)
        g_post(port, reinterpret_cast<const uint8_t *>(reply.data()), int64_t(reply.size()));
}

// The raw pointer stays valid because lane_kill or the destructor joins the thread before the Lane
// goes away.
void work(Lane *lane)
{
    for (;;) {
        std::shared_ptr<QueuedJob> next;
        {
            std::unique_lock lock(lane->mutex);
            lane->wake.wait(lock, [lane] { return lane->stopping || !lane->queue.empty(); });
            // Stopping wins over waiting jobs: lane_kill takes those off the queue and answers
            // them itself.
            if (lane->stopping)
                return;
            next = lane->queue.front();
            lane->queue.pop_front();
            lane->running = next;
        }
        // Runs without the mutex, so submits and cancels get through during a long job. A job
        // cancelled while it was queued is answered without being decoded.
        const std::string reply = next->job.cancelled.load() ? PdfEngineWire::cancelledReply()
                                                             : PdfEngineOps::run(lane->state, next->job);
        {
            // Once running is cleared, a late cancel for this job finds nothing to flag.
            std::lock_guard lock(lane->mutex);
            lane->running.reset();
        }
        post(next->port, reply);
    }
}

} // namespace

extern "C" {

void pdf_engine_register_post(tavora_post_fn fn)
{
    g_post = fn;
}

int64_t lane_spawn(void)
{
    auto lane = std::make_shared<Lane>();
    lane->thread = std::thread(work, lane.get());
    std::lock_guard lock(g_mutex);
    const int64_t id = g_nextLane++;
    g_lanes[id] = std::move(lane);
    return id;
}

void lane_submit(int64_t laneId, int64_t job, const uint8_t *request, uint32_t requestLength, uint32_t sourceCount,
                 void *const *sourceChannels, const tavora_channel_fn *sourceCallbacks, const int64_t *sourceLengths,
                 const uint8_t *keepFlags, uint32_t sinkCount, void *const *sinkChannels,
                 const tavora_channel_fn *sinkCallbacks, int64_t replyPort)
{
    // The shared_ptr keeps the lane alive through this call even if lane_kill removes it from the
    // map meanwhile.
    std::shared_ptr<Lane> lane = find(laneId);
    if (!lane) {
        post(replyPort, PdfEngineWire::errorReply("unknown lane"));
        return;
    }
    auto queued = std::make_shared<QueuedJob>();
    queued->id = job;
    queued->port = replyPort;
    // The request bytes are copied, so the caller's buffer need not outlive this call; channels
    // are kept as plain pointers and must last until the reply.
    queued->job.request.assign(reinterpret_cast<const char *>(request), requestLength);
    for (uint32_t i = 0; i < sourceCount; ++i)
        queued->job.sources.push_back({sourceChannels[i], sourceCallbacks[i], sourceLengths[i], keepFlags[i] != 0});
    for (uint32_t i = 0; i < sinkCount; ++i)
        queued->job.sinks.push_back({sinkChannels[i], sinkCallbacks[i]});
    {
        std::lock_guard lock(lane->mutex);
        // lane_kill may have emptied the queue since the lookup. A job pushed now would never be
        // run or answered, so it gets its reply here.
        if (lane->stopping) {
            post(replyPort, PdfEngineWire::cancelledReply());
            return;
        }
        for (const PdfEngineChannels::Source &s : queued->job.sources)
            if (s.keep)
                lane->held.insert(s.channel);
        lane->queue.push_back(std::move(queued));
    }
    lane->wake.notify_all();
}

// Only sets flags; the reply still comes from the lane's thread, and a queued job keeps its place
// until its turn.
void lane_job_cancel(int64_t laneId, int64_t job)
{
    std::shared_ptr<Lane> lane = find(laneId);
    if (!lane)
        return;
    std::lock_guard lock(lane->mutex);
    if (lane->running && lane->running->id == job)
        lane->running->job.cancelled = true;
    for (const std::shared_ptr<QueuedJob> &q : lane->queue)
        if (q->id == job)
            q->job.cancelled = true;
}

void lane_channel_release(int64_t laneId, void *channel)
{
    std::shared_ptr<Lane> lane = find(laneId);
    if (!lane)
        return;
    std::lock_guard lock(lane->mutex);
    lane->held.erase(channel);
}

// Cancels what runs, answers everything still queued as cancelled and joins the thread, so
// the app may free every channel once its replies have arrived.
void lane_kill(int64_t laneId)
{
    std::shared_ptr<Lane> lane;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_lanes.find(laneId);
        if (it == g_lanes.end())
            return;
        lane = it->second;
        // Out of the map first, so a second kill returns at once and later submits are told the
        // lane is unknown.
        g_lanes.erase(it);
    }
    std::deque<std::shared_ptr<QueuedJob>> queued;
    {
        std::lock_guard lock(lane->mutex);
        lane->stopping = true;
        if (lane->running)
            lane->running->job.cancelled = true;
        for (const std::shared_ptr<QueuedJob> &q : lane->queue)
            q->job.cancelled = true;
        queued.swap(lane->queue);
    }
    lane->wake.notify_all();
    // Joined without holding the lane's mutex, which the thread needs to clear running; holding it
    // would deadlock.
    if (lane->thread.joinable())
        lane->thread.join();
    // After the join, so the running job's reply is posted before those of the jobs that never
    // started.
    for (const std::shared_ptr<QueuedJob> &q : queued)
        post(q->port, PdfEngineWire::cancelledReply());
}

} // extern "C"
