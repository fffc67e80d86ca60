#pragma once

#include <QCoroTask>
#include <QNetworkReply>

#include <memory>

// A network reply the caller owns; it goes on the next loop turn, never while Qt still
// delivers its signals.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using OwnedReply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

namespace ReplyWait {

// Waits until `reply` has finished, aborting it once `deadlineMs` pass on the process clock.
// With `untilHead` the deadline ends when the reply's head arrives and the body is then read
// without one. Answers whether the deadline aborted the reply.
QCoro::Task<bool> finishWithin(QNetworkReply *reply, qint64 deadlineMs, bool untilHead = false);

} // namespace ReplyWait
