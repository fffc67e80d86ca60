/*
 * Sends a form as a streamed request and turns the outcome into a Reply. The form is wrapped in a
 * read-only device that the network pulls from, a restartable timer aborts the request when it
 * takes too long, and the collected reply is then sorted into too large, failed or usable. The
 * device has to outlive the network reply, which the order of the locals in send() provides.
 */
#include "services/form_upload.h"

#include "services/api.h"
#include "utils/clock.h"
#include "utils/diag.h"
#include "utils/reply_wait.h"

#include <QCoroFuture>
#include <QIODevice>
#include <QUrl>

namespace FormUpload {

namespace {

// The form as a stream the network reads while the body goes out.
class FormDevice : public QIODevice
{
public:
    explicit FormDevice(std::unique_ptr<FormBody> body)
        : m_body(std::move(body))
    {
        // Unbuffered, so that QIODevice keeps no read-ahead copy of the file's bytes.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxBytes) override
    {
        const qint64 n = m_body->read(data, maxBytes);
        if (n < 0)
            Diag::line(QStringLiteral("[API] an upload's file could not be read to its end"));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::unique_ptr<FormBody> m_body;
};

struct Deadline {
    bool hit = false;
};

// A caller that goes away mid-request takes the request with it, before the form it reads.
struct Abandoned {
    NetworkReply *reply;
    ~Abandoned()
    {
        if (reply->isFinished())
            return;
        // Disconnected first, so that the abort runs no handler on behalf of a caller that is
        // gone.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
    }
};

} // namespace

QCoro::Task<Reply> send(QByteArray verb, NetworkBackend::Request request, std::unique_ptr<FormBody> body, qint64 deadlineMs,
                        qint64 maxBytes, Progress onProgress)
{
    const QString scheme = request.url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        Diag::line(QStringLiteral("[API] an upload request that cannot be sent was dropped"));
        Reply refused;
        refused.failure = ApiFailure::unexpected;
        co_return refused;
    }
    request.verb = verb;
    request.redirects = NetworkBackend::Redirects::manual;
    request.setHeader("Content-Type", body->contentType());
    // Taken while the body is still whole and owned here; the next step moves it into the device,
    // which is sequential and has no total size to offer.
    request.setHeader("Content-Length", QByteArray::number(body->size()));
    // Declared before the reply: locals are destroyed in reverse, so the request is aborted and
    // released while the form still exists.
    FormDevice form(std::move(body));
    request.body = static_cast<QIODevice *>(&form);

    co_await NetworkBackend::warmUp();
    OwnedReply reply(ApiService::network().send(request));
    NetworkReply *raw = reply.get();
    const Abandoned abandoned{raw};
    // Shared with the timeout handler, so that an abort by the timer can be told from other errors
    // afterwards.
    auto deadline = std::make_shared<Deadline>();
    ClockTimer *timer = Clock::instance().createTimer(raw);
    timer->setSingleShot(true);
    QObject::connect(timer, &ClockTimer::timeout, raw, [deadline, raw] {
        deadline->hit = true;
        raw->abort();
    });
    // The head is in: the body gets a deadline of its own, as long again.
    QObject::connect(raw, &NetworkReply::metaDataChanged, timer, [timer, deadlineMs] { timer->start(deadlineMs); });
    if (onProgress)
        QObject::connect(raw, &NetworkReply::uploadProgress, raw, [onProgress](qint64 sent, qint64 total) {
            if (sent > 0)
                onProgress(sent, total);
        });
    // With a deadline of 30000 ms and a head that arrives after 20 s, the timer starts over and
    // ends the body at 50 s; the outer bound is 60001 ms.
    timer->start(deadlineMs);
    // The timer above ends it first; this one only bounds the wait.
    ReplyWait::Collected got = co_await ReplyWait::collect(raw, 2 * deadlineMs + 1, maxBytes);
    timer->stop();

    Reply out;
    // Looked at before the network error, so an overlong reply is invalidFormat whatever
    // raw->error() says.
    if (got.tooLarge) {
        Diag::line(QStringLiteral("[API] reply longer than %1 bytes dropped").arg(maxBytes));
        out.tooLarge = true;
        out.failure = ApiFailure::invalidFormat;
        co_return out;
    }
    out.failure = ApiService::failureOf(raw->error(), deadline->hit || got.deadlineHit);
    if (!out.failure) {
        out.status = raw->status().value_or(0);
        out.body = std::move(got.body);
        out.retryAfter = raw->rawHeader("Retry-After");
    }
    co_return out;
}

} // namespace FormUpload
