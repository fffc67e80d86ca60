/*
 * Plays one media item as a video by running a queue player with a single entry and a video sink.
 * Player and sink signals are merged into valueChanged, after which listeners read the current
 * state back. initialize() has to succeed before aspectRatio() reports the real shape, and after
 * dispose() the playback calls do nothing.
 */
#include "features/cloud_files/video_controller.h"

#include "features/cloud_files/media_queue_player.h"
#include "platform/video_sink.h"

#include <QPointer>
#include <QSize>

VideoController::VideoController(MediaItem item, QObject *parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_player(new MediaQueuePlayer(this))
    , m_sink(new VideoSink(this))
{
    m_player->setVideoSink(m_sink);
    connect(m_player, &QueuePlayer::playerStateChanged, this, &VideoController::valueChanged);
    connect(m_player, &QueuePlayer::positionChanged, this, [this](qint64 ms) {
        m_position = ms;
        Q_EMIT valueChanged();
    });
    connect(m_player, &QueuePlayer::durationChanged, this, [this](std::optional<qint64> ms) {
        // An unknown duration is kept as 0.
        m_duration = ms.value_or(0);
        Q_EMIT valueChanged();
    });
    connect(m_sink, &VideoSink::videoSizeChanged, this, &VideoController::valueChanged);
}

// Gives 1.0 until the video is loaded and its size known, which also avoids dividing by zero. 1920
// x 1080 gives about 1.78.
double VideoController::aspectRatio() const
{
    const QSize size = m_sink->videoSize();
    if (!m_initialized || size.width() <= 0 || size.height() <= 0)
        return 1.0;
    return double(size.width()) / double(size.height());
}

VideoController::~VideoController() = default;

bool VideoController::isPlaying() const
{
    return m_player->playing() && m_player->processingState() != QueuePlayer::Processing::completed;
}

// Throws LoadInterrupted when the controller is disposed before or during the load, or destroyed
// while waiting, so callers must expect it.
QCoro::Task<> VideoController::initialize()
{
    if (m_disposed)
        throw QueuePlayer::LoadInterrupted();
    QPointer<VideoController> self(this);
    QList<MediaItem> one{m_item};
    co_await m_player->setQueue(std::move(one), 0);
    if (!self || m_disposed)
        throw QueuePlayer::LoadInterrupted();
    m_initialized = true;
    Q_EMIT valueChanged();
}

QCoro::Task<> VideoController::play()
{
    if (m_disposed)
        co_return;
    // At the end, playing again starts from the beginning.
    if (m_player->processingState() == QueuePlayer::Processing::completed)
        m_player->seek(0);
    co_await m_player->play();
}

void VideoController::pause()
{
    if (!m_disposed)
        m_player->pause();
}

void VideoController::seekTo(qint64 positionMs)
{
    if (!m_disposed)
        m_player->seek(positionMs);
}

QCoro::Task<> VideoController::setSpeed(double speed)
{
    if (!m_disposed)
        co_await m_player->setSpeed(speed);
}

QCoro::Task<> VideoController::dispose()
{
    if (m_disposed)
        co_return;
    // Set before the wait, so calls arriving while the player stops are already ignored.
    m_disposed = true;
    co_await m_player->stop();
}
