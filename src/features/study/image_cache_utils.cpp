/*
 * Serves card images from a session cache and lets callers asking for the same image share one
 * running load. fetchImage() answers from the cache, joins an entry of the inflight map, or starts
 * runFetch(), which loads through ImageLoaderService, fills the cache and completes the shared
 * Completer. clearCache() raises the generation, by which a running fetch learns that its bytes
 * must not be kept.
 */
#include "features/study/image_cache_utils.h"

#include "features/study/image_loader_service.h"
#include "features/study/lru_bytes.h"
#include "utils/completer.h"
#include "utils/detached.h"
#include "utils/reset_registry.h"

#include <QCoroTimer>
#include <QHash>

#include <chrono>

namespace {

using Result = std::optional<QByteArray>;

struct CacheState {
    LruBytes images{ImageCacheUtils::kEntries};
    QHash<QString, Completer<Result>> inflight;
    int generation = 0;
};

CacheState &state()
{
    static CacheState s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("ImageCacheUtils"), [] {
        s.images.clear();
        s.inflight.clear();
    });
    return s;
}

QCoro::Task<> runFetch(QString image, QString boxUgid, Completer<Result> done)
{
    const int generation = state().generation;
    Result bytes;
    try {
        bytes = co_await ImageLoaderService::loadImage(image, boxUgid);
    } catch (...) {
        // A thrown error becomes "no bytes", so the callers waiting on done are still completed.
        bytes = std::nullopt;
    }
    if (bytes && state().generation == generation)
        state().images.put(image, *bytes);
    done.complete(bytes);
    auto &inflight = state().inflight;
    const auto it = inflight.constFind(image);
    // After clearCache() a newer fetch of the same image may hold this key; sameAs() keeps this
    // one from removing it.
    if (it != inflight.constEnd() && it->sameAs(done))
        inflight.remove(image);
}

} // namespace

QCoro::Task<std::optional<QByteArray>> ImageCacheUtils::fetchImage(QString image, QString boxUgid)
{
    CacheState &s = state();
    if (image.isEmpty()) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return std::nullopt;
    }
    if (Result hit = s.images.take(image)) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return hit;
    }
    Completer<Result> pending;
    const auto it = s.inflight.constFind(image);
    if (it != s.inflight.constEnd()) {
        pending = *it;
    } else {
        // Registered before the start: a fetch that finished at once would otherwise leave its
        // entry behind.
        s.inflight.insert(image, pending);
        Detached::start(runFetch(image, boxUgid, pending), QStringLiteral("[ImageCache] "));
    }
    Result result = co_await pending.wait();
    co_return result;
}

void ImageCacheUtils::clearCache()
{
    CacheState &s = state();
    ++s.generation;
    s.inflight.clear();
    s.images.clear();
}

std::optional<QByteArray> ImageCacheUtils::cached(const QString &image)
{
    return state().images.peek(image);
}

int ImageCacheUtils::count()
{
    return state().images.size();
}

int ImageCacheUtils::generation()
{
    return state().generation;
}
