#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// A recorder that could not open, start or stop: the text says why (shown to the user).
class AudioRecorderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Recording the microphone into a file. The wizard's voice source and the drive's voice
// recorder both go through this, so tests swap in a fake through `setFactory`.
class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    // What goes into the file: AAC in an ADTS stream (".aac") or in an MPEG-4 container
    // (".m4a"); zero leaves a figure to the encoder. Qt 6.4 on GStreamer applies none of the
    // figures: the file has the encoder's 128 kbit/s and the device's rate and channels.
    struct Settings
    {
        enum class Container { adts, mpeg4 };
        Container container = Container::adts;
        int bitRate = 0;
        int sampleRate = 0;
        int channels = 0;
    };

    using QObject::QObject;
    ~AudioRecorder() override = default;

    // Ready to record (the input device found, an AAC encoder present).
    virtual QCoro::Task<> open() = 0;
    // Records into `path`, which must not exist yet; completes once the first sound is in.
    virtual QCoro::Task<> start(QString path, Settings settings) = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> resume() = 0;
    // Ends the recording; the file's path once it is complete and closed.
    virtual QCoro::Task<QString> stop() = 0;
    virtual bool isRecording() const = 0;
    virtual bool isPaused() const = 0;
    // Recorded time in milliseconds, pauses not counted.
    virtual qint64 duration() const = 0;
    // Drops any recording in progress without waiting for it to end.
    virtual void close() = 0;

    using Factory = std::function<std::unique_ptr<AudioRecorder>(QObject *parent)>;
    static std::unique_ptr<AudioRecorder> create(QObject *parent = nullptr);
    // Seam: tests make fakes; an empty factory brings back the real recorder.
    static void setFactory(Factory factory);

signals:
    void durationChanged(qint64 milliseconds);
    // A failure while recording (the device went away, the disk filled).
    void failed(const QString &message);
};

// The microphone's permission. The Linux desktop grants it to every app; the statuses exist
// for the flows that ask, and a fake drives them in tests.
namespace MicrophonePermission {

enum class Status { granted, denied, permanentlyDenied, restricted, limited, provisional };

Status status();
// Asks the system, where there is something to ask; the answer.
QCoro::Task<Status> request();

// Seam: fixed answers for `status` and `request`; empty functions bring back the system's.
void setOverride(std::function<Status()> status, std::function<QCoro::Task<Status>()> request);

} // namespace MicrophonePermission
