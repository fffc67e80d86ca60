/*
 * Plays one cloud video at a time through a controller that is made anew for each video and
 * deleted on a later loop turn. play() disposes of the previous controller, then makes,
 * initialises, sets the speed of and starts the next one, and clears the state again if that
 * fails. While it loads, it checks after its waits that this object still lives and that no later
 * request has raised m_generation. The plain methods act on whatever controller is present, and
 * changed() tells listeners to read the state again.
 */
#include "features/cloud_files/video_player.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/media_source.h"
#include "features/cloud_files/video_controller.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[VideoPlayer] ");

// Controllers go on the next loop turn: their player may still be delivering a signal.
void later(VideoController *controller)
{
    if (controller)
        controller->deleteLater();
}

} // namespace

// The deleter is a function pointer, so the unique_ptr has no default constructor and must be
// given `later` here.
VideoPlayerProvider::VideoPlayerProvider(QObject *parent)
    : QObject(parent)
    , m_controller(nullptr, &later)
{
}

VideoPlayerProvider::~VideoPlayerProvider()
{
    // The deleter only schedules the deletion, so the controller can outlive m_controller; cutting
    // its signals keeps a late valueChanged away from an object being torn down.
    if (m_controller)
        m_controller->disconnect(this);
}

bool VideoPlayerProvider::isPlaying() const
{
    return m_controller && m_controller->isPlaying();
}

QCoro::Task<> VideoPlayerProvider::play(CloudFile file)
{
    QPointer<VideoPlayerProvider> self(this);
    // Asking for the current video again keeps its controller, so it goes on from where it was;
    // the generation stays too, since nothing is replaced.
    if (m_current && m_current->fileUgid == file.fileUgid && m_controller) {
        m_isMinimized = false;
        if (!isPlaying()) {
            co_await m_controller->play();
            if (!self)
                co_return;
        }
        Q_EMIT changed();
        co_return;
    }
    // Suppose play A takes 1 and waits, and play B raises the counter to 2: A wakes, finds 2
    // instead of 1 and returns without touching B's state.
    const int g = ++m_generation;
    co_await _disposeController();
    if (!self || m_generation != g)
        co_return;
    m_current = file;
    m_isMinimized = false;
    m_isLoading = true;
    Q_EMIT changed();

    // C++ allows no co_await inside a catch handler, so the flag carries the failure out to where
    // the controller can be disposed of.
    bool failed = false;
    try {
        m_controller.reset(new VideoController(MediaSource::itemFor(file), this));
        // A stop or a newer play empties m_controller during the waits, so this coroutine follows
        // its own controller through a separate guarded pointer.
        QPointer<VideoController> made(m_controller.get());
        co_await made->initialize();
        if (!self || m_generation != g)
            co_return;
        connect(made, &VideoController::valueChanged, this, &VideoPlayerProvider::_onControllerTick);
        co_await made->setSpeed(m_speed);
        if (!self || m_generation != g)
            co_return;
        co_await made->play();
        if (!self || m_generation != g)
            co_return;
    } catch (...) {
        // A newer play or a stop took over: the failure is theirs to ignore.
        if (!self || m_generation != g)
            co_return;
        Diag::line(kTag + QStringLiteral("play failed: ") + Detached::describe(std::current_exception()));
        failed = true;
    }
    if (failed) {
        co_await _disposeController();
        if (!self || m_generation != g)
            co_return;
        // Cleared before both signals, so a listener to playFailed already finds no current video.
        m_current.reset();
    }
    m_isLoading = false;
    Q_EMIT changed();
    if (failed)
        Q_EMIT playFailed(file.fileUgid);
}

QCoro::Task<> VideoPlayerProvider::_disposeController()
{
    // Ownership moves to a local before the wait: m_controller is empty at once, a second call
    // finds nothing to do, and the old controller is scheduled for deletion when this coroutine
    // ends.
    std::unique_ptr<VideoController, void (*)(VideoController *)> old(m_controller.release(), &later);
    if (!old)
        co_return;
    old->disconnect(this);
    co_await old->dispose();
}

QCoro::Task<> VideoPlayerProvider::stop()
{
    // Raised before the wait, so a play that is still loading gives up at its next check.
    ++m_generation;
    QPointer<VideoPlayerProvider> self(this);
    co_await _disposeController();
    if (!self)
        co_return;
    m_current.reset();
    m_isMinimized = false;
    // A play still loading has nothing left to load.
    m_isLoading = false;
    Q_EMIT changed();
}

QCoro::Task<> VideoPlayerProvider::toggle()
{
    if (!m_controller)
        co_return;
    QPointer<VideoPlayerProvider> self(this);
    if (m_controller->isPlaying())
        m_controller->pause();
    else
        co_await m_controller->play();
    if (self)
        Q_EMIT changed();
}

void VideoPlayerProvider::seekBy(qint64 offsetMs)
{
    if (!m_controller)
        return;
    // At 5000 ms an offset of -10000 lands on 0; at 55000 of 60000 ms an offset of +10000 lands on
    // 60000. While the duration is still 0 there is no upper bound.
    qint64 to = std::max<qint64>(0, m_controller->position() + offsetMs);
    if (m_controller->duration() > 0)
        to = std::min(to, m_controller->duration());
    m_controller->seekTo(to);
}

void VideoPlayerProvider::seekTo(qint64 positionMs)
{
    if (m_controller)
        m_controller->seekTo(positionMs);
}

void VideoPlayerProvider::cycleSpeed()
{
    const auto &speeds = AudioPlayerProvider::kSpeeds;
    const auto *at = std::find(std::begin(speeds), std::end(speeds), m_speed);
    // The last speed wraps round to the first, and a speed that is not in the table also goes to
    // the first.
    m_speed = (at == std::end(speeds) || at + 1 == std::end(speeds)) ? speeds[0] : *(at + 1);
    if (m_controller)
        Detached::start(m_controller->setSpeed(m_speed), kTag);
    Q_EMIT changed();
}

void VideoPlayerProvider::minimize()
{
    if (!m_current)
        return;
    m_isMinimized = true;
    Q_EMIT changed();
}

void VideoPlayerProvider::dispose()
{
    ++m_generation;
    if (m_controller)
        Detached::start(_disposeController(), kTag);
    disconnect(this, nullptr, nullptr, nullptr);
}

void VideoPlayerProvider::markExpanded()
{
    m_isMinimized = false;
    Q_EMIT changed();
}
