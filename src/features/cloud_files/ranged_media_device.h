#pragma once

#include "features/cloud_files/media_source.h"
#include "utils/completer.h"
#include "utils/reply_wait.h"

#include <QCoroTask>
#include <QIODevice>
#include <QPointer>
#include <QUrl>

class ClockTimer;

// A server file as a seekable device for the media player, read by ranged GETs that carry the
// session's headers (the player's own network source sends none, and no local port is
// opened for it). It holds a bounded window around the read position, filled ahead by one
// running range: a seek inside it costs nothing, one outside starts a new range there.
// The player reads a seekable device as it reads a file, taking no bytes for its end; so a
// read that finds nothing at the position fetches a piece there at once, waiting for it, and
// readyRead() is never emitted.
class RangedMediaDevice : public QIODevice
{
    Q_OBJECT
public:
    // How long the head of a range may take.
    static constexpr qint64 kHeadDeadlineMs = 15'000;
    // Bytes read ahead of the position before the connection is left to wait.
    static constexpr qint64 kReadAhead = qint64(2) * 1024 * 1024;
    // Bytes kept behind the position, for the short seeks back a demuxer makes.
    static constexpr qint64 kKeepBehind = qint64(256) * 1024;
    // Ranges started again after a connection broke mid-body, before the device gives up.
    static constexpr int kRetries = 2;
    // What a read that finds nothing fetches, doubling while reads keep outrunning the window
    // up to kGapPieceMost, and how long it may wait (real time: the player's thread waits).
    static constexpr qint64 kGapPiece = qint64(256) * 1024;
    static constexpr qint64 kGapPieceMost = qint64(4) * 1024 * 1024;
    static constexpr int kGapDeadlineMs = 15'000;

    RangedMediaDevice(QUrl url, MediaHeaders headers, QObject *parent = nullptr);
    ~RangedMediaDevice() override;

    // Opens the device and waits for the head of its first range, which tells the size.
    // Raises ApiException when the server refuses or cannot be reached.
    QCoro::Task<> start();

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size < 0 ? 0 : m_size; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool seek(qint64 pos) override;
    void close() override;

    bool hasFailed() const { return m_failed; }
    // Bytes held in memory now: at most the window, the bytes kept behind and one piece.
    qint64 bufferedBytes() const { return m_buffer.size(); }

Q_SIGNALS:
    // The device gave up: reads end here.
    void failed(const QString &reason);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 bufferEnd() const { return m_bufferStart + m_buffer.size(); }
    // A new range from `offset`; with `keepBuffer` it continues what the window holds.
    void fetchFrom(qint64 offset, bool keepBuffer = false);
    void dropReply();
    bool takeHead();
    void pull();
    void onFinished();
    void fail(const QString &reason, std::optional<int> status = std::nullopt);
    // Fetches the piece at the position when the window has nothing there.
    void fillGap();

    QUrl m_url;
    MediaHeaders m_headers;
    qint64 m_size = -1;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
    OwnedReply m_reply;
    bool m_headSeen = false;
    qint64 m_replyOffset = 0; // where the running range starts
    qint64 m_skip = 0; // bytes of a whole-body reply before the offset asked for
    bool m_failed = false;
    bool m_deadlineHit = false;
    bool m_pullQueued = false;
    std::optional<int> m_failedStatus;
    QString m_failure;
    int m_retriesLeft = kRetries;
    qint64 m_gapPiece = kGapPiece;
    ClockTimer *m_deadline = nullptr;
    // Settles once the first head arrived or the device failed.
    Completer<bool> m_opened;
};
