#pragma once

#include "features/cloud_files/media_source.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QIODevice>
#include <QUrl>

#include <memory>
#include <optional>

class ClockTimer;
class QThread;

// A server file as a seekable device for the media player, read by ranged GETs that carry the
// session's headers (the player's own network source sends none, and no local port is
// opened for it). A thread of its own streams one open range into a bounded window around
// the read position over one kept-alive connection: a seek inside the window, or just past
// it while the range runs, costs nothing; one elsewhere starts a new range there.
// The player reads a seekable device as it reads a file, taking no bytes for its end; so a
// read that finds nothing at the position waits for the stream to bring it (the player's
// thread is blocked, the stream's is not), and readyRead() is never emitted.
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
    // The window holds pieces of at most this size, dropped whole once behind.
    static constexpr qint64 kPiece = qint64(64) * 1024;
    // The most the window holds.
    static constexpr qint64 kMostHeld = kReadAhead + kKeepBehind + kPiece;
    // Ranges started again after a connection broke mid-body, before the device gives up.
    static constexpr int kRetries = 2;
    // How long a read that finds nothing may wait (real time: the player's thread waits).
    static constexpr int kGapDeadlineMs = 15'000;

    RangedMediaDevice(QUrl url, MediaHeaders headers, QObject *parent = nullptr);
    ~RangedMediaDevice() override;

    // Opens the device and waits for the head of its first range, which tells the size.
    // Raises ApiException when the server refuses or cannot be reached.
    QCoro::Task<> start();

    bool isSequential() const override { return false; }
    qint64 size() const override;
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool seek(qint64 pos) override;
    void close() override;

    bool hasFailed() const;
    // Bytes held in memory now: at most kMostHeld.
    qint64 bufferedBytes() const;

Q_SIGNALS:
    // The device gave up: reads end here.
    void failed(const QString &reason);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Shared;
    class Fetcher;

    // A new range from `offset`, dropping the window.
    void fetchFrom(qint64 offset);
    // Bytes held at the position, waiting for the stream while it may bring them.
    qint64 waitForBytes();
    // Lets the stream read on once the window has room.
    void poke();
    void onHead(quint64 generation);
    void announceFailure();
    void stopFetcher();

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    Fetcher *m_fetcher = nullptr;
    quint64 m_deadlineGeneration = 0;
    bool m_started = false;
    bool m_failureAnnounced = false;
    ClockTimer *m_deadline = nullptr;
    // Settles once the first head arrived or the device failed.
    Completer<bool> m_opened;
};
