#pragma once

// How a lane thread asks the app for source bytes and hands it output, through the channel
// blocks the app allocated. Every wait gives up when the job is cancelled, so killing a lane
// never waits for an app that is itself waiting for the kill to return.

#include "features/pdf_editor/engine/native/engine_abi.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace PdfEngineChannels {

struct Cancelled {};

struct Source {
    void *channel = nullptr;
    tavora_channel_fn callback = nullptr;
    int64_t length = 0;
    bool keep = false;
};

struct Sink {
    void *channel = nullptr;
    tavora_channel_fn callback = nullptr;
};

// The whole source; throws Cancelled, or std::runtime_error when the app reports a failed read.
std::string readAll(const Source &source, const std::atomic<bool> &cancelled);
// Streams the bytes in chunks; throws as readAll.
void writeAll(const Sink &sink, std::string_view bytes, const std::atomic<bool> &cancelled);

} // namespace PdfEngineChannels
