/*
 * Plays a queue of local and remote items, one at a time, through one backend player. setQueue,
 * seekToIndex and the end of an item lead to load, which detaches the old source, sets the new one
 * and waits on m_loadSettled until a status or an error settles it. m_loadToken tells a waiting
 * load that it was replaced, m_playing holds whether playback is wanted, and m_processing follows
 * the backend's status.
 */
#include "features/cloud_files/media_queue_player.h"

#include "features/cloud_files/ranged_media_device.h"
#include "platform/video_sink.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[AudioPlayer] ");

} // namespace

MediaQueuePlayer::MediaQueuePlayer(QObject *parent)
    : QueuePlayer(parent)
{
}

// Creates the player on first use, from const callers too, and returns the same one afterwards.
MediaBackend::Player *MediaQueuePlayer::mediaPlayer() const
{
    if (m_player)
        return m_player;
    auto *self = const_cast<MediaQueuePlayer *>(this);
    MediaBackend::Player::Options options;
    options.video = m_sink != nullptr;
    m_player = MediaBackend::backend().createPlayer(self, options);
    MediaBackend::Player::Events events;
    events.status = [self](MediaBackend::Status status) { self->onStatus(status); };
    events.error = [self](const QString &text) {
        if (self->m_leavingSource)
            return;
        self->m_loadError = text.isEmpty() ? QStringLiteral("the media cannot be played") : text;
        self->m_loadSettled.complete(false);
    };
    events.position = [self](qint64 ms) { Q_EMIT self->positionChanged(ms); };
    events.duration = [self](qint64 ms) {
        // A length of 0 or less is passed on as unknown.
        Q_EMIT self->durationChanged(ms > 0 ? std::optional<qint64>(ms) : std::nullopt);
    };
    if (m_sink) {
        events.frame = [self](const MediaBackend::FramePtr &frame) {
            // Checked for each frame, as the sink can be gone after the events were set.
            if (self->m_sink)
                self->m_sink->setVideoFrame(frame);
        };
        events.videoSize = [self](QSize size) {
            if (self->m_sink)
                self->m_sink->setVideoSize(size);
        };
    }
    m_player->setEvents(std::move(events));
    return m_player;
}

MediaQueuePlayer::~MediaQueuePlayer()
{
    // A load still waiting ends as replaced.
    ++m_loadToken;
    m_loadSettled.complete(false);
    if (!m_player)
        return;
    // The events hold a bare pointer to this object, so they are cleared before stop can set one
    // off. The source is detached last because m_device is destroyed with the members, after this
    // body.
    m_player->setEvents({});
    m_player->stop();
    m_player->setSourceDevice(nullptr, QUrl());
}

// None after stop, where the index is -1, and for an empty queue, where setQueue leaves it at 0.
std::optional<int> MediaQueuePlayer::currentIndex() const
{
    if (m_index < 0 || m_index >= m_items.size())
        return std::nullopt;
    return m_index;
}

// Has to come before anything else that creates the player: the video option and the frame events
// are chosen once, at creation.
void MediaQueuePlayer::setVideoSink(VideoSink *sink)
{
    m_sink = sink;
    mediaPlayer();
}

QCoro::Task<> MediaQueuePlayer::setQueue(QList<MediaItem> items, int startIndex)
{
    m_items = std::move(items);
    // Start index 7 in a queue of 3 becomes 2. An empty queue gives 0, and load then throws.
    m_index = std::clamp(startIndex, 0, std::max(0, int(m_items.size()) - 1));
    Q_EMIT currentIndexChanged(currentIndex());
    co_await load(m_index);
}

QCoro::Task<> MediaQueuePlayer::load(int index)
{
    // Raised before the old wait is settled, so that the older load finds a different token
    // however soon it resumes.
    const int token = ++m_loadToken;
    // An older load still waiting sees it was replaced.
    m_loadSettled.complete(false);
    m_loadSettled = Completer<bool>();
    // This load waits on its own copy, since a newer load puts a fresh completer in the member.
    const Completer<bool> settled = m_loadSettled;
    QPointer<MediaQueuePlayer> self(this);
    m_loadError.clear();
    m_falseEndReplayed = false;
    setProcessing(Processing::loading);
    MediaBackend::Player *player = mediaPlayer();
    // A stop tells the old file loaded again, which would settle this load before its own file.
    m_leavingSource = true;
    player->stop();
    player->setSourceDevice(nullptr, QUrl());
    m_leavingSource = false;
    releaseDevice();
    if (index < 0 || index >= m_items.size())
        throw std::runtime_error("no item to load");
    const MediaItem item = m_items.at(index);
    if (item.isLocal()) {
        player->setSource(QUrl::fromLocalFile(*item.localPath));
    } else {
        auto device = std::make_unique<RangedMediaDevice>(item.url, item.headers);
        RangedMediaDevice *opening = device.get();
        m_device = std::move(device);
        try {
            co_await opening->start();
        } catch (...) {
            // self is tested first because the player may have been destroyed during the wait; a
            // replaced load leaves the state to its successor.
            if (self && token == m_loadToken)
                setProcessing(Processing::idle);
            throw;
        }
        if (!self || token != m_loadToken)
            throw LoadInterrupted();
        // Connected only after start has succeeded, so a failure to open is reported by the
        // exception alone.
        connect(opening, &RangedMediaDevice::failed, this, [this](const QString &reason) {
            if (m_processing != Processing::completed && m_processing != Processing::idle)
                Q_EMIT playbackFailed(reason);
        });
        mediaPlayer()->setSourceDevice(opening, item.url);
    }
    // The player may already have left loading or failed, with no further event to come, so the
    // wait is ended here.
    if (m_processing != Processing::loading || !m_loadError.isEmpty())
        m_loadSettled.complete(true);
    // The value it settles with is ignored; the token and m_loadError decide the outcome.
    co_await settled.wait();
    if (!self || token != m_loadToken)
        throw LoadInterrupted();
    if (!m_loadError.isEmpty()) {
        setProcessing(Processing::idle);
        throw std::runtime_error(m_loadError.toStdString());
    }
    // Carries out a play() that came during loading, which only set m_playing.
    if (m_playing)
        mediaPlayer()->play();
}

namespace {

// A load nobody awaits: its failure is the player's to report.
QCoro::Task<> reportFailure(QPointer<MediaQueuePlayer> self, QCoro::Task<> loading)
{
    // LoadInterrupted is dropped, since whatever replaced the load has already taken over.
    try {
        co_await std::move(loading);
    } catch (const QueuePlayer::LoadInterrupted &) {
    } catch (const std::exception &error) {
        if (self)
            Q_EMIT self->playbackFailed(QString::fromUtf8(error.what()));
    }
}

} // namespace

// load runs at once up to its first wait, so the state has gone through loading before this
// returns.
void MediaQueuePlayer::loadLater(int index)
{
    Detached::start(reportFailure(QPointer<MediaQueuePlayer>(this), load(index)), kTag);
}

void MediaQueuePlayer::onStatus(MediaBackend::Status status)
{
    using MediaBackend::Status;
    if (m_leavingSource)
        return;
    switch (status) {
    case Status::noMedia: break;
    case Status::loading: setProcessing(Processing::loading); break;
    case Status::loaded:
    case Status::buffered: setProcessing(Processing::ready); break;
    case Status::stalled:
    case Status::buffering: setProcessing(Processing::buffering); break;
    case Status::invalid:
        // Keeps a more exact text that the error event may have left.
        if (m_loadError.isEmpty())
            m_loadError = QStringLiteral("the media cannot be played");
        m_loadSettled.complete(false);
        break;
    case Status::endOfMedia:
        if (isFalseEnd()) {
            // Once per load: a file that really stops short ends on its second end.
            m_falseEndReplayed = true;
            Diag::line(kTag + QStringLiteral("an end at %1 ms of %2 ms: playing on from the start")
                                  .arg(m_player->position())
                                  .arg(m_player->duration()));
            if (m_playing)
                m_player->play();
            break;
        }
        if (const std::optional<int> next = nextIndex()) {
            m_index = *next;
            Q_EMIT currentIndexChanged(m_index);
            loadLater(m_index);
        } else {
            setProcessing(Processing::completed);
        }
        break;
    }
    // After an end that moved on, loadLater has already set the state to loading, so the old
    // file's end does not settle the new load.
    if (m_processing != Processing::loading)
        m_loadSettled.complete(true);
}

bool MediaQueuePlayer::isFalseEnd() const
{
    // A play right after a stop, while the backend still settles the new file, can be told
    // the file ended before a sample of it sounded. A real end stands at the file's length.
    const qint64 length = m_player->duration();
    // An unknown length of 0 never counts as a false end.
    return !m_falseEndReplayed && length > kEndMarginMs && m_player->position() < length - kEndMarginMs;
}

void MediaQueuePlayer::setProcessing(Processing processing)
{
    if (processing == m_processing)
        return;
    m_processing = processing;
    Q_EMIT playerStateChanged(m_playing, m_processing);
}

QCoro::Task<> MediaQueuePlayer::setSpeed(double speed)
{
    mediaPlayer()->setPlaybackRate(speed);
    co_return;
}

// While loading or idle this only records the wish; load starts the player once the item is ready.
QCoro::Task<> MediaQueuePlayer::play()
{
    m_playing = true;
    if (m_processing != Processing::loading && m_processing != Processing::idle)
        mediaPlayer()->play();
    Q_EMIT playerStateChanged(m_playing, m_processing);
    co_return;
}

void MediaQueuePlayer::pause()
{
    m_playing = false;
    // Uses m_player directly, so that pausing does not create a player.
    if (m_player)
        m_player->pause();
    Q_EMIT playerStateChanged(m_playing, m_processing);
}

QCoro::Task<> MediaQueuePlayer::stop()
{
    // Together with complete(false) below, this makes a waiting load end as LoadInterrupted.
    ++m_loadToken;
    m_playing = false;
    m_items.clear();
    m_index = -1;
    if (m_player) {
        m_player->stop();
        m_player->setSourceDevice(nullptr, QUrl());
    }
    releaseDevice();
    // Assigned directly because the signal below is sent even when the state was idle already.
    m_processing = Processing::idle;
    m_loadSettled.complete(false);
    Q_EMIT playerStateChanged(m_playing, m_processing);
    Q_EMIT currentIndexChanged(std::nullopt);
    co_return;
}

void MediaQueuePlayer::seek(qint64 positionMs)
{
    // Leaves completed first, as a device failure is not reported in that state.
    if (m_processing == Processing::completed)
        setProcessing(Processing::ready);
    mediaPlayer()->setPosition(std::max<qint64>(0, positionMs));
}

void MediaQueuePlayer::seekToIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // The current item restarts from 0 without being loaded again.
    if (index == m_index) {
        seek(0);
        return;
    }
    m_index = index;
    Q_EMIT currentIndexChanged(m_index);
    loadLater(m_index);
}

// release() empties m_device before the deletion is queued, so the device has one owner
// throughout; with a local item there is nothing to do.
void MediaQueuePlayer::releaseDevice()
{
    // The player may still touch it until the new source is set; it goes on the next turn.
    if (m_device)
        m_device.release()->deleteLater();
}
