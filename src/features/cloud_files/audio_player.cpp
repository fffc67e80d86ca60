/*
 * Drives one queue player on the app's behalf: requests go down to m_player, and its signals come
 * back through the handlers into plain fields that changed() announces. playQueue() starts a new
 * queue: it raises the generation, replaces the queue and then waits on the player step by step,
 * checking the generation after each wait. A failure while a queue is being started, or one the
 * player signals, ends in _onPlayFailed(), which clears the queue and shows a toast.
 */
#include "features/cloud_files/audio_player.h"

#include "features/cloud_files/background_audio.h"
#include "features/cloud_files/media_queue_player.h"
#include "features/cloud_files/media_source.h"
#include "features/cloud_files/video_player.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/media_backend.h"
#include "services/toast.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[AudioPlayer] ");

} // namespace

AudioPlayerProvider::AudioPlayerProvider(std::unique_ptr<QueuePlayer> player, QObject *parent)
    : QObject(parent)
    , m_player(player ? std::move(player) : std::make_unique<MediaQueuePlayer>())
{
    connect(m_player.get(), &QueuePlayer::playerStateChanged, this, &AudioPlayerProvider::onPlayerState);
    connect(m_player.get(), &QueuePlayer::positionChanged, this, &AudioPlayerProvider::onPosition);
    connect(m_player.get(), &QueuePlayer::durationChanged, this, &AudioPlayerProvider::onDuration);
    connect(m_player.get(), &QueuePlayer::currentIndexChanged, this, &AudioPlayerProvider::onIndex);
    // A failure signalled by the player names no generation, so it is counted against the current
    // one and passes that check in _onPlayFailed().
    connect(m_player.get(), &QueuePlayer::playbackFailed, this, [this](const QString &reason) {
        _onPlayFailed(std::make_exception_ptr(std::runtime_error(reason.toStdString())), m_playGeneration);
    });
    BackgroundAudio::attach(*this);
}

// m_player is destroyed before the QObject base drops its connections, so a signal sent on its way
// down would otherwise run a handler on a half-destroyed object.
AudioPlayerProvider::~AudioPlayerProvider()
{
    // The player's last signals find nobody.
    m_player->disconnect(this);
}

void AudioPlayerProvider::onPlayerState(bool playing, QueuePlayer::Processing processing)
{
    m_isPlaying = playing && processing != QueuePlayer::Processing::completed;
    m_isBuffering = processing == QueuePlayer::Processing::loading || processing == QueuePlayer::Processing::buffering;
    Q_EMIT changed();
}

void AudioPlayerProvider::onPosition(qint64 positionMs)
{
    // Stored on each report, even one that is not announced, because seekBy() counts from it. The
    // distance below is taken both ways: after an announced 5000, a report of 5900 stays quiet on
    // an idle screen, while 6000 or 3500 is announced.
    m_position = positionMs;
    // Idle screens redraw at most once per second of playback.
    if (!IdleGate::isActive() && std::abs(positionMs - m_lastNotifiedPosition) < 1000)
        return;
    m_lastNotifiedPosition = positionMs;
    Q_EMIT changed();
}

void AudioPlayerProvider::onDuration(std::optional<qint64> durationMs)
{
    // m_lastDuration starts empty, which also means an unknown length, so m_durationSeen tells a
    // first report from a repeat. An unknown length is stored as 0.
    if (m_durationSeen && durationMs == m_lastDuration)
        return;
    m_durationSeen = true;
    m_lastDuration = durationMs;
    m_duration = durationMs.value_or(0);
    Q_EMIT changed();
}

void AudioPlayerProvider::onIndex(std::optional<int> index)
{
    // An index that does not fit m_queue, as none does once stop() has emptied it, leaves the
    // current file alone.
    if (!index || *index < 0 || *index >= m_queue.size())
        return;
    m_current = m_queue.at(*index);
    Q_EMIT changed();
}

QCoro::Task<> AudioPlayerProvider::playQueue(QList<CloudFile> files, int startIndex)
{
    if (files.isEmpty())
        co_return;
    // Needs the empty check above, since an empty list leaves clamp no valid range. With three
    // files, 7 becomes 2 and -1 becomes 0.
    const int start = std::clamp(startIndex, 0, int(files.size()) - 1);
    // Asking for the file that is already current resumes it or does nothing; the old queue stays,
    // even when `files` differs from it.
    if (!m_queue.isEmpty() && m_current && m_current->fileUgid == files.at(start).fileUgid) {
        if (!m_isPlaying)
            co_await _startPlayback(m_playGeneration);
        co_return;
    }
    // Raised before the first wait, so an older request gives up at its next check. `self` covers
    // the provider being deleted during a wait, when the generation cannot be read either.
    const int g = ++m_playGeneration;
    QPointer<AudioPlayerProvider> self(this);
    co_await _configureSession();
    if (!self || m_playGeneration != g)
        co_return;
    m_queue = files;
    m_current = files.at(start);
    m_position = 0;
    m_duration = 0;
    // The next file's length is news even when it equals the last one's.
    m_durationSeen = false;
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        QList<MediaItem> items;
        for (const CloudFile &file : files)
            items.append(MediaSource::itemFor(file));
        co_await m_player->setQueue(std::move(items), start);
        if (!self || m_playGeneration != g)
            co_return;
        // The chosen speed outlives a queue, so the player is given it again before it starts.
        co_await m_player->setSpeed(m_speed);
        if (!self || m_playGeneration != g)
            co_return;
        // _startPlayback() reports its own failure; the catch below is for building the items and
        // setting the queue or the speed.
        co_await _startPlayback(g);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        _onPlayFailed(failure, g);
}

QCoro::Task<> AudioPlayerProvider::playFile(CloudFile file)
{
    QList<CloudFile> one{std::move(file)};
    co_await playQueue(std::move(one));
}

QCoro::Task<> AudioPlayerProvider::playFolderAudio(QList<CloudFile> folderAudio, CloudFile tapped)
{
    // The video's stop runs on its own; the audio does not wait for it.
    if (VideoPlayerProvider *video = AppState::find<VideoPlayerProvider>())
        Detached::start(video->stop(), kTag);
    const auto at = std::find_if(folderAudio.cbegin(), folderAudio.cend(),
                                 [&](const CloudFile &f) { return f.fileUgid == tapped.fileUgid; });
    if (at == folderAudio.cend()) {
        co_await playFile(tapped);
        co_return;
    }
    co_await playQueue(folderAudio, int(at - folderAudio.cbegin()));
}

QCoro::Task<> AudioPlayerProvider::_configureSession()
{
    if (m_sessionConfigured)
        co_return;
    m_sessionConfigured = true;
    // The output going away (headphones pulled) pauses, as an interruption would; playing
    // does not start again by itself.
    MediaBackend::backend().watchAudioOutputs(this, [this] { Detached::start(pause(), kTag); });
}

QCoro::Task<> AudioPlayerProvider::_startPlayback(int generation)
{
    std::exception_ptr failure;
    QPointer<AudioPlayerProvider> self(this);
    try {
        co_await m_player->play();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        _onPlayFailed(failure, generation);
}

void AudioPlayerProvider::_onPlayFailed(std::exception_ptr error, int generation)
{
    // Rethrown to tell the stored exception's type. An interrupted load is dropped without a
    // toast, whatever its generation.
    try {
        std::rethrow_exception(error);
    } catch (const QueuePlayer::LoadInterrupted &) {
        return;
    } catch (...) {
    }
    if (m_playGeneration != generation)
        return;
    Diag::line(kTag + QStringLiteral("play FAILED: ") + Detached::describe(error));
    // With no current file left, asking for the same file again builds its queue anew instead of
    // taking playQueue()'s resume path.
    m_current.reset();
    m_queue.clear();
    Q_EMIT changed();
    ToastService::showError(nullptr, CurrentTexts::of().errorOccurred());
}

QCoro::Task<> AudioPlayerProvider::toggle()
{
    // Asked first, because a finished queue also reads as not playing, and it has to go back to 0
    // before it plays.
    if (m_player->processingState() == QueuePlayer::Processing::completed) {
        m_player->seek(0);
        co_await m_player->play();
    } else if (m_isPlaying) {
        m_player->pause();
    } else {
        co_await m_player->play();
    }
}

QCoro::Task<> AudioPlayerProvider::next()
{
    if (const std::optional<int> at = m_player->nextIndex())
        m_player->seekToIndex(*at);
    co_return;
}

QCoro::Task<> AudioPlayerProvider::previous()
{
    if (const std::optional<int> at = m_player->previousIndex())
        m_player->seekToIndex(*at);
    co_return;
}

QCoro::Task<> AudioPlayerProvider::pause()
{
    if (m_isPlaying)
        m_player->pause();
    co_return;
}

QCoro::Task<> AudioPlayerProvider::stop()
{
    // The raised generation ends a playQueue() still under way. The fields are cleared and
    // announced before the wait, so the screen does not depend on how long the player takes.
    ++m_playGeneration;
    m_current.reset();
    m_queue.clear();
    m_position = 0;
    m_duration = 0;
    m_durationSeen = false;
    m_isPlaying = false;
    m_isBuffering = false;
    Q_EMIT changed();
    try {
        co_await m_player->stop();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("stop failed: ") + Detached::describe(std::current_exception()));
    }
    // The player's own stop reports an idle state; what it said is already true here.
    m_isPlaying = false;
    m_isBuffering = false;
}

void AudioPlayerProvider::seekBy(qint64 offsetMs)
{
    // With a length of 180000, a step of 10000 from 175000 lands on 180000; a step of -10000 from
    // 4000 lands on 0.
    qint64 to = std::max<qint64>(0, m_position + offsetMs);
    if (m_duration > 0)
        to = std::min(to, m_duration);
    m_player->seek(to);
}

void AudioPlayerProvider::seekTo(qint64 positionMs)
{
    m_player->seek(positionMs);
}

QCoro::Task<> AudioPlayerProvider::cycleSpeed()
{
    // The exact comparison works because m_speed starts as 1.0 and then takes its values from
    // kSpeeds. After 1.0 comes 1.25; after 2.0 comes 0.5.
    const auto *at = std::find(std::begin(kSpeeds), std::end(kSpeeds), m_speed);
    m_speed = (at == std::end(kSpeeds) || at + 1 == std::end(kSpeeds)) ? kSpeeds[0] : *(at + 1);
    QPointer<AudioPlayerProvider> self(this);
    co_await m_player->setSpeed(m_speed);
    if (self)
        Q_EMIT changed();
}
