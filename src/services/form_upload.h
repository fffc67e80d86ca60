#pragma once

#include "platform/network_backend.h"
#include "services/api_reply.h"
#include "services/form_body.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Sends a form through the REST client's network (a write, so alone on a connection of its own,
// and never sent again below the caller), the body read from disk while it goes out, a piece
// at a time as the socket takes it. Every upload of a file goes this way.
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

} // namespace FormUpload
