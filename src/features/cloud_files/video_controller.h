#pragma once

#include "features/cloud_files/media_source.h"

#include <QCoroTask>
#include <QObject>

class MediaQueuePlayer;
class VideoSink;

// One video's player: made for a cached file or for the server's bytes with the session's
// headers, initialised once, then played, paused, sought and slowed; its frames go to its
// video sink. Disposing it ends a pending initialisation with QueuePlayer::LoadInterrupted.
class VideoController : public QObject
{
    Q_OBJECT
public:
    explicit VideoController(MediaItem item, QObject *parent = nullptr);
    ~VideoController() override;

    QCoro::Task<> initialize();
    QCoro::Task<> play();
    void pause();
    void seekTo(qint64 positionMs);
    QCoro::Task<> setSpeed(double speed);
    QCoro::Task<> dispose();

    const MediaItem &item() const { return m_item; }
    bool isInitialized() const { return m_initialized; }
    bool isDisposed() const { return m_disposed; }
    bool isPlaying() const;
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    // Width over height of the picture; 1 until it is initialised and has a size.
    double aspectRatio() const;
    VideoSink *videoSink() const { return m_sink; }
    MediaQueuePlayer &player() const { return *m_player; }

Q_SIGNALS:
    // Position, duration, playing or buffering changed.
    void valueChanged();

private:
    MediaItem m_item;
    MediaQueuePlayer *m_player;
    VideoSink *m_sink;
    bool m_initialized = false;
    bool m_disposed = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
};
