/*
 * Feeds a blocking reader from a window of file bytes that a worker thread fills from HTTP ranges.
 * The reader's side (seek, readData, waitForBytes) moves readPos and asks for ranges; Fetcher, on
 * its own thread, appends pieces to Shared and wakes the reader. Each new range raises a
 * generation number, and work that carries an older number is dropped, so the two threads need not
 * wait for each other on a seek. Fetcher reports heads and failures back as queued calls on the
 * device. A failure is final: once set, the failed flag is not cleared, even by close().
 */
#include "features/cloud_files/ranged_media_device.h"

#include "services/api.h"
#include "utils/clock.h"
#include "utils/diag.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>

namespace {

const QString kTag = QStringLiteral("[MediaDevice] ");
// What the stream's reply may hold beyond the window before its socket waits.
constexpr qint64 kReplyBuffer = qint64(1) * 1024 * 1024;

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

} // namespace

// What the reading thread and the stream's thread share, under the mutex.
struct RangedMediaDevice::Shared {
    QMutex mutex;
    QWaitCondition changed;
    // The pieces follow one another without a gap, the first at `start`; `held` is the sum of
    // their sizes, so end() is the offset where the next byte belongs.
    std::deque<QByteArray> pieces;
    qint64 start = 0; // the offset of the first piece
    qint64 held = 0;
    // Stays -1 until a head tells the total. Atomic, as size() and atEnd() read it without the
    // mutex.
    std::atomic<qint64> size{-1};
    // Bumped by every new range the reader asks for; bytes of an older one are dropped.
    quint64 generation = 0;
    // A range of this generation may still bring bytes.
    bool streaming = false;
    std::atomic<bool> failed{false};
    std::optional<int> failedStatus;
    QString failure;
    bool timedOut = false;
    // The reader's position as Fetcher sees it; the room ahead and the pieces to drop are both
    // measured from it.
    std::atomic<qint64> readPos{0};
    std::atomic<bool> pokeQueued{false};

    qint64 end() const { return start + held; }
    // Drops the pieces wholly before `from`.
    void dropBefore(qint64 from)
    {
        // With 64 KiB pieces from 0 and `from` at 100 KiB, only the first goes: the second still
        // holds bytes past `from`.
        while (!pieces.empty() && start + pieces.front().size() <= from) {
            start += pieces.front().size();
            held -= pieces.front().size();
            pieces.pop_front();
        }
    }
    void reset(qint64 offset)
    {
        pieces.clear();
        held = 0;
        start = offset;
    }
};

// Runs the ranges on its own thread and network, so they go on while the reader is blocked.
class RangedMediaDevice::Fetcher : public QObject
{
public:
    Fetcher(RangedMediaDevice *device, QUrl url, MediaHeaders headers, std::shared_ptr<Shared> shared)
        : m_device(device)
        , m_url(std::move(url))
        , m_headers(std::move(headers))
        , m_shared(std::move(shared))
    {
    }

    // A range from `offset` for `generation`; `again` continues a broken one.
    void fetchFrom(qint64 offset, quint64 generation, bool again = false)
    {
        dropReply();
        {
            QMutexLocker lock(&m_shared->mutex);
            // Several seeks in a row each post a call; only the newest gets as far as sending a
            // request.
            if (generation != m_shared->generation)
                return; // overtaken before it began
        }
        m_generation = generation;
        m_replyOffset = offset;
        m_next = offset;
        // A continued range keeps the count it has left, so one range breaking over and over comes
        // to an end.
        if (!again)
            m_retriesLeft = kRetries;
        m_headSeen = false;
        m_skip = 0;
        m_deadlineHit = false;
        // Made on first use rather than in the constructor, so it is created on the worker thread
        // where it is used and deleted.
        if (!m_network)
            m_network = new NetworkAccess(this);
        NetworkBackend::Request request;
        request.url = m_url;
        for (const auto &[name, value] : m_headers)
            request.setHeader(name, value);
        request.setHeader("Range", "bytes=" + QByteArray::number(offset) + "-");
        // Redirects are not followed: a 3xx status falls to the last branch of takeHead() and
        // fails the device.
        request.redirects = NetworkBackend::Redirects::manual;
        m_reply = m_network->send(request);
        // The socket waits while the window ahead is full.
        m_reply->setReadBufferSize(kReplyBuffer);
        connect(m_reply, &NetworkReply::readyRead, this, &Fetcher::pull);
        connect(m_reply, &NetworkReply::finished, this, &Fetcher::onFinished);
    }

    void abortHead(quint64 generation)
    {
        // The deadline's call is queued, so by now the head may have come or another range may be
        // running; neither must be aborted.
        if (!m_reply || m_headSeen || generation != m_generation)
            return;
        // Set before the abort, and the signals stay connected: when the reply finishes,
        // onFinished() reaches breakOff(), which sees the flag, does not ask again and fails as
        // timed out.
        m_deadlineHit = true;
        m_reply->abort();
    }

    void stop()
    {
        dropReply();
    }

    // Must run on the worker thread, as the reply and the network object live there; stopFetcher()
    // waits for it.
    void shutdown()
    {
        dropReply();
        delete m_network;
        m_network = nullptr;
    }

    // Moves bytes from the reply into the window until the reply is empty or the window is full.
    // It runs on readyRead, on a poke from the reader and at the reply's end, so it has to cope
    // with being called when there is nothing to do.
    void pull()
    {
        if (!m_reply || !takeHead() || !m_reply)
            return;
        while (m_reply->bytesAvailable() > 0) {
            if (m_skip > 0) {
                // A whole-body reply may bring fewer bytes than are to be skipped; the rest of
                // m_skip waits for the next turn.
                const qint64 skipped = m_reply->skip(m_skip);
                if (skipped <= 0)
                    break;
                m_skip -= skipped;
                continue;
            }
            qint64 room = 0;
            {
                QMutexLocker lock(&m_shared->mutex);
                if (m_generation != m_shared->generation)
                    return; // the reader moved on; its new range drops this one
                // Counts only bytes ahead of the reader: with the window ending at 1.5 MiB and
                // readPos at 0.5 MiB, 1 MiB is ahead and 1 MiB may still come. After a short seek
                // back the result can be negative, and reading pauses until the reader catches up.
                room = kReadAhead - (m_shared->end() - std::max(m_shared->readPos.load(), m_shared->start));
            }
            if (room <= 0)
                break;
            const QByteArray piece = m_reply->read(std::min({room, m_reply->bytesAvailable(), kPiece}));
            if (piece.isEmpty())
                break;
            // The read above ran without the mutex, so the generation is checked again: a seek in
            // between has reset the window, and this piece would land at a wrong offset.
            QMutexLocker lock(&m_shared->mutex);
            if (m_generation != m_shared->generation)
                return;
            m_shared->pieces.push_back(piece);
            m_shared->held += piece.size();
            m_shared->dropBefore(m_shared->readPos - kKeepBehind);
            m_next += piece.size();
            m_shared->changed.wakeAll();
        }
        // Bytes may remain after the reply has finished, when the window was full; a later poke
        // reads them and gets here.
        if (m_reply->isFinished() && m_reply->bytesAvailable() == 0)
            settle();
    }

private:
    void dropReply()
    {
        if (!m_reply)
            return;
        // Disconnected before the abort, so that nothing the abort emits comes back into pull() or
        // onFinished() for a reply being dropped.
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    // Reads the head of the running range; false when it refuses, after failing the device.
    bool takeHead()
    {
        if (m_headSeen)
            return true;
        const int status = m_reply->status().value_or(0);
        if (status == 0)
            return true; // no head yet
        if (status == 206) {
            const auto range = contentRange(m_reply->rawHeader("Content-Range"));
            // The pieces carry no offsets of their own, so a range that starts elsewhere would be
            // served as the wrong part of the file.
            if (!range || range->first != m_replyOffset) {
                fail(QStringLiteral("the server sent another range than asked"), status);
                return false;
            }
            m_shared->size = range->second;
        } else if (status == 200) {
            // The server ignored the range: its body starts at the beginning.
            m_shared->size = m_reply->contentLength().value_or(-1);
            // Asked from 5000, the first 5000 bytes of the body are thrown away before any is
            // kept.
            m_skip = m_replyOffset;
        } else if (status == 416) {
            const auto total = m_reply->rawHeader("Content-Range").split('/').value(1).trimmed();
            bool known = false;
            const qint64 length = total.toLongLong(&known);
            if (known)
                m_shared->size = length;
        } else {
            fail(QStringLiteral("the server answered %1").arg(status), status);
            return false;
        }
        m_headSeen = true;
        const quint64 generation = m_generation;
        RangedMediaDevice *device = m_device;
        // Queued to the device's thread, where the deadline timer is stopped and the opener is
        // told.
        QMetaObject::invokeMethod(device, [device, generation] { device->onHead(generation); }, Qt::QueuedConnection);
        return true;
    }

    void onFinished()
    {
        if (!m_reply || !takeHead() || !m_reply)
            return;
        if (m_reply->error() == NetworkBackend::Error::none) {
            // Everything arrived; bytes still in the reply are read as the window moves.
            pull();
            return;
        }
        // Bytes still unread in a broken reply are not lost: m_next counts only what was stored,
        // so a continued range asks for them again.
        breakOff(m_reply->errorString());
    }

    // The range's body is all read.
    void settle()
    {
        const qint64 size = m_shared->size;
        // With an unknown size an error-free end is taken as the end of the file. With a known one
        // it must have been reached, or the range counts as cut short.
        if (m_reply->error() == NetworkBackend::Error::none && (size < 0 || m_next >= size || m_replyOffset >= size)) {
            dropReply();
            QMutexLocker lock(&m_shared->mutex);
            if (m_generation == m_shared->generation) {
                // Tells waitForBytes() that nothing more is coming, so a read elsewhere asks for a
                // new range instead of waiting.
                m_shared->streaming = false;
                m_shared->changed.wakeAll();
            }
            return;
        }
        breakOff(m_reply->error() == NetworkBackend::Error::none ? QStringLiteral("the range ended early") : m_reply->errorString());
    }

    // The range ended before the file did: asked again from where it stopped, a few times.
    void breakOff(const QString &reason)
    {
        const qint64 size = m_shared->size;
        // Only a range whose head has come is continued; one that breaks before it fails at once.
        // An error after the last byte of a known size is not worth another request, but still
        // ends in fail().
        if (m_headSeen && !m_deadlineHit && m_retriesLeft > 0 && (size < 0 || m_next < size)) {
            --m_retriesLeft;
            Diag::line(kTag + QStringLiteral("range broke at %1, asking again").arg(m_next));
            // Keeps the generation and the window: m_next is where the window ends, so the new
            // bytes join on without a gap. With kRetries at 2, the third break of one range fails.
            fetchFrom(m_next, m_generation, true);
            return;
        }
        fail(reason);
    }

    void fail(const QString &reason, std::optional<int> status = std::nullopt)
    {
        const bool timedOut = m_deadlineHit;
        dropReply();
        {
            QMutexLocker lock(&m_shared->mutex);
            // A range the reader has already left must not fail the device.
            if (m_generation != m_shared->generation)
                return;
            m_shared->failed = true;
            m_shared->failedStatus = status;
            m_shared->failure = reason;
            m_shared->timedOut = timedOut;
            m_shared->streaming = false;
            m_shared->changed.wakeAll();
        }
        RangedMediaDevice *device = m_device;
        QMetaObject::invokeMethod(device, [device] { device->announceFailure(); }, Qt::QueuedConnection);
    }

    RangedMediaDevice *m_device;
    QUrl m_url;
    MediaHeaders m_headers;
    std::shared_ptr<Shared> m_shared;
    NetworkAccess *m_network = nullptr;
    NetworkReply *m_reply = nullptr;
    quint64 m_generation = 0;
    qint64 m_replyOffset = 0; // where the running range starts
    qint64 m_next = 0;        // the offset of its next byte
    qint64 m_skip = 0;        // bytes of a whole-body reply before the offset asked for
    bool m_headSeen = false;
    bool m_deadlineHit = false;
    int m_retriesLeft = kRetries;
};

RangedMediaDevice::RangedMediaDevice(QUrl url, MediaHeaders headers, QObject *parent)
    : QIODevice(parent)
    , m_shared(std::make_shared<Shared>())
    , m_thread(new QThread)
    , m_deadline(Clock::instance().createTimer(this))
{
    m_fetcher = new Fetcher(this, std::move(url), std::move(headers), m_shared);
    // A QObject with a parent cannot change threads, so the fetcher has none and is deleted when
    // the thread finishes.
    m_fetcher->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_fetcher, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("media-ranges"));
    m_thread->start();
    m_deadline->setSingleShot(true);
    // The timer belongs to this thread and the reply to the other, so the abort is posted, with
    // the generation of the newest range.
    connect(m_deadline, &ClockTimer::timeout, this, [this] {
        Fetcher *fetcher = m_fetcher;
        const quint64 generation = m_deadlineGeneration;
        if (fetcher)
            QMetaObject::invokeMethod(fetcher, [fetcher, generation] { fetcher->abortHead(generation); }, Qt::QueuedConnection);
    });
}

RangedMediaDevice::~RangedMediaDevice()
{
    // Comes first, as the fetcher holds a bare pointer to this device and posts calls to it.
    stopFetcher();
    // An opener still waiting hears that nothing comes.
    m_opened.complete(false);
}

void RangedMediaDevice::stopFetcher()
{
    if (!m_thread)
        return;
    Fetcher *fetcher = m_fetcher;
    // Blocks until the reply and the network object are gone; only then may the thread's event
    // loop quit. The thread must be running and must not be the caller's own, or this would wait
    // for ever.
    QMetaObject::invokeMethod(fetcher, [fetcher] { fetcher->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_fetcher = nullptr;
}

// Repeated calls share one first range through m_started. The failure is told by its cause: a
// server's answer gives ApiException with the status, a deadline gives timeout, and the rest gives
// offline.
QCoro::Task<> RangedMediaDevice::start()
{
    // Unbuffered keeps QIODevice from holding bytes of its own, so pos() and the window speak of
    // the same byte.
    if (!isOpen())
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!m_started && !hasFailed()) {
        m_started = true;
        fetchFrom(0);
    }
    // The device can be deleted during the wait, so the completer is copied out and `self` is
    // checked before a member is touched.
    QPointer<RangedMediaDevice> self(this);
    const Completer<bool> opened = m_opened;
    co_await opened.wait();
    if (!self)
        ApiService::throwFailure(ApiFailure::unexpected);
    if (hasFailed()) {
        std::optional<int> status;
        bool timedOut = false;
        QString failure;
        {
            QMutexLocker lock(&m_shared->mutex);
            status = m_shared->failedStatus;
            timedOut = m_shared->timedOut;
            failure = m_shared->failure;
        }
        // Covers a 206 with the wrong range as well, which is reported with status 206.
        if (status)
            throw ApiException(failure, status);
        if (timedOut)
            ApiService::throwFailure(ApiFailure::timeout);
        ApiService::throwFailure(ApiFailure::offline);
    }
}

qint64 RangedMediaDevice::size() const
{
    const qint64 size = m_shared->size;
    // An unknown size is given as 0; the code here tests m_shared->size itself to tell it from an
    // empty file.
    return size < 0 ? 0 : size;
}

bool RangedMediaDevice::hasFailed() const
{
    return m_shared->failed;
}

qint64 RangedMediaDevice::bufferedBytes() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->held;
}

qint64 RangedMediaDevice::bytesAvailable() const
{
    // The player asks before each read and takes no bytes for the end of the file.
    return const_cast<RangedMediaDevice *>(this)->waitForBytes();
}

bool RangedMediaDevice::atEnd() const
{
    // A closed or failed device counts as ended, so a caller looping until the end stops. With the
    // size unknown the end is not known either.
    if (!isOpen() || hasFailed())
        return true;
    const qint64 size = m_shared->size;
    return size >= 0 && pos() >= size;
}

// Seeking to exactly the size is allowed and asks for nothing, since no byte lies there.
bool RangedMediaDevice::seek(qint64 at)
{
    const qint64 size = m_shared->size;
    if (at < 0 || (size >= 0 && at > size) || hasFailed())
        return false;
    QIODevice::seek(at);
    m_shared->readPos = at;
    bool again = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        const Shared &s = *m_shared;
        // With the window ending at 3 MiB on a running range, a seek to 4 MiB waits for the
        // stream, while one to 6 MiB is past the 2 MiB limit and starts a new range.
        const bool held = at >= s.start && at < s.end();
        // Just past what arrived, on a range still running: its bytes come soon enough.
        const bool coming = s.streaming && at >= s.end() && at - s.end() <= kReadAhead;
        again = m_started && !held && !coming && (size < 0 || at < size);
    }
    if (again)
        fetchFrom(at);
    else
        poke();
    return true;
}

void RangedMediaDevice::close()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        // Makes a pull() under way drop its bytes instead of adding them to the emptied window.
        ++m_shared->generation;
        m_shared->streaming = false;
        m_shared->reset(0);
    }
    m_deadline->stop();
    if (Fetcher *fetcher = m_fetcher)
        QMetaObject::invokeMethod(fetcher, [fetcher] { fetcher->stop(); }, Qt::QueuedConnection);
    m_started = false;
    QIODevice::close();
}

// Gives what is held now, which may be less than asked, and waits only when nothing is held at the
// position. A failure gives -1 and the end of the file 0.
qint64 RangedMediaDevice::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    if (hasFailed())
        return -1;
    const qint64 size = m_shared->size;
    if (size >= 0 && at >= size)
        return 0;
    if (waitForBytes() <= 0)
        return hasFailed() ? -1 : 0;
    qint64 n = 0;
    {
        // The mutex was free since the wait, but the fetcher only appends pieces or drops those
        // more than 256 KiB behind readPos, so the bytes found are still held.
        QMutexLocker lock(&m_shared->mutex);
        Shared &s = *m_shared;
        qint64 offset = s.start;
        for (const QByteArray &piece : s.pieces) {
            const qint64 pieceEnd = offset + piece.size();
            // Reading 1000 bytes at 65000 with 64 KiB pieces from 0 takes 536 from the first
            // piece, then 464 from the start of the second.
            if (n < maxSize && pieceEnd > at + n) {
                const qint64 from = at + n - offset;
                const qint64 take = std::min(maxSize - n, piece.size() - from);
                std::memcpy(data + n, piece.constData() + from, size_t(take));
                n += take;
            }
            offset = pieceEnd;
            if (n == maxSize)
                break;
        }
        // QIODevice moves pos() only after this returns, so the new position is worked out here.
        s.readPos = at + n;
        // Pieces far behind the new position go.
        s.dropBefore(at + n - kKeepBehind);
    }
    poke();
    return n;
}

// Returns the count of bytes held from pos() on, or 0 at the end, on failure, or when a range
// asked for here ended without them. It sleeps on `changed` and looks again after each wake,
// because a wake may be for bytes before the position.
qint64 RangedMediaDevice::waitForBytes()
{
    if (!isOpen() || !m_started)
        return 0;
    const qint64 at = pos();
    // One deadline for the whole call: wakes that bring nothing for this position do not extend
    // it.
    QDeadlineTimer deadline(kGapDeadlineMs);
    bool asked = false;
    QMutexLocker lock(&m_shared->mutex);
    Shared &s = *m_shared;
    for (;;) {
        if (s.failed)
            return 0;
        const qint64 size = s.size;
        if (size >= 0 && at >= size)
            return 0;
        if (at >= s.start && at < s.end())
            return s.end() - at;
        if (!s.streaming) {
            // Nothing brings these bytes (the last range ended before them): ask once.
            if (asked)
                return 0;
            asked = true;
            // fetchFrom() takes the same mutex, which is not recursive.
            lock.unlock();
            fetchFrom(at);
            lock.relock();
            continue;
        }
        lock.unlock();
        poke();
        lock.relock();
        // Bytes or a failure may have come while the mutex was free; their wake has passed, so
        // they are looked for before sleeping.
        if (s.failed || (at >= s.start && at < s.end()))
            continue;
        if (!s.changed.wait(&s.mutex, deadline)) {
            if (at >= s.start && at < s.end())
                continue;
            s.failed = true;
            s.timedOut = true;
            s.failure = QStringLiteral("no bytes came for %1 ms").arg(kGapDeadlineMs);
            s.streaming = false;
            // Without this a late piece or a second failure from the same range would still be
            // accepted.
            ++s.generation;
            lock.unlock();
            if (Fetcher *fetcher = m_fetcher)
                QMetaObject::invokeMethod(fetcher, [fetcher] { fetcher->stop(); }, Qt::QueuedConnection);
            // Queued, so the signals go out after the player's read has returned and not from
            // within it.
            QMetaObject::invokeMethod(this, [this] { announceFailure(); }, Qt::QueuedConnection);
            return 0;
        }
    }
}

// Raising the generation, emptying the window and setting `streaming` happen under one lock, so
// the fetcher cannot add old bytes to the new window and a waiting read sees a range on its way.
void RangedMediaDevice::fetchFrom(qint64 offset)
{
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        generation = ++m_shared->generation;
        m_shared->reset(offset);
        m_shared->streaming = true;
    }
    m_shared->readPos = offset;
    m_deadlineGeneration = generation;
    m_deadline->start(kHeadDeadlineMs);
    Fetcher *fetcher = m_fetcher;
    QMetaObject::invokeMethod(fetcher, [fetcher, offset, generation] { fetcher->fetchFrom(offset, generation); },
                              Qt::QueuedConnection);
}

void RangedMediaDevice::poke()
{
    Fetcher *fetcher = m_fetcher;
    // One queued pull is enough for any number of small reads; further pokes return here until it
    // runs.
    if (!fetcher || m_shared->pokeQueued.exchange(true))
        return;
    std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(fetcher, [fetcher, shared] {
        // Cleared before the pull, so that a poke made while it runs queues another and its room
        // is not overlooked.
        shared->pokeQueued = false;
        fetcher->pull();
    }, Qt::QueuedConnection);
}

void RangedMediaDevice::onHead(quint64 generation)
{
    // The head of an older range must not stop the timer of a newer one, though it does settle the
    // opener.
    if (generation == m_deadlineGeneration)
        m_deadline->stop();
    m_opened.complete(true);
}

void RangedMediaDevice::announceFailure()
{
    m_deadline->stop();
    m_opened.complete(false);
    // A late read and the fetcher can both post this; the signals go out once.
    if (m_failureAnnounced)
        return;
    m_failureAnnounced = true;
    QString reason;
    {
        QMutexLocker lock(&m_shared->mutex);
        reason = m_shared->failure;
    }
    Diag::line(kTag + QStringLiteral("gave up: ") + reason);
    Q_EMIT failed(reason);
    Q_EMIT readChannelFinished();
}
