#pragma once

#include "platform/audio_recorder.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>

class ClockTimer;

// One voice note of the drive's recorder: recorded into a private folder of its own, counted
// by the clock while not paused, stopped by itself at two hours, then uploaded into the folder
// open in the drive. The recording is deleted only once the drive has it (uploaded, or queued
// with its own staged copy); a failed upload keeps it for another try or an explicit discard.
class VoiceRecording : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLimitSeconds = 7200;

    enum class Outcome {
        ignored,      // already stopping or uploading, or nothing was started
        uploaded,     // uploaded or queued; the recording is gone
        lost,         // stopping failed or nothing was recorded; nothing to upload
        uploadFailed, // the recording is kept; stopAndUpload() again retries the upload
    };
    Q_ENUM(Outcome)

    explicit VoiceRecording(QObject *parent = nullptr);
    // Ends a recording still running; a kept recording stays until discard().
    ~VoiceRecording() override;

    // The AAC-LC settings every note is recorded with.
    static AudioRecorder::Settings settings();

    // Pauses the audio player and starts recording. False when it did not start: error() says
    // why, or is empty when the permission gate said no or the recording was closed meanwhile.
    QCoro::Task<bool> start();
    QCoro::Task<> togglePause();
    // Stops the recorder (once) and uploads the file; the outcome is also signalled.
    QCoro::Task<Outcome> stopAndUpload();
    // Stops counting and recording and deletes the recording with its folder.
    void discard();

    int seconds() const { return m_seconds; }
    bool isRecording() const { return m_recording; }
    bool isStarted() const { return m_started; }
    bool isBusy() const { return m_busy; }
    // The recorder has ended; only the upload is left to do.
    bool isStopped() const { return m_stopped; }
    bool uploadFailed() const { return m_uploadFailed; }
    std::exception_ptr error() const { return m_error; }
    QString path() const { return m_path; }

Q_SIGNALS:
    void changed();
    // Two hours were counted; the recording stops and uploads by itself.
    void limitReached();
    void settled(VoiceRecording::Outcome outcome);

private:
    void onTick();
    QCoro::Task<> stopAtLimit();
    QCoro::Task<Outcome> upload();
    void stopCounting();
    void deleteFiles();
    Outcome settle(Outcome outcome);

    std::unique_ptr<AudioRecorder> m_recorder;
    ClockTimer *m_ticker = nullptr;
    QString m_folder;
    QString m_path;
    int m_seconds = 0;
    bool m_recording = false;
    bool m_started = false;
    bool m_busy = false;
    bool m_stopped = false;
    bool m_uploadFailed = false;
    bool m_closed = false;
    std::exception_ptr m_error;
};
