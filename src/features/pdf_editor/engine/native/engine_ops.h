#pragma once

// The page operations on one lane: each job decodes its request, runs on the lane's open
// handles and answers one reply. Only the lane's own thread calls these.

#include "features/pdf_editor/engine/native/engine_channels.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PdfEngineOps {

struct Handle;

struct LaneState {
    std::map<int64_t, std::shared_ptr<Handle>> handles;
    int64_t nextHandle = 1;
};

struct Job {
    std::string request;
    std::vector<PdfEngineChannels::Source> sources;
    std::vector<PdfEngineChannels::Sink> sinks;
    std::atomic<bool> cancelled{false};
};

// The reply bytes: status 1 with fields, 0 with a message, or 2 when the job was cancelled.
std::string run(LaneState &lane, Job &job);

} // namespace PdfEngineOps
