#pragma once

#include "platform/network_backend.h"
#include "services/api_reply.h"
#include "services/form_body.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Sends a form over a connection of its own: HTTP/1.1 on a plain or TLS socket (the system's
// certificate checks, no exceptions), the body from disk in pieces of a mebibyte with a few
// queued at most. Qt's network manager hands an upload to the socket in small pieces and
// takes about twice as long as the socket itself; every large upload goes this way instead.
namespace FormUpload {

struct Reply {
    // Set when no usable reply came; then the rest is empty.
    std::optional<ApiFailure> failure;
    // The reply's body passed `maxBytes` (an unreadable reply, failure invalidFormat).
    bool tooLarge = false;
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
};

// Bytes of the body sent so far, and its whole size.
using Progress = std::function<void(qint64 sent, qint64 total)>;

// `request` gives the URL and the headers. `deadlineMs` (on the process clock) covers the
// connection, the body and the reply's head; the reply's body then has as long again. No
// redirect is followed: a 3xx is the reply. The body is read up to `maxBytes`.
QCoro::Task<Reply> send(QByteArray verb, NetworkBackend::Request request, std::unique_ptr<FormBody> body, qint64 deadlineMs,
                        qint64 maxBytes, Progress onProgress = {});

// How many bytes of the body are read from disk at a time, and how many may wait in the
// socket's queue before the next piece is read.
constexpr qint64 kPieceBytes = 1024 * 1024;
constexpr qint64 kQueuedBytes = 4 * 1024 * 1024;

} // namespace FormUpload
