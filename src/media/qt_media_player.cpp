#include "media/qt_media_player.h"

#include <QAudioOutput>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

class QtVideoFrame : public MediaBackend::Frame
{
public:
    explicit QtVideoFrame(QVideoFrame frame) : m_frame(std::move(frame)) {}
    QImage toImage() const override { return m_frame.toImage(); }

private:
    QVideoFrame m_frame;
};

// Through a copy: the event may replace the player's events, or let the player go.
template <typename Event, typename... Args>
void fire(const Event &event, Args &&...args)
{
    if (const Event copy = event)
        copy(std::forward<Args>(args)...);
}

} // namespace

QtMediaPlayer::QtMediaPlayer(QObject *parent, Options options)
    : QObject(parent)
    , m_player(new QMediaPlayer(this))
{
    if (options.audio) {
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
    }
    if (options.loop)
        m_player->setLoops(QMediaPlayer::Infinite);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayer::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error != QMediaPlayer::NoError)
            fire(m_events.error, text);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { fire(m_events.position, ms); });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { fire(m_events.duration, ms); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        fire(m_events.playingChanged, state == QMediaPlayer::PlayingState);
    });
    if (options.video) {
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        // Frames may come from the decoder's thread: the context queues them to this one.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            fire(m_events.frame, frame.isValid() ? std::make_shared<QtVideoFrame>(frame) : MediaBackend::FramePtr());
        });
        // Queued: the sink signals a new size while it holds its own lock, which videoSize() takes.
        connect(
            m_sink, &QVideoSink::videoSizeChanged, this, [this] { fire(m_events.videoSize, m_sink->videoSize()); },
            Qt::QueuedConnection);
    }
}

QtMediaPlayer::~QtMediaPlayer()
{
    // Nothing the player says while it goes reaches events already gone.
    m_events = {};
    m_player->disconnect(this);
    if (m_sink)
        m_sink->disconnect(this);
    delete m_player;
}

void QtMediaPlayer::onStatus(QMediaPlayer::MediaStatus status)
{
    using MediaBackend::Status;
    Status mapped = Status::noMedia;
    switch (status) {
    case QMediaPlayer::NoMedia: mapped = Status::noMedia; break;
    case QMediaPlayer::LoadingMedia: mapped = Status::loading; break;
    case QMediaPlayer::LoadedMedia: mapped = Status::loaded; break;
    case QMediaPlayer::StalledMedia: mapped = Status::stalled; break;
    case QMediaPlayer::BufferingMedia: mapped = Status::buffering; break;
    case QMediaPlayer::BufferedMedia: mapped = Status::buffered; break;
    case QMediaPlayer::EndOfMedia: mapped = Status::endOfMedia; break;
    case QMediaPlayer::InvalidMedia: mapped = Status::invalid; break;
    }
    fire(m_events.status, mapped);
}
