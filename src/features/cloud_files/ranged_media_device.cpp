#include "features/cloud_files/ranged_media_device.h"

#include "services/api.h"
#include "utils/clock.h"
#include "utils/diag.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QtConcurrent>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

const QString kTag = QStringLiteral("[MediaDevice] ");

// The first byte and the total of "bytes a-b/total"; a total of "*" is -1.
std::optional<std::pair<qint64, qint64>> contentRange(const QByteArray &header)
{
    static const QRegularExpression re(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\s*$"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(header));
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 total = m.captured(3) == QLatin1String("*") ? -1 : m.captured(3).toLongLong();
    return std::pair{m.captured(1).toLongLong(), total};
}

struct Piece {
    int status = 0;
    QByteArray contentRange;
    QByteArray body;
    QString error;
};

// One bounded range fetched on a worker thread with a network of its own, so the caller can
// wait for it while its own thread is blocked.
Piece fetchPiece(const QUrl &url, const MediaHeaders &headers, qint64 first, qint64 last, int deadlineMs)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setRawHeader("Range", "bytes=" + QByteArray::number(first) + "-" + QByteArray::number(last));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    Piece piece;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    // A server that ignores ranges sends everything: only what was asked is kept.
    const qint64 most = last - first + 1;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && piece.body.size() >= first + most)
            reply->abort();
        else
            piece.body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(deadlineMs);
    if (!reply->isFinished())
        loop.exec();
    piece.body += reply->readAll();
    piece.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    piece.contentRange = reply->rawHeader("Content-Range");
    if (piece.status == 200)
        piece.body = piece.body.mid(first, most);
    else if (reply->error() != QNetworkReply::NoError)
        piece.error = reply->errorString();
    delete reply;
    return piece;
}

} // namespace

RangedMediaDevice::RangedMediaDevice(QUrl url, MediaHeaders headers, QObject *parent)
    : QIODevice(parent)
    , m_url(std::move(url))
    , m_headers(std::move(headers))
    , m_deadline(Clock::instance().createTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &ClockTimer::timeout, this, [this] {
        if (!m_reply || m_headSeen)
            return;
        m_deadlineHit = true;
        m_reply->abort();
    });
}

RangedMediaDevice::~RangedMediaDevice()
{
    dropReply();
    // An opener still waiting hears that nothing comes.
    m_opened.complete(false);
}

QCoro::Task<> RangedMediaDevice::start()
{
    if (!isOpen())
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!m_reply && !m_headSeen && !m_failed)
        fetchFrom(0);
    QPointer<RangedMediaDevice> self(this);
    const Completer<bool> opened = m_opened;
    co_await opened.wait();
    if (!self)
        ApiService::throwFailure(ApiFailure::unexpected);
    if (m_failed) {
        if (m_failedStatus)
            throw ApiException(m_failure, m_failedStatus);
        if (m_deadlineHit)
            ApiService::throwFailure(ApiFailure::timeout);
        ApiService::throwFailure(ApiFailure::offline);
    }
}

qint64 RangedMediaDevice::bytesAvailable() const
{
    // The player asks before each read and takes no bytes for the end of the file.
    const_cast<RangedMediaDevice *>(this)->fillGap();
    const qint64 at = pos();
    if (at < m_bufferStart || at >= bufferEnd())
        return 0;
    return bufferEnd() - at;
}

bool RangedMediaDevice::atEnd() const
{
    if (!isOpen() || m_failed)
        return true;
    return m_size >= 0 && pos() >= m_size;
}

bool RangedMediaDevice::seek(qint64 at)
{
    if (at < 0 || (m_size >= 0 && at > m_size) || m_failed)
        return false;
    QIODevice::seek(at);
    const bool held = at >= m_bufferStart && at <= bufferEnd();
    // Just past what arrived, on a range still running: its bytes come soon enough.
    const bool coming = m_reply && at > bufferEnd() && at - bufferEnd() <= kReadAhead;
    if (!held && !coming && (m_size < 0 || at < m_size)) {
        // Reads after a jump start with a small piece again.
        m_gapPiece = kGapPiece;
        fetchFrom(at);
    }
    else if (held)
        pull();
    return true;
}

void RangedMediaDevice::close()
{
    dropReply();
    m_buffer.clear();
    QIODevice::close();
}

qint64 RangedMediaDevice::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    if (m_failed)
        return -1;
    if (m_size >= 0 && at >= m_size)
        return 0;
    const qint64 n = std::min(maxSize, bytesAvailable());
    if (n <= 0)
        return 0;
    std::memcpy(data, m_buffer.constData() + (at - m_bufferStart), size_t(n));
    // Bytes far behind the new position go.
    const qint64 behind = at + n - m_bufferStart - kKeepBehind;
    if (behind > 0) {
        m_buffer.remove(0, behind);
        m_bufferStart += behind;
    }
    // More comes from the connection once this read is over.
    if (m_reply && !m_pullQueued) {
        m_pullQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_pullQueued = false;
            pull();
        }, Qt::QueuedConnection);
    }
    return n;
}

void RangedMediaDevice::fillGap()
{
    const qint64 at = pos();
    if (!isOpen() || m_failed || m_size < 0 || at >= m_size)
        return;
    if (at >= m_bufferStart && at < bufferEnd())
        return;
    const qint64 last = std::min(at + m_gapPiece, m_size) - 1;
    m_gapPiece = std::min(2 * m_gapPiece, kGapPieceMost);
    const Piece piece = QtConcurrent::run(fetchPiece, m_url, m_headers, at, last, kGapDeadlineMs).result();
    const auto range = contentRange(piece.contentRange);
    const bool fits = (piece.status == 206 && range && range->first == at) || piece.status == 200;
    if (!fits || piece.body.isEmpty()) {
        fail(piece.error.isEmpty() ? QStringLiteral("the server answered %1").arg(piece.status) : piece.error,
             piece.status ? std::optional<int>(piece.status) : std::nullopt);
        return;
    }
    // A running range that was about to bring these bytes goes on, skipping them.
    const bool continues = m_reply && at == bufferEnd() && m_headSeen;
    if (at == bufferEnd() && !m_buffer.isEmpty()) {
        m_buffer.append(piece.body);
    } else {
        m_buffer = piece.body;
        m_bufferStart = at;
    }
    if (continues)
        m_skip += piece.body.size();
    else if (bufferEnd() < m_size)
        fetchFrom(bufferEnd(), true);
    else
        dropReply();
}

void RangedMediaDevice::fetchFrom(qint64 offset, bool keepBuffer)
{
    dropReply();
    if (!keepBuffer) {
        m_buffer.clear();
        m_bufferStart = offset;
    }
    m_replyOffset = offset;
    if (!keepBuffer)
        m_retriesLeft = kRetries;
    m_headSeen = false;
    m_skip = 0;
    m_deadlineHit = false;
    QNetworkRequest request(m_url);
    for (const auto &[name, value] : m_headers)
        request.setRawHeader(name, value);
    request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + "-");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply.reset(ApiService::network().get(request));
    // The socket waits while the window ahead is full.
    m_reply->setReadBufferSize(kKeepBehind);
    QNetworkReply *reply = m_reply.get();
    connect(reply, &QNetworkReply::readyRead, this, &RangedMediaDevice::pull);
    connect(reply, &QNetworkReply::finished, this, &RangedMediaDevice::onFinished);
    m_deadline->start(kHeadDeadlineMs);
}

void RangedMediaDevice::dropReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (!m_reply->isFinished())
        m_reply->abort();
    m_reply.reset();
    m_deadline->stop();
}

// Reads the head of the running range; false when it refuses, after failing the device.
bool RangedMediaDevice::takeHead()
{
    if (m_headSeen)
        return true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return true; // no head yet
    m_deadline->stop();
    if (status == 206) {
        const auto range = contentRange(m_reply->rawHeader("Content-Range"));
        if (!range || range->first != m_replyOffset) {
            fail(QStringLiteral("the server sent another range than asked"), status);
            return false;
        }
        m_size = range->second;
    } else if (status == 200) {
        // The server ignored the range: its body starts at the beginning.
        bool known = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        m_size = known ? length : -1;
        m_skip = m_replyOffset;
    } else if (status == 416) {
        const auto total = m_reply->rawHeader("Content-Range").split('/').value(1).trimmed();
        bool known = false;
        const qint64 length = total.toLongLong(&known);
        if (known)
            m_size = length;
    } else {
        fail(QStringLiteral("the server answered %1").arg(status), status);
        return false;
    }
    m_headSeen = true;
    m_opened.complete(true);
    return true;
}

void RangedMediaDevice::pull()
{
    if (!m_reply || !takeHead() || !m_reply)
        return;
    while (m_reply->bytesAvailable() > 0) {
        if (m_skip > 0) {
            m_skip -= m_reply->skip(m_skip);
            continue;
        }
        const qint64 room = kReadAhead - (bufferEnd() - std::max(pos(), m_bufferStart));
        if (room <= 0)
            break;
        const QByteArray piece = m_reply->read(std::min(room, m_reply->bytesAvailable()));
        if (piece.isEmpty())
            break;
        m_buffer.append(piece);
    }
    // No readyRead(): the player's source reads a seekable device whenever it needs bytes and
    // takes a signal without a request for an empty read, which ends the stream.
}

void RangedMediaDevice::onFinished()
{
    if (!m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (!takeHead() || !m_reply)
        return;
    if (error == QNetworkReply::NoError) {
        // Everything arrived; bytes still in the reply are read as the window moves.
        pull();
        if (m_reply->bytesAvailable() > 0)
            return;
        m_reply.reset();
        return;
    }
    if (m_headSeen && !m_deadlineHit && m_retriesLeft > 0 && (m_size < 0 || bufferEnd() < m_size)) {
        --m_retriesLeft;
        Diag::line(kTag + QStringLiteral("range broke at %1, asking again").arg(bufferEnd()));
        fetchFrom(bufferEnd(), true);
        return;
    }
    fail(m_reply->errorString());
}

void RangedMediaDevice::fail(const QString &reason, std::optional<int> status)
{
    dropReply();
    m_failed = true;
    m_failedStatus = status;
    m_failure = reason;
    Diag::line(kTag + QStringLiteral("gave up: ") + reason);
    m_opened.complete(false);
    Q_EMIT failed(reason);
    Q_EMIT readChannelFinished();
}
