#include "media/qt_media_player.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// A player let go that never settles (a stream whose data stopped coming) is deleted after this
// long anyway: by then its decoder waits for data and links nothing.
constexpr int kLetGoLimitMs = 10000;

// Where a preroll ends. Buffering can be told while a network stream still prerolls.
bool settles(QMediaPlayer::MediaStatus status)
{
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia
        || status == QMediaPlayer::NoMedia || status == QMediaPlayer::EndOfMedia;
}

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

// Qt 6.4's player deleted with its source still set can be told of its decoder's pads going
// while it is half gone, and crashes: it lets go of the source first.
void dispose(QMediaPlayer *player, QObject *owner)
{
    player->setSource(QUrl());
    owner->deleteLater();
}

MediaBackend::Status mapped(QMediaPlayer::MediaStatus status)
{
    using MediaBackend::Status;
    switch (status) {
    case QMediaPlayer::NoMedia: return Status::noMedia;
    case QMediaPlayer::LoadingMedia: return Status::loading;
    case QMediaPlayer::LoadedMedia: return Status::loaded;
    case QMediaPlayer::StalledMedia: return Status::stalled;
    case QMediaPlayer::BufferingMedia: return Status::buffering;
    case QMediaPlayer::BufferedMedia: return Status::buffered;
    case QMediaPlayer::EndOfMedia: return Status::endOfMedia;
    case QMediaPlayer::InvalidMedia: return Status::invalid;
    }
    return Status::noMedia;
}

} // namespace

QtMediaPlayer::QtMediaPlayer(QObject *parent, Options options)
    : QObject(parent)
    , m_options(options)
{
    build();
}

QtMediaPlayer::~QtMediaPlayer()
{
    // Nothing the player says while it goes reaches events already gone.
    m_events = {};
    if (!m_player)
        return;
    if (m_prerolling) {
        letGo();
        return;
    }
    m_player->disconnect(this);
    if (m_sink)
        m_sink->disconnect(this);
    m_player->setSource(QUrl());
    delete m_player;
}

QMediaPlayer *QtMediaPlayer::player()
{
    if (!m_player)
        build();
    return m_player;
}

void QtMediaPlayer::build()
{
    m_player = new QMediaPlayer(this);
    if (m_options.audio) {
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
    }
    if (m_options.loop)
        m_player->setLoops(QMediaPlayer::Infinite);
    // Without a source there is nothing to seek yet.
    if (m_rate != 1.0)
        m_player->setPlaybackRate(m_rate);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaPlayer::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error != QMediaPlayer::NoError && !retryFile())
            fire(m_events.error, text);
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { fire(m_events.position, ms); });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { fire(m_events.duration, ms); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        fire(m_events.playingChanged, state == QMediaPlayer::PlayingState);
    });
    if (m_options.video) {
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        // Frames may come from the decoder's thread: the context queues them to this one.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            fire(m_events.frame, frame.isValid() ? std::make_shared<QtVideoFrame>(frame) : MediaBackend::FramePtr());
        });
        // Queued: the sink signals a new size while it holds its own lock, which videoSize() takes.
        connect(
            m_sink, &QVideoSink::videoSizeChanged, this,
            [this] {
                if (m_sink)
                    fire(m_events.videoSize, m_sink->videoSize());
            },
            Qt::QueuedConnection);
    }
}

// A file is read through a device. Read by GStreamer's own file source, the decoder can find the
// stream and link its output while the player still sets the pipeline going and then seeks to the
// start, which deadlocks; a device is read on this thread, so decoding waits until the player is
// done. The file is the player's child: it goes after the player, also when the player is let go.
void QtMediaPlayer::setSource(const QUrl &url)
{
    if (url.isLocalFile()) {
        auto file = std::make_unique<QFile>(url.toLocalFile());
        if (file->open(QIODevice::ReadOnly)) {
            QFile *opened = file.release();
            replaceSource(
                [opened, &url](QMediaPlayer *player) {
                    opened->setParent(player);
                    player->setSourceDevice(opened, url);
                },
                false, opened);
            if (m_prerolling)
                m_fileRetry = url;
            return;
        }
    }
    // One that cannot be opened fails the way the player tells it.
    replaceSource([&url](QMediaPlayer *player) { player->setSource(url); }, url.isEmpty());
}

void QtMediaPlayer::setSourceDevice(QIODevice *device, const QUrl &url)
{
    replaceSource([device, &url](QMediaPlayer *player) { player->setSourceDevice(device, url); },
                  !device && url.isEmpty());
}

void QtMediaPlayer::replaceSource(const std::function<void(QMediaPlayer *)> &set, bool empty, QFile *file)
{
    m_fileRetry.clear();
    m_retrying = false;
    m_wantedState.reset();
    m_wantedPosition.reset();
    if (m_prerolling)
        letGo();
    // A fresh player has no source to let go of.
    if (empty && !m_player)
        return;
    QMediaPlayer *backend = player();
    set(backend);
    // The player has let go of the file it read.
    delete std::exchange(m_file, file);
    m_prerolling = !empty && backend->mediaStatus() == QMediaPlayer::LoadingMedia;
}

void QtMediaPlayer::play()
{
    if (m_prerolling)
        m_wantedState = QMediaPlayer::PlayingState;
    else
        player()->play();
}

void QtMediaPlayer::pause()
{
    if (m_prerolling)
        m_wantedState = QMediaPlayer::PausedState;
    else
        player()->pause();
}

void QtMediaPlayer::stop()
{
    // A prerolling player has not been started: it is stopped already.
    if (m_prerolling) {
        m_wantedState.reset();
        m_wantedPosition.reset();
    } else if (m_player) {
        m_player->stop();
    }
}

void QtMediaPlayer::setPosition(qint64 ms)
{
    if (m_prerolling)
        m_wantedPosition = ms;
    else
        player()->setPosition(ms);
}

void QtMediaPlayer::setPlaybackRate(double rate)
{
    m_rate = rate;
    if (!m_prerolling)
        player()->setPlaybackRate(rate);
}

bool QtMediaPlayer::isPlaying() const
{
    if (m_prerolling && m_wantedState)
        return *m_wantedState == QMediaPlayer::PlayingState;
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 QtMediaPlayer::position() const
{
    if (m_prerolling && m_wantedPosition)
        return *m_wantedPosition;
    return m_player ? m_player->position() : 0;
}

// The player, its output and its sink go together: taking the output or the sink from a player
// relinks its pipeline, which is what must not happen while it prerolls.
void QtMediaPlayer::letGo()
{
    QMediaPlayer *player = std::exchange(m_player, nullptr);
    m_file = nullptr;
    QAudioOutput *output = std::exchange(m_output, nullptr);
    QVideoSink *sink = std::exchange(m_sink, nullptr);
    m_prerolling = false;
    const qint64 position = player->position();
    const qint64 duration = player->duration();
    player->disconnect(this);
    if (sink)
        sink->disconnect(this);
    // Children are deleted in the order they came: the player before what it plays to.
    auto *held = new QObject(QCoreApplication::instance());
    player->setParent(held);
    if (output)
        output->setParent(held);
    if (sink)
        sink->setParent(held);
    // On a later turn: not inside the player's own signal.
    const auto release = [held, player] {
        QMetaObject::invokeMethod(
            held, [held, player] { dispose(player, held); }, Qt::QueuedConnection);
    };
    connect(player, &QMediaPlayer::mediaStatusChanged, held, [release](QMediaPlayer::MediaStatus status) {
        if (settles(status))
            release();
    });
    QTimer::singleShot(kLetGoLimitMs, held, release);
    // What the source's change says at once when the player itself takes it.
    if (position != 0)
        fire(m_events.position, qint64(0));
    if (duration != 0)
        fire(m_events.duration, qint64(0));
    if (m_reported != MediaBackend::Status::noMedia)
        report(MediaBackend::Status::noMedia);
}

// Once per file, on a later turn (not inside the player's own signal): the failed player is let
// go and a fresh one reads the file itself, keeping what was asked meanwhile. A file that is
// really broken fails again and is told then.
bool QtMediaPlayer::retryFile()
{
    if (m_retrying)
        return true;
    if (!m_prerolling || m_fileRetry.isEmpty())
        return false;
    m_retrying = true;
    QMetaObject::invokeMethod(
        this,
        [this, failed = m_player] {
            if (!m_retrying || m_player != failed)
                return;
            const QUrl url = m_fileRetry;
            const auto state = m_wantedState;
            const auto position = m_wantedPosition;
            // Still prerolling: the failed player is let go, and the retry's own mark cleared.
            replaceSource([&url](QMediaPlayer *player) { player->setSource(url); }, false);
            m_wantedState = state;
            m_wantedPosition = position;
        },
        Qt::QueuedConnection);
    return true;
}

// What waited for the preroll, in the order a player would have taken it.
void QtMediaPlayer::settle(bool playable)
{
    m_prerolling = false;
    const std::optional<qint64> position = std::exchange(m_wantedPosition, std::nullopt);
    const std::optional<QMediaPlayer::PlaybackState> state = std::exchange(m_wantedState, std::nullopt);
    if (!playable)
        return;
    if (m_player->playbackRate() != m_rate)
        m_player->setPlaybackRate(m_rate);
    if (position)
        m_player->setPosition(*position);
    if (state == QMediaPlayer::PlayingState)
        m_player->play();
    else if (state == QMediaPlayer::PausedState)
        m_player->pause();
}

void QtMediaPlayer::onStatus(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::InvalidMedia && retryFile())
        return;
    if (m_retrying)
        return;
    if (m_settling) {
        m_settledTo = status;
        return;
    }
    if (!m_prerolling || !settles(status)) {
        report(mapped(status));
        return;
    }
    // What waited is taken before the status is told, so that what the status's own event asks
    // comes last; what taking it reports (a play's buffered) follows the status, as it would.
    QMediaPlayer *backend = m_player;
    m_settling = true;
    m_settledTo.reset();
    settle(status == QMediaPlayer::LoadedMedia);
    m_settling = false;
    const std::optional<QMediaPlayer::MediaStatus> later = m_settledTo;
    report(mapped(status));
    if (later && *later != status && m_player == backend && backend->mediaStatus() == *later)
        report(mapped(*later));
}

void QtMediaPlayer::report(MediaBackend::Status status)
{
    m_reported = status;
    fire(m_events.status, status);
}
