#pragma once

#include "platform/network_reply.h"

#include <QByteArray>
#include <QCoroTask>

#include <memory>

// A network reply the caller owns; it goes on the next loop turn, never while Qt still
// delivers its signals.
struct ReplyDeleter {
    void operator()(NetworkReply *reply) const { reply->deleteLater(); }
};
using OwnedReply = std::unique_ptr<NetworkReply, ReplyDeleter>;

namespace ReplyWait {

// How much of a reply body is read into memory unless a caller says otherwise.
constexpr qint64 kDefaultMaxBytes = qint64(32) * 1024 * 1024;

// Waits until `reply` has finished, aborting it once `deadlineMs` pass on the process clock.
// With `untilHead` the deadline ends when the reply's head arrives and the body is then read
// without one. Answers whether the deadline aborted the reply.
QCoro::Task<bool> finishWithin(NetworkReply *reply, qint64 deadlineMs, bool untilHead = false);

struct Collected {
    bool deadlineHit = false;
    // The body passed `maxBytes` (or its declared length did) and the reply was aborted.
    bool tooLarge = false;
    QByteArray body;
};

// finishWithin, reading the body while it arrives and never holding more than `maxBytes` of
// it: a longer body aborts the reply at once and gives no body.
QCoro::Task<Collected> collect(NetworkReply *reply, qint64 deadlineMs, qint64 maxBytes = kDefaultMaxBytes,
                               bool untilHead = false);

// Lets Qt hold at most `bytes` of `reply`'s body that the caller has not read yet; the socket
// waits for the rest. Call right after the request is made.
void limitReadBuffer(NetworkReply *reply, qint64 bytes);

// Hands the memory of a dropped large body back to the system (glibc keeps freed heap
// otherwise).
void releaseFreedMemory();

} // namespace ReplyWait
