#include "platform/audio_recorder.h"

#include "platform/media_backend.h"
#include "platform/mp4_aac.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace {

const QString kTag = QStringLiteral("[Recorder] ");

// GStreamer takes its time under the sanitizers and on a loaded machine: the first sound
// comes within 2 s here, or never.
constexpr int kFirstSoundMs = 10000;
constexpr int kStartAttempts = 3;
constexpr size_t kMinFrames = 3; // 70 ms
constexpr int kStopMs = 30000;
// A discarded recording's files go at the latest this long after close().
constexpr int kDiscardMs = 30000;

// One recording and the MPEG-4 file the backend writes.
class Take : public QObject
{
public:
    std::unique_ptr<MediaBackend::Recording> recording;
    QString partPath;
    QString failure;

    QString writtenPath() const
    {
        const QString actual = recording ? recording->writtenPath() : QString();
        return actual.isEmpty() ? partPath : actual;
    }

    void removeFiles() const
    {
        QFile::remove(partPath);
        const QString actual = writtenPath();
        if (actual != partPath)
            QFile::remove(actual);
    }
};

// Ends a take on its own: the backend stops, then the files and the objects go, on a later
// loop turn (never inside the recorder's own signal), or at the deadline if it never stops.
void discard(std::unique_ptr<Take> owned)
{
    Take *take = owned.release();
    take->setParent(nullptr);
    auto finished = std::make_shared<bool>(false);
    auto finish = [take, finished] {
        if (*finished)
            return;
        *finished = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [take] {
                take->removeFiles();
                delete take;
            },
            Qt::QueuedConnection);
    };
    if (take->recording->isStopped()) {
        finish();
        return;
    }
    MediaBackend::Recording::Events events;
    events.stopped = finish;
    events.error = [finish](const QString &) { finish(); };
    take->recording->setEvents(std::move(events));
    QTimer::singleShot(kDiscardMs, take, finish);
    take->recording->stop();
}

// Why this machine cannot record AAC, or empty when it can.
QString unavailableReason()
{
    return MediaBackend::backend().recordingUnavailableReason();
}

QCoro::Task<> shortWait()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(20);
    co_await timer;
}

// The microphone through the media backend. The backend writes AAC only inside MPEG-4 (on
// GStreamer its AAC file format is MPEG-4 too), so every take is recorded as MPEG-4 beside
// the target and then moved there, or rewritten as ADTS for ".aac".
class MediaRecorder : public AudioRecorder
{
public:
    using AudioRecorder::AudioRecorder;

    ~MediaRecorder() override { close(); }

    QCoro::Task<> open() override
    {
        const QString reason = unavailableReason();
        if (!reason.isEmpty())
            throw AudioRecorderError(reason.toStdString());
        co_return;
    }

    QCoro::Task<> start(QString path, Settings settings) override
    {
        if (m_take)
            throw AudioRecorderError("A recording is already running.");
        const QString reason = unavailableReason();
        if (!reason.isEmpty())
            throw AudioRecorderError(reason.toStdString());
        const QFileInfo target(path);
        if (target.exists() || target.isSymLink())
            throw AudioRecorderError("The recording's file already exists.");

        m_target = path;
        m_container = settings.container;
        m_lastDuration = 0;
        m_lastFailure.clear();
        QPointer<MediaRecorder> self(this);
        for (int attempt = 1;; ++attempt) {
            Take *raw = beginTake(target, settings);
            // Started once the first sound is in: now and then Qt 6.4's GStreamer pipeline
            // reports recording and never delivers any, and a fresh one does.
            const QDeadlineTimer deadline(kFirstSoundMs);
            while (true) {
                if (!self)
                    throw AudioRecorderError("The recording was discarded.");
                if (m_take.get() != raw) {
                    // Closed, or failed (and then already dropped) while starting.
                    const QString why = m_lastFailure.isEmpty() ? QStringLiteral("The recording was discarded.") : m_lastFailure;
                    throw AudioRecorderError(why.toStdString());
                }
                if (!raw->failure.isEmpty()) {
                    const QString failure = raw->failure;
                    discard(endTake());
                    throw AudioRecorderError(failure.toStdString());
                }
                if (raw->recording->duration() > 0) {
                    Diag::line(kTag + QStringLiteral("recording"));
                    co_return;
                }
                if (deadline.hasExpired())
                    break;
                co_await shortWait();
            }
            discard(endTake());
            Diag::line(kTag + QStringLiteral("no sound after %1 ms (attempt %2)").arg(kFirstSoundMs).arg(attempt));
            if (attempt == kStartAttempts)
                throw AudioRecorderError("The microphone gave no sound.");
        }
    }

    QCoro::Task<> pause() override
    {
        if (m_take && !m_stopping && !m_paused) {
            m_paused = true;
            m_take->recording->pause();
        }
        co_return;
    }

    QCoro::Task<> resume() override
    {
        if (m_take && !m_stopping && m_paused) {
            m_paused = false;
            m_take->recording->record();
        }
        co_return;
    }

    QCoro::Task<QString> stop() override
    {
        if (!m_take || m_stopping)
            throw AudioRecorderError("No recording is running.");
        Take *raw = m_take.get();
        m_stopping = true;
        raw->recording->stop();

        QPointer<MediaRecorder> self(this);
        const QDeadlineTimer deadline(kStopMs);
        while (true) {
            if (!self || m_take.get() != raw)
                throw AudioRecorderError("The recording was discarded.");
            // The stopped state comes once the muxer has written the file's end.
            if (raw->recording->isStopped() || !raw->failure.isEmpty())
                break;
            if (deadline.hasExpired()) {
                discard(endTake());
                throw AudioRecorderError("The recording did not finish.");
            }
            co_await shortWait();
        }
        m_lastDuration = raw->recording->duration();
        const QString failure = raw->failure;
        const QString written = raw->writtenPath();
        std::unique_ptr<Take> take = endTake();
        if (!failure.isEmpty()) {
            take->removeFiles();
            throw AudioRecorderError(failure.toStdString());
        }
        QString error;
        const std::optional<Mp4Aac::Track> track = Mp4Aac::read(written, &error);
        // Stopped before the first sound arrived the backend leaves an empty or index-less file;
        // a lone frame is no file a player recognises as AAC.
        if ((track && track->frames.size() < kMinFrames) || (!track && m_lastDuration <= 0))
            error = QStringLiteral("Nothing was recorded.");
        bool placed = false;
        if (error.isEmpty()) {
            if (m_container == Settings::Container::adts)
                placed = Mp4Aac::writeAdts(written, m_target, &error);
            else if (!(placed = QFile::rename(written, m_target)))
                error = QStringLiteral("Cannot move the recording to %1.").arg(m_target);
        }
        take->removeFiles();
        if (!placed) {
            Diag::line(kTag + error);
            throw AudioRecorderError(error.toStdString());
        }
        Diag::line(kTag + QStringLiteral("saved %1 ms").arg(m_lastDuration));
        const QString target = m_target;
        co_return target;
    }

    bool isRecording() const override { return m_take && !m_stopping; }
    bool isPaused() const override { return isRecording() && m_paused; }

    qint64 duration() const override { return m_take ? m_take->recording->duration() : m_lastDuration; }

    void close() override
    {
        if (!m_take)
            return;
        m_lastDuration = m_take->recording->duration();
        discard(endTake());
        Diag::line(kTag + QStringLiteral("discarded"));
    }

private:
    // A new take recording into a reserved file beside the target.
    Take *beginTake(const QFileInfo &target, const Settings &settings)
    {
        auto take = std::make_unique<Take>();
        // Reserves a name of its own beside the target; the backend writes over it.
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                               + QStringLiteral(".XXXXXX.m4a"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw AudioRecorderError(("Cannot write the recording: " + reserve.errorString()).toStdString());
        take->partPath = reserve.fileName();
        reserve.close();

        MediaBackend::Recording::Settings recording;
        recording.path = take->partPath;
        recording.bitRate = settings.bitRate;
        recording.sampleRate = settings.sampleRate;
        recording.channels = settings.channels;
        take->recording = MediaBackend::backend().createRecording(recording);
        if (!take->recording) {
            take->removeFiles();
            throw AudioRecorderError(unavailableReason().toStdString());
        }

        Take *raw = take.get();
        MediaBackend::Recording::Events events;
        events.duration = [this, raw](qint64 ms) {
            if (m_take.get() == raw)
                emit durationChanged(ms);
        };
        events.error = [this, raw](const QString &message) {
            raw->failure = message;
            if (m_take.get() == raw && !m_stopping)
                failWhileRecording();
        };
        raw->recording->setEvents(std::move(events));
        m_take = std::move(take);
        m_paused = false;
        m_stopping = false;
        raw->recording->record();
        return raw;
    }

    std::unique_ptr<Take> endTake()
    {
        m_stopping = false;
        m_paused = false;
        if (m_take)
            m_take->recording->setEvents({});
        return std::move(m_take);
    }

    void failWhileRecording()
    {
        const QString failure = m_take->failure;
        m_lastFailure = failure;
        m_lastDuration = m_take->recording->duration();
        discard(endTake());
        Diag::line(kTag + QStringLiteral("failed: ") + failure);
        emit failed(failure);
    }

    std::unique_ptr<Take> m_take;
    QString m_target;
    Settings::Container m_container = Settings::Container::adts;
    bool m_paused = false;
    bool m_stopping = false;
    qint64 m_lastDuration = 0;
    QString m_lastFailure;
};

// The seams tests set; the resets between tests bring back the real recorder and permission.
struct Seams
{
    AudioRecorder::Factory factory;
    std::function<MicrophonePermission::Status()> status;
    std::function<QCoro::Task<MicrophonePermission::Status>()> request;
};

Seams &seams()
{
    static Seams s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(
        ResetRegistry::Stage::platform, QStringLiteral("AudioRecorder"), [] { seams() = Seams{}; });
    return s;
}

} // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create(QObject *parent)
{
    if (seams().factory)
        return seams().factory(parent);
    return std::make_unique<MediaRecorder>(parent);
}

void AudioRecorder::setFactory(Factory f)
{
    seams().factory = std::move(f);
}

namespace MicrophonePermission {

// The Linux desktop has no per-app microphone permission: every app may record.
Status status()
{
    return seams().status ? seams().status() : Status::granted;
}

QCoro::Task<Status> request()
{
    if (seams().request)
        co_return co_await seams().request();
    co_return Status::granted;
}

void setOverride(std::function<Status()> s, std::function<QCoro::Task<Status>()> r)
{
    seams().status = std::move(s);
    seams().request = std::move(r);
}

} // namespace MicrophonePermission
