/*
 * Looks for an image's bytes in the memory cache, then in the file store, then at the server's
 * image proxy. loadImage() answers memory hits and lets concurrent callers wait on one Completer,
 * while runLoad() drives loadUncached(), which reads the file or calls fetch() and keeps what
 * passes looksLikeImage(). These steps share one LoaderState. clearMemoryCache() raises its
 * generation and empties the rest, so a load that resumes afterwards finds itself outdated and
 * stores nothing.
 */
#include "features/study/image_loader_service.h"

#include "features/study/lru_bytes.h"
#include "platform/directories.h"
#include "services/api.h"
#include "utils/clock.h"
#include "utils/completer.h"
#include "utils/detached.h"
#include "utils/reply_wait.h"
#include "utils/reset_registry.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent>

#include <chrono>

namespace {

const QString kTag = QStringLiteral("[ImageLoader] ");

using Result = std::optional<QByteArray>;

struct LoaderState {
    LruBytes memory{ImageLoaderService::kMemoryEntries};
    QHash<QString, Completer<Result>> inflight;
    // Held weakly: each reply belongs to the OwnedReply in its fetch(), and the list is there so
    // that clearMemoryCache() can abort them.
    QList<QPointer<NetworkReply>> replies;
    // Raised by every clear; a load that began under an older one keeps nothing.
    quint64 generation = 0;
};

LoaderState &state()
{
    static LoaderState s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("ImageLoaderService"),
                                                                  [] { ImageLoaderService::clearMemoryCache(); });
    return s;
}

Result readStored(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // An empty file counts as a miss, so the image is asked of the server again.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

void store(const QString &path, const QByteArray &bytes)
{
    if (!Directories::ensure(ImageLoaderService::storeFolder()))
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit(), so an incomplete
    // write leaves no broken image under the path.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

// The proxy's answer for one image, or nothing.
QCoro::Task<Result> fetch(QString image, QString boxUgid)
{
    NetworkBackend::Request request;
    try {
        const QString path = QStringLiteral("/v1/card/image-proxy/") + ApiService::pathSegment(image) + QLatin1Char('/')
                             + ApiService::pathSegment(boxUgid) + QStringLiteral("?timestamp=")
                             + QString::number(Clock::instance().nowMs());
        // The session's three headers and nothing else; the manager follows same-origin redirects only.
        request = ApiService::sessionRequest(path, false);
    } catch (const ApiException &) {
        co_return std::nullopt;
    }
    OwnedReply reply(ApiService::network().send(request));
    state().replies.append(QPointer<NetworkReply>(reply.get()));
    const ReplyWait::Collected got = co_await ReplyWait::collect(reply.get(), ImageLoaderService::kTimeoutMs);
    // Taken off the list before the result is judged, so none of the exits below leaves an entry
    // behind.
    state().replies.removeAll(QPointer<NetworkReply>(reply.get()));
    if (got.deadlineHit || got.tooLarge || reply->error() != NetworkBackend::Error::none)
        co_return std::nullopt;
    if (reply->status() != 200)
        co_return std::nullopt;
    const QString type = QString::fromLatin1(reply->rawHeader("content-type"));
    // Two kinds of answer are accepted: the image's raw bytes, or a JSON object whose "data" is
    // the image as Base64 text.
    if (!type.contains(QLatin1String("application/json")))
        co_return got.body;
    const QJsonDocument doc = QJsonDocument::fromJson(got.body);
    const QJsonValue data = doc.object().value(QStringLiteral("data"));
    if (!doc.isObject() || !data.isString() || data.toString().isEmpty())
        co_return std::nullopt;
    const QByteArray text = data.toString().toLatin1();
    // Decodes on a pool thread with its own copy of the text. A character outside the Base64
    // alphabet fails the whole image instead of being skipped.
    QFuture<Result> decoding = QtConcurrent::run([text]() -> Result {
        auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return *decoded;
    });
    co_return co_await decoding;
}

QCoro::Task<Result> loadUncached(QString image, QString boxUgid, QString key)
{
    const quint64 generation = state().generation;
    const QString path = ImageLoaderService::filePathFor(image, boxUgid);
    if (Result stored = readStored(path)) {
        // Needs no look at the generation: nothing has been awaited since it was read.
        state().memory.put(key, *stored);
        co_return stored;
    }
    Result bytes = co_await fetch(image, boxUgid);
    // An empty body or an error page of the right status would otherwise stay cached for good.
    if (!bytes || !ImageLoaderService::looksLikeImage(*bytes))
        co_return std::nullopt;
    // A clear ran during the fetch: the bytes belong to what it wiped, so file, cache and caller
    // go without them.
    if (state().generation != generation)
        co_return std::nullopt;
    store(path, *bytes);
    state().memory.put(key, *bytes);
    co_return bytes;
}

QCoro::Task<> runLoad(QString image, QString boxUgid, QString key, Completer<Result> done)
{
    Result result;
    try {
        result = co_await loadUncached(image, boxUgid, key);
    } catch (...) {
        result = std::nullopt;
    }
    done.complete(result);
    auto &inflight = state().inflight;
    const auto it = inflight.constFind(key);
    // After a clear the key may belong to a newer load; removing that entry would make the next
    // caller start a duplicate.
    if (it != inflight.constEnd() && it->sameAs(done))
        inflight.remove(key);
}

} // namespace

QString ImageLoaderService::loadKey(const QString &image, const QString &boxUgid)
{
    // The box is part of the key, so one image value used in two boxes is loaded and stored twice:
    // "a.png" in box "7" has the key "a.png-7".
    return image + QLatin1Char('-') + boxUgid;
}

QString ImageLoaderService::storeFolder()
{
    return Directories::documents() + QStringLiteral("/images");
}

QString ImageLoaderService::filePathFor(const QString &image, const QString &boxUgid)
{
    const QByteArray hash = QCryptographicHash::hash(loadKey(image, boxUgid).toUtf8(), QCryptographicHash::Sha256);
    // The 32 digest bytes give 64 hex characters, so the name's length does not depend on the
    // image value.
    return storeFolder() + QLatin1Char('/') + QString::fromLatin1(hash.toHex()) + QStringLiteral(".img");
}

bool ImageLoaderService::looksLikeImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead();
}

QCoro::Task<std::optional<QByteArray>> ImageLoaderService::loadImage(QString image, QString boxUgid)
{
    const QString key = loadKey(image, boxUgid);
    LoaderState &s = state();
    if (Result hit = s.memory.take(key)) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return hit;
    }
    // A disk hit completes the load inside start, so the map is not read after it.
    Completer<Result> pending;
    const auto it = s.inflight.constFind(key);
    if (it != s.inflight.constEnd()) {
        pending = *it;
    } else {
        s.inflight.insert(key, pending);
        Detached::start(runLoad(image, boxUgid, key, pending), kTag);
    }
    Result result = co_await pending.wait();
    co_return result;
}

void ImageLoaderService::clearMemoryCache()
{
    LoaderState &s = state();
    // Raised before the aborts below: abort() may resume a fetch at once, and its load must
    // already see itself outdated.
    ++s.generation;
    s.memory.clear();
    s.inflight.clear();
    // Moved out of the state first: a fetch that resumes during abort() removes its reply from
    // s.replies, which must not be the list being walked.
    const QList<QPointer<NetworkReply>> running = std::exchange(s.replies, {});
    for (const QPointer<NetworkReply> &reply : running)
        if (reply)
            reply->abort();
}

// Leaves the memory cache alone, so images held there are still served once the files are gone.
QCoro::Task<> ImageLoaderService::clearLocalStorage()
{
    QDir(storeFolder()).removeRecursively();
    co_return;
}

bool ImageLoaderService::inMemory(const QString &image, const QString &boxUgid)
{
    return state().memory.contains(loadKey(image, boxUgid));
}

int ImageLoaderService::memoryCount()
{
    return state().memory.size();
}

int ImageLoaderService::inflightCount()
{
    return int(state().inflight.size());
}
