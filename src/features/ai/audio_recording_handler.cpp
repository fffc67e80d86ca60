/*
 * Records the wizard's audio into a private temporary folder and reports each stage to
 * AiWizardState. startRecording pauses the player, checks the microphone permission, opens the
 * recorder and starts the countdown; onTick stops the recording at zero and selects its file.
 * Since the coroutines suspend while the wizard can change or close, discard() and dispose() raise
 * m_session, and a coroutine that wakes to a different number, or to a dead handler, leaves
 * without touching the state. The folder is made for the first recording and goes, with its files,
 * in dispose().
 */
#include "features/ai/audio_recording_handler.h"

#include "features/ai/ai_wizard_state.h"
#include "features/cloud_files/audio_player.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/audio_recorder.h"
#include "platform/directories.h"
#include "services/toast.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

AudioRecordingHandler::AudioRecordingHandler(AiWizardState &state)
    : m_state(state)
{
}

AudioRecordingHandler::~AudioRecordingHandler() = default;

QString AudioRecordingHandler::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

QString AudioRecordingHandler::newRecordingPath()
{
    if (!m_folder) {
        // mkdtemp: a new folder of mode 0700 or nothing, never an existing one or a link.
        auto dir = std::make_unique<QTemporaryDir>(QDir(Directories::temporary()).filePath(QStringLiteral("recordings-XXXXXX")));
        if (!dir->isValid())
            throw AudioRecorderError("no private folder for the recording: " + dir->errorString().toStdString());
        m_folder = std::move(dir);
    }
    const QString stem = QStringLiteral("recording_") + QString::number(Clock::instance().nowMs());
    QString path = m_folder->filePath(stem + QStringLiteral(".aac"));
    // Two recordings in the same millisecond get different names: the second ends in _2. The link
    // test is needed because exists() follows a link and says false for a dangling one.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = m_folder->filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".aac"));
    return path;
}

// Asks only when the status is denied; restricted shows a message, and other statuses are refused
// silently.
QCoro::Task<bool> AudioRecordingHandler::requestMicrophonePermission()
{
    using MicrophonePermission::Status;
    switch (MicrophonePermission::status()) {
    case Status::granted:
        co_return true;
    case Status::denied: {
        const Status answer = co_await MicrophonePermission::request();
        co_return answer == Status::granted;
    }
    case Status::restricted:
        if (mounted())
            ToastService::show(m_context, CurrentTexts::of(m_context).aiMicrophoneRestricted(), ToastIcon::error);
        co_return false;
    default:
        co_return false;
    }
}

QCoro::Task<> AudioRecordingHandler::startRecording()
{
    if (m_starting || m_state.isRecording())
        co_return;
    QPointer<AudioRecordingHandler> self(this);
    const int session = m_session;
    // Set before the first wait, so a second call returns at the check above and recordingBusy()
    // holds while the permission is pending.
    m_starting = true;
    emit m_state.changed();
    // Left while waiting: the wizard closed, or a discard came in between.
    auto left = [&] { return !self || m_session != session; };
    QString path;
    bool started = false;
    try {
        if (AudioPlayerProvider *player = mounted() ? AppState::find<AudioPlayerProvider>() : nullptr) {
            try {
                co_await player->pause();
            } catch (...) {
            }
            // m_starting is left alone here and at the later exits of this kind: discard() has
            // reset it, and a newer start may have set it again.
            if (left())
                co_return;
        }
        if (!m_recorder)
            m_recorder = AudioRecorder::create();
        const bool allowed = co_await requestMicrophonePermission();
        if (left())
            co_return;
        if (!allowed) {
            m_starting = false;
            emit m_state.changed();
            co_return;
        }
        co_await m_recorder->open();
        if (left())
            co_return;
        path = newRecordingPath();
        co_await m_recorder->start(path, AudioRecorder::Settings{});
        if (left()) {
            // The start outran a discard: drop what it began.
            if (self && m_recorder)
                m_recorder->close();
            QFile::remove(path);
            co_return;
        }
        started = true;
        // m_starting and isRecording change over with no wait between them, so other code does not
        // find the handler idle in the middle.
        m_starting = false;
        m_state.recordingStarted(path);
        stopCountdown();
        m_timer = Clock::instance().createTimer(this);
        connect(m_timer, &ClockTimer::timeout, this, &AudioRecordingHandler::onTick);
        m_timer->start(1000);
    } catch (const std::exception &e) {
        if (left())
            co_return;
        m_starting = false;
        // A start that failed halfway may have left a file; once `started` is true the file
        // belongs to a running recording and stays.
        if (!started && !path.isEmpty())
            QFile::remove(path);
        Diag::line(kTag + QStringLiteral("start failed: ") + QString::fromUtf8(e.what()));
        if (mounted())
            ToastService::showError(m_context, CurrentTexts::of(m_context).aiFailedStartRecording() + QStringLiteral(": ") +
                                                   QString::fromUtf8(e.what()));
        emit m_state.changed();
    }
}

QCoro::Task<std::optional<QString>> AudioRecordingHandler::stopRecording()
{
    if (!m_recorder || !m_recorder->isRecording() || !m_state.isRecording())
        co_return std::nullopt;
    QPointer<AudioRecordingHandler> self(this);
    const int session = m_session;
    try {
        const QString path = co_await m_recorder->stop();
        // A discard during the stop has already removed the file and told the state, so no path is
        // handed on.
        if (!self || m_session != session)
            co_return std::nullopt;
        stopCountdown();
        m_state.recordingEnded();
        if (!path.isEmpty() && QFileInfo::exists(path))
            co_return path;
        co_return std::nullopt;
    } catch (const std::exception &e) {
        if (!self || m_session != session)
            co_return std::nullopt;
        Diag::line(kTag + QStringLiteral("stop failed: ") + QString::fromUtf8(e.what()));
        if (mounted())
            ToastService::showError(m_context, CurrentTexts::of(m_context).aiFailedStopRecording() + QStringLiteral(": ") +
                                                   QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

void AudioRecordingHandler::onTick()
{
    if (!mounted() || !m_state.isRecording()) {
        stopCountdown();
        return;
    }
    m_state.tick();
    if (m_state.remainingSeconds() > 0)
        return;
    stopCountdown();
    // The pointer goes in as a parameter, not a capture: a coroutine's captures die with the
    // lambda object, while parameters live in its frame.
    QPointer<AudioRecordingHandler> self(this);
    Detached::start(
        [](QPointer<AudioRecordingHandler> self) -> QCoro::Task<> {
            // recordingEnded has run by the time a file comes back, so setSelectedFile no longer
            // ignores it.
            const std::optional<QString> file = co_await self->stopRecording();
            if (self && file && self->mounted())
                self->m_state.setSelectedFile(*file);
        }(self),
        kTag);
}

void AudioRecordingHandler::stopCountdown()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // onTick gets here from the timer's own signal, so the timer must not be deleted on the spot.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void AudioRecordingHandler::discard()
{
    const bool wasRecording = m_state.isRecording();
    if (!wasRecording && !m_starting)
        return;
    ++m_session;
    m_starting = false;
    stopCountdown();
    if (m_recorder)
        m_recorder->close();
    if (wasRecording) {
        // The path is a reference into the state, and recordingDiscarded clears it, so the file
        // goes first.
        if (const std::optional<QString> &path = m_state.recordingPath())
            QFile::remove(*path);
        m_state.recordingDiscarded();
    } else {
        // While still starting, the state has no path for this attempt; startRecording removes the
        // file itself when it wakes.
        emit m_state.changed();
    }
}

void AudioRecordingHandler::dispose()
{
    ++m_session;
    stopCountdown();
    if (m_recorder)
        m_recorder->close();
    // The recorder goes before its folder, because QTemporaryDir deletes the folder and its
    // contents when destroyed.
    m_recorder.reset();
    m_folder.reset();
}
