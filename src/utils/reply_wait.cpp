/*
 * Waits for network replies under a deadline and, in collect, gathers their bodies under a size
 * cap. collect hooks its handlers to the reply, then awaits finishWithin; as data arrives, gather
 * moves it into a shared Gathered, and drop throws it away and aborts once the cap is passed. Both
 * limits end as flags in the result, not as exceptions.
 */
#include "utils/reply_wait.h"

#include "platform/free_heap.h"
#include "utils/clock.h"

#include <QByteArrayList>
#include <QCoroSignal>

namespace ReplyWait {

namespace {

constexpr qint64 kReadBufferBytes = 1024 * 1024;


// Held by shared pointer, since the reply's handlers can outlive the coroutine that made it.
struct Gathered {
    QByteArrayList chunks;
    qint64 size = 0;
    bool tooLarge = false;
};

void drop(Gathered &g, NetworkReply *reply)
{
    // Set before the abort, so a handler that the abort sets off returns early in gather.
    g.tooLarge = true;
    g.chunks.clear();
    g.chunks.squeeze();
    g.size = 0;
    if (reply->isRunning())
        reply->abort();
}

void gather(Gathered &g, NetworkReply *reply, qint64 maxBytes)
{
    if (g.tooLarge)
        return;
    while (reply->bytesAvailable() > 0) {
        // In chunks, so a body near the cap never needs a doubled buffer.
        QByteArray chunk = reply->read(std::min<qint64>(reply->bytesAvailable(), 1024 * 1024));
        if (chunk.isEmpty())
            break;
        g.size += chunk.size();
        // A body of exactly maxBytes still passes.
        if (g.size > maxBytes) {
            drop(g, reply);
            return;
        }
        g.chunks.append(std::move(chunk));
    }
}

} // namespace

QCoro::Task<bool> finishWithin(NetworkReply *reply, qint64 deadlineMs, bool untilHead)
{
    auto deadlineHit = std::make_shared<bool>(false);
    ClockTimer *deadline = Clock::instance().createTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &ClockTimer::timeout, reply, [deadlineHit, reply] {
        *deadlineHit = true;
        reply->abort();
    });
    if (untilHead)
        QObject::connect(reply, &NetworkReply::metaDataChanged, deadline, &ClockTimer::stop);
    deadline->start(deadlineMs);
    // A reply that has already finished will not signal again, so awaiting it would never end.
    if (!reply->isFinished())
        co_await qCoro(reply, &NetworkReply::finished);
    deadline->stop();
    const bool hit = *deadlineHit;
    co_return hit;
}

QCoro::Task<Collected> collect(NetworkReply *reply, qint64 deadlineMs, qint64 maxBytes, bool untilHead)
{
    auto g = std::make_shared<Gathered>();
    // The socket is then read only as fast as we take the body, so an endless one cannot pile
    // up before the cap is seen.
    limitReadBuffer(reply, kReadBufferBytes);
    QObject::connect(reply, &NetworkReply::metaDataChanged, reply, [g, reply, maxBytes] {
        const std::optional<qint64> declared = reply->contentLength();
        if (declared && *declared > maxBytes && !g->tooLarge)
            drop(*g, reply);
    });
    QObject::connect(reply, &NetworkReply::readyRead, reply, [g, reply, maxBytes] { gather(*g, reply, maxBytes); });

    Collected out;
    out.deadlineHit = co_await finishWithin(reply, deadlineMs, untilHead);
    // Takes what was still unread when the reply finished.
    gather(*g, reply, maxBytes);
    out.tooLarge = g->tooLarge;
    if (out.tooLarge) {
        // The cap outranks the deadline, so callers see one reason at most.
        out.deadlineHit = false;
        releaseFreedMemory();
        co_return out;
    }
    // A lone chunk is shared, not copied.
    out.body = g->chunks.size() == 1 ? g->chunks.first() : g->chunks.join();
    g->chunks.clear();
    co_return out;
}

void limitReadBuffer(NetworkReply *reply, qint64 bytes)
{
    reply->setReadBufferSize(bytes);
}

void releaseFreedMemory()
{
    FreeHeap::release();
}

} // namespace ReplyWait
