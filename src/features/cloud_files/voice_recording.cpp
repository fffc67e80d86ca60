/*
 * Records one voice note into an .m4a file, counts its seconds and hands it to the drive. start()
 * passes the permission checks, opens the recorder and starts a one-second ticker; at the limit
 * the ticker launches the same stopAndUpload() that a caller can use. That method stops the
 * recorder once and checks the file, then upload() sends it, so a call after a failed upload
 * repeats only the sending. m_busy shuts out a second stop or a pause meanwhile, and m_closed, set
 * by discard(), is final.
 */
#include "features/cloud_files/voice_recording.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/media_permission.h"
#include "features/cloud_files/private_temp_folder.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[Recorder] ");

// Made outside the coroutines: g++ 12 cannot take a string literal into a template there.
std::exception_ptr emptyRecording()
{
    return std::make_exception_ptr(AudioRecorderError("empty recording"));
}

std::exception_ptr notUploaded()
{
    return std::make_exception_ptr(std::runtime_error("The recording was not uploaded."));
}

} // namespace

VoiceRecording::VoiceRecording(QObject *parent)
    : QObject(parent)
{
}

VoiceRecording::~VoiceRecording()
{
    stopCounting();
    if (m_recorder && !m_stopped)
        m_recorder->close();
}

// If the bit rate holds, a note of the full 7200 seconds comes to about 115 MB: 128000 bits are
// 16000 bytes a second.
AudioRecorder::Settings VoiceRecording::settings()
{
    AudioRecorder::Settings s;
    s.container = AudioRecorder::Settings::Container::mpeg4;
    s.bitRate = 128000;
    s.sampleRate = 44100;
    s.channels = 2;
    return s;
}

QCoro::Task<bool> VoiceRecording::start()
{
    QPointer<VoiceRecording> self(this);
    co_await AppState::get<AudioPlayerProvider>().pause();
    // Each wait in start() is followed by this check, because the object may have been deleted or
    // discarded meanwhile. Neither is a failure, so m_error stays empty.
    if (!self || m_closed)
        co_return false;
    const bool allowed = co_await ensureMediaPermission();
    if (!self || m_closed || !allowed)
        co_return false;
    try {
        m_folder = PrivateTempFolder::make(QStringLiteral("Recording_"));
        if (m_folder.isEmpty())
            throw AudioRecorderError("Cannot make a folder for the recording.");
        // With the clock at 5000 the file is named Recording_5000.m4a.
        m_path = m_folder + QStringLiteral("/Recording_") + QString::number(Clock::instance().nowMs()) + QStringLiteral(".m4a");
        m_recorder = AudioRecorder::create(this);
        const MicrophonePermission::Status status = co_await MicrophonePermission::request();
        if (!self || m_closed)
            co_return false;
        // Unlike a refusal by ensureMediaPermission(), a refused microphone is thrown, so it ends
        // up in m_error and in the log.
        if (status != MicrophonePermission::Status::granted && status != MicrophonePermission::Status::limited)
            throw AudioRecorderError("microphone permission denied");
        co_await m_recorder->open();
        if (!self || m_closed)
            co_return false;
        co_await m_recorder->start(m_path, settings());
        if (!self || m_closed)
            co_return false;
    } catch (...) {
        // An error that arrives after discard() is dropped: the recorder is already closed and the
        // files removed.
        if (!self || m_closed)
            co_return false;
        m_error = std::current_exception();
        Diag::line(kTag + QStringLiteral("start failed: ") + Detached::describe(m_error));
        if (m_recorder)
            m_recorder->close();
        // m_path keeps its value after a failed start; it is the null recorder that makes
        // togglePause() and stopAndUpload() return at once.
        m_recorder.reset();
        deleteFiles();
        Q_EMIT changed();
        co_return false;
    }
    m_started = true;
    m_recording = true;
    m_ticker = Clock::instance().createTimer(this);
    connect(m_ticker, &ClockTimer::timeout, this, &VoiceRecording::onTick);
    m_ticker->start(1000);
    Q_EMIT changed();
    co_return true;
}

void VoiceRecording::onTick()
{
    // The ticker runs on through a pause and its ticks are skipped here: a pause of 30 seconds at
    // 90 leaves the count at 90.
    if (!m_recording)
        return;
    ++m_seconds;
    Q_EMIT changed();
    if (m_seconds >= kLimitSeconds) {
        Q_EMIT limitReached();
        // A slot cannot wait, so the stop runs detached; stopCounting() inside it ends the ticks.
        Detached::start(stopAtLimit(), kTag);
    }
}

// Drops the Outcome so that a plain Task<> can be started detached; listeners still get the result
// through settled().
QCoro::Task<> VoiceRecording::stopAtLimit()
{
    co_await stopAndUpload();
}

QCoro::Task<> VoiceRecording::togglePause()
{
    if (!m_recorder || m_stopped || m_busy)
        co_return;
    // The count follows the button at once; the recorder follows as soon as it can.
    m_recording = !m_recording;
    Q_EMIT changed();
    if (m_recording)
        co_await m_recorder->resume();
    else
        co_await m_recorder->pause();
}

QCoro::Task<VoiceRecording::Outcome> VoiceRecording::stopAndUpload()
{
    if (m_busy || !m_recorder || m_path.isEmpty() || m_closed)
        co_return Outcome::ignored;
    // Set before the first wait, so a second call made while this one is stopping or uploading
    // gets `ignored`. The old error is cleared because this may be a retry.
    m_busy = true;
    m_uploadFailed = false;
    m_error = nullptr;
    stopCounting();
    m_recording = false;
    Q_EMIT changed();
    QPointer<VoiceRecording> self(this);
    // On a retry the recorder has already ended, so the code goes straight to the upload.
    if (!m_stopped) {
        std::exception_ptr failure;
        try {
            co_await m_recorder->stop();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return Outcome::ignored;
        // Set even when stop() threw: the recorder is not stopped a second time, and the
        // destructor does not close it.
        m_stopped = true;
        const QFileInfo file(m_path);
        // A stop that reports no error but leaves no file, or one of 0 bytes, counts as a failure
        // too. An exception from stop() takes precedence as the reported cause.
        if (!failure && (!file.isFile() || file.size() == 0))
            failure = emptyRecording();
        if (failure) {
            m_error = failure;
            Diag::line(kTag + QStringLiteral("stop/upload failed: ") + Detached::describe(failure));
            deleteFiles();
            m_busy = false;
            Q_EMIT changed();
            co_return settle(Outcome::lost);
        }
    }
    if (m_closed)
        co_return Outcome::ignored;
    const Outcome outcome = co_await upload();
    co_return outcome;
}

QCoro::Task<VoiceRecording::Outcome> VoiceRecording::upload()
{
    QPointer<VoiceRecording> self(this);
    CloudFilesProvider &drive = AppState::get<CloudFilesProvider>();
    QList<CloudFile> made;
    std::exception_ptr failure;
    QStringList files;
    files << m_path;
    try {
        made = co_await drive.uploadFiles(files);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return Outcome::ignored;
    // Neither sent nor queued: the drive does not have it, so the file stays.
    if (!failure && made.isEmpty())
        failure = notUploaded();
    // Cleared before the signals, so a slot that handles uploadFailed can call stopAndUpload()
    // again straight away.
    m_busy = false;
    if (failure) {
        m_error = failure;
        m_uploadFailed = true;
        Diag::line(kTag + QStringLiteral("stop/upload failed: ") + Detached::describe(failure));
        Q_EMIT changed();
        co_return settle(Outcome::uploadFailed);
    }
    deleteFiles();
    Q_EMIT changed();
    co_return settle(Outcome::uploaded);
}

void VoiceRecording::discard()
{
    // Never reset, so a discarded object cannot record again: start() returns false and
    // stopAndUpload() returns `ignored`.
    m_closed = true;
    stopCounting();
    m_recording = false;
    if (m_recorder && !m_stopped)
        m_recorder->close();
    // Marks the recorder as ended, so the destructor does not close it again.
    m_stopped = true;
    deleteFiles();
    Q_EMIT changed();
}

void VoiceRecording::stopCounting()
{
    if (m_ticker)
        m_ticker->stop();
}

// The file is removed before its folder. Only m_folder is cleared, so path() still gives the old
// name afterwards.
void VoiceRecording::deleteFiles()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    PrivateTempFolder::remove(m_folder);
    m_folder.clear();
}

// Emits and returns in one step so that callers can co_return the result; no member is read after
// the signal.
VoiceRecording::Outcome VoiceRecording::settle(Outcome outcome)
{
    Q_EMIT settled(outcome);
    return outcome;
}
