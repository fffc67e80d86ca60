/*
 * Replaces real recording in tests of code that uses AudioRecorder. The scope object owns one log
 * and installs a factory, so each recorder made while it lives writes to that log and takes its
 * output bytes and refusal reason from it. A test sets content or failStart first, lets the code
 * record, then reads calls, path and settings. start() must come before stop(), which writes to
 * the path that start() left in the log.
 */
#pragma once

#include "platform/audio_recorder.h"

#include <QFile>
#include <QStringList>

#include <memory>

// A recorder that writes `content` where it was told to once stopped, and logs what it was
// asked; installed through the recorder's factory (with a granted microphone) while alive.
struct FakeVoiceRecorderLog {
    QStringList calls; // "open", "start", "pause", "resume", "stop", "close"
    QString path;
    AudioRecorder::Settings settings;
    QByteArray content = QByteArray("\0\0\0\x18" "ftypM4A \0\0\0\0M4A mp42isom", 28) + QByteArray(4000, '\x21');
    QString failStart; // a reason to refuse start()
};

class FakeVoiceRecorder : public AudioRecorder
{
public:
    FakeVoiceRecorder(FakeVoiceRecorderLog &log, QObject *parent)
        : AudioRecorder(parent)
        , m_log(log)
    {
    }
    QCoro::Task<> open() override
    {
        m_log.calls << QStringLiteral("open");
        co_return;
    }
    QCoro::Task<> start(QString path, Settings settings) override
    {
        m_log.calls << QStringLiteral("start");
        // The attempt is already logged when this throws, while path, settings and the recording
        // flag keep their earlier values.
        if (!m_log.failStart.isEmpty())
            throw AudioRecorderError(m_log.failStart.toStdString());
        m_log.path = path;
        m_log.settings = settings;
        m_recording = true;
        co_return;
    }
    QCoro::Task<> pause() override
    {
        m_log.calls << QStringLiteral("pause");
        m_paused = true;
        co_return;
    }
    QCoro::Task<> resume() override
    {
        m_log.calls << QStringLiteral("resume");
        m_paused = false;
        co_return;
    }
    QCoro::Task<QString> stop() override
    {
        m_log.calls << QStringLiteral("stop");
        m_recording = false;
        QFile f(m_log.path);
        // NewOnly makes the open fail if the path already exists, so an existing file is never
        // overwritten and stop() throws instead. The recording flag is already cleared by then.
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw AudioRecorderError("cannot write the recording");
        f.write(m_log.content);
        const QString path = m_log.path;
        co_return path;
    }
    bool isRecording() const override { return m_recording; }
    bool isPaused() const override { return m_paused; }
    qint64 duration() const override { return 0; }
    // Unlike stop(), this writes nothing, so closing in mid-recording leaves no file.
    void close() override
    {
        m_log.calls << QStringLiteral("close");
        m_recording = false;
    }

private:
    FakeVoiceRecorderLog &m_log;
    bool m_recording = false;
    bool m_paused = false;
};

class FakeVoiceRecorderScope
{
public:
    FakeVoiceRecorderScope()
    {
        // The factory captures this, so the scope has to stay alive for as long as the factory is
        // installed.
        AudioRecorder::setFactory([this](QObject *parent) { return std::make_unique<FakeVoiceRecorder>(log, parent); });
        MicrophonePermission::setOverride([] { return MicrophonePermission::Status::granted; },
                                          []() -> QCoro::Task<MicrophonePermission::Status> { co_return MicrophonePermission::Status::granted; });
    }
    ~FakeVoiceRecorderScope()
    {
        // The destructor body runs before the log member is destroyed, so the factory that refers
        // to the log is replaced in time.
        AudioRecorder::setFactory({});
        MicrophonePermission::setOverride({}, {});
    }
    FakeVoiceRecorderLog log;
};
