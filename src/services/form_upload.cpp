#include "services/form_upload.h"

#include "services/http_reply_reader.h"
#include "utils/clock.h"
#include "utils/diag.h"

#include <QCoroSignal>
#include <QUrl>

#include <algorithm>

namespace FormUpload {

namespace {

// One request on one connection, driven by the socket's signals on the calling thread.
class Exchange : public QObject
{
    Q_OBJECT
public:
    Exchange(QByteArray head, std::unique_ptr<FormBody> body, qint64 deadlineMs, qint64 maxBytes, Progress onProgress)
        : m_head(std::move(head))
        , m_body(std::move(body))
        , m_bodySize(m_body->size())
        , m_deadlineMs(deadlineMs)
        , m_reader(maxBytes)
        , m_onProgress(std::move(onProgress))
    {
    }

    void start(const QUrl &url)
    {
        m_deadline = Clock::instance().createTimer(this);
        m_deadline->setSingleShot(true);
        connect(m_deadline, &ClockTimer::timeout, this, [this] { finish(ApiFailure::timeout); });
        m_deadline->start(m_deadlineMs);

        const bool tls = url.scheme() == QLatin1String("https");
        const quint16 port = quint16(url.port(tls ? 443 : 80));
        m_socket = NetworkBackend::backend().createConnection();
        wire();
        m_socket->open(url.host(), port, tls);
    }

    // The caller went away: nothing more is sent or reported.
    void abandon()
    {
        m_done = true;
        if (m_socket) {
            m_socket->setEvents({});
            m_socket->abort();
        }
        disconnect();
    }

    bool done() const { return m_done; }
    Reply result;

Q_SIGNALS:
    void finished();

private:
    void wire()
    {
        m_socket->setEvents({
            .ready = [this] { sendHead(); },
            .bytesWritten = [this](qint64 bytes) { wrote(bytes); },
            .encryptedBytesWritten = [this] { pump(); },
            .readyRead = [this] { readReply(); },
            .disconnected = [this] { ended(); },
            .failed = [this](NetworkBackend::Connection::Failure failure) { failed(failure); },
        });
    }

    qint64 queued() const { return m_socket->queued(); }

    void sendHead()
    {
        m_socket->write(m_head);
        m_headQueued = true;
        pump();
    }

    // Keeps a few pieces queued; the next is read from disk only once the queue has room.
    // The TLS handshake writes too: nothing of the body goes before the head.
    void pump()
    {
        while (m_headQueued && !m_done && !m_bodyRead && queued() < kQueuedBytes) {
            QByteArray piece(kPieceBytes, Qt::Uninitialized);
            const qint64 n = m_body->read(piece.data(), kPieceBytes);
            if (n < 0) {
                Diag::line(QStringLiteral("[API] an upload's file could not be read to its end"));
                finish(ApiFailure::unexpected);
                return;
            }
            if (n == 0) {
                m_bodyRead = true;
                return;
            }
            piece.truncate(n);
            m_socket->write(piece);
        }
    }

    void wrote(qint64 bytes)
    {
        m_written += bytes;
        const qint64 sent = std::clamp<qint64>(m_written - m_head.size(), 0, m_bodySize);
        if (m_onProgress && sent > m_reported) {
            m_reported = sent;
            m_onProgress(sent, m_bodySize);
        }
        pump();
    }

    void readReply()
    {
        if (m_done)
            return;
        const bool hadHead = m_reader.headDone();
        while (m_socket->bytesAvailable() > 0 && !m_done) {
            char buffer[64 * 1024];
            const qint64 n = m_socket->read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_reader.feed(buffer, n);
            if (!hadHead && m_reader.headDone() && m_reader.state() == HttpReplyReader::State::body) {
                // The head is in: the body gets a deadline of its own, as long again.
                m_deadline->stop();
                m_deadline->start(m_deadlineMs);
            }
            if (settle())
                return;
        }
    }

    // Finishes once the reader has decided; answers whether it did.
    bool settle()
    {
        switch (m_reader.state()) {
        case HttpReplyReader::State::head:
        case HttpReplyReader::State::body:
            return false;
        case HttpReplyReader::State::done:
            result.status = m_reader.status();
            result.retryAfter = m_reader.header("Retry-After");
            result.body = m_reader.takeBody();
            finish(std::nullopt);
            return true;
        case HttpReplyReader::State::tooLarge:
            result.tooLarge = true;
            finish(ApiFailure::invalidFormat);
            return true;
        case HttpReplyReader::State::broken:
            finish(ApiFailure::invalidFormat);
            return true;
        case HttpReplyReader::State::cutShort:
            finish(ApiFailure::offline);
            return true;
        }
        return false;
    }

    void ended()
    {
        if (m_done)
            return;
        readReply();
        if (m_done)
            return;
        m_reader.closed();
        settle();
    }

    void failed(NetworkBackend::Connection::Failure error)
    {
        if (m_done)
            return;
        // A server may answer before it read the whole body (a refusal): its reply counts.
        readReply();
        if (m_done)
            return;
        if (error == NetworkBackend::Connection::Failure::remoteHostClosed) {
            m_reader.closed();
            settle();
            return;
        }
        Diag::line(QStringLiteral("[API] upload connection failed: ") + m_socket->errorString());
        finish(error == NetworkBackend::Connection::Failure::tls ? ApiFailure::unexpected : ApiFailure::offline);
    }

    void finish(std::optional<ApiFailure> failure)
    {
        if (m_done)
            return;
        m_done = true;
        m_deadline->stop();
        result.failure = failure;
        if (failure) {
            result.status = 0;
            result.body.clear();
            result.retryAfter.clear();
        }
        m_socket->setEvents({});
        m_socket->abort();
        // Last: the awaiting caller resumes inside this call.
        Q_EMIT finished();
    }

    QByteArray m_head;
    std::unique_ptr<FormBody> m_body;
    qint64 m_bodySize;
    qint64 m_deadlineMs;
    HttpReplyReader m_reader;
    Progress m_onProgress;
    std::unique_ptr<NetworkBackend::Connection> m_socket;
    ClockTimer *m_deadline = nullptr;
    qint64 m_written = 0;
    qint64 m_reported = 0;
    bool m_headQueued = false;
    bool m_bodyRead = false;
    bool m_done = false;
};

struct ExchangeDeleter {
    void operator()(Exchange *e) const
    {
        e->abandon();
        e->deleteLater();
    }
};

bool safeHeaderText(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// The request line and headers; none when a header would break the head.
std::optional<QByteArray> headOf(const QByteArray &verb, const NetworkBackend::Request &request, const FormBody &body)
{
    const QUrl url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const bool tls = url.scheme() == QLatin1String("https");
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != (tls ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    QByteArray head = verb + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : request.headers) {
        if (!safeHeaderText(name) || !safeHeaderText(value))
            return std::nullopt;
        head += name + ": " + value + "\r\n";
    }
    head += "Content-Type: " + body.contentType() + "\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n";
    return head;
}

} // namespace

QCoro::Task<Reply> send(QByteArray verb, NetworkBackend::Request request, std::unique_ptr<FormBody> body, qint64 deadlineMs,
                        qint64 maxBytes, Progress onProgress)
{
    const QUrl url = request.url;
    const std::optional<QByteArray> head = headOf(verb, request, *body);
    if (!head || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        Diag::line(QStringLiteral("[API] an upload request that cannot be sent was dropped"));
        Reply refused;
        refused.failure = ApiFailure::unexpected;
        co_return refused;
    }
    std::unique_ptr<Exchange, ExchangeDeleter> exchange(
        new Exchange(*head, std::move(body), deadlineMs, maxBytes, std::move(onProgress)));
    exchange->start(url);
    if (!exchange->done())
        co_await qCoro(exchange.get(), &Exchange::finished);
    if (exchange->result.tooLarge)
        Diag::line(QStringLiteral("[API] reply longer than %1 bytes dropped").arg(maxBytes));
    Reply out = exchange->result;
    co_return out;
}

} // namespace FormUpload

#include "form_upload.moc"
