#pragma once

#include "platform/audio_recorder.h"

#include <QFile>
#include <QStringList>

#include <memory>

// A recorder that writes a few bytes where it is told to and keeps a log of what it was
// asked, installed through the recorder's factory while alive.
struct FakeRecorderLog
{
    QStringList calls;   // "open", "start <path>", "stop", "close"
    QStringList paths;   // files it started
    QString failOpen;    // a reason to refuse open()
    int made = 0;
};

class FakeRecorder : public AudioRecorder
{
public:
    FakeRecorder(FakeRecorderLog &log, QObject *parent)
        : AudioRecorder(parent)
        , m_log(log)
    {
    }
    QCoro::Task<> open() override
    {
        m_log.calls << QStringLiteral("open");
        if (!m_log.failOpen.isEmpty())
            throw AudioRecorderError(m_log.failOpen.toStdString());
        co_return;
    }
    QCoro::Task<> start(QString path, Settings) override
    {
        m_log.calls << QStringLiteral("start");
        m_log.paths << path;
        QFile f(path);
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw AudioRecorderError("cannot write the recording");
        f.write("ADTS");
        m_path = path;
        m_recording = true;
        co_return;
    }
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> resume() override { co_return; }
    QCoro::Task<QString> stop() override
    {
        m_log.calls << QStringLiteral("stop");
        m_recording = false;
        const QString path = m_path;
        co_return path;
    }
    bool isRecording() const override { return m_recording; }
    bool isPaused() const override { return false; }
    qint64 duration() const override { return 0; }
    void close() override
    {
        m_log.calls << QStringLiteral("close");
        m_recording = false;
    }

private:
    FakeRecorderLog &m_log;
    QString m_path;
    bool m_recording = false;
};

// Installs the fake recorder and a granted microphone for its lifetime.
class FakeRecorderScope
{
public:
    FakeRecorderScope()
    {
        AudioRecorder::setFactory([this](QObject *parent) {
            ++log.made;
            return std::make_unique<FakeRecorder>(log, parent);
        });
        MicrophonePermission::setOverride([] { return MicrophonePermission::Status::granted; },
                                          [] () -> QCoro::Task<MicrophonePermission::Status> { co_return MicrophonePermission::Status::granted; });
    }
    ~FakeRecorderScope()
    {
        AudioRecorder::setFactory({});
        MicrophonePermission::setOverride({}, {});
    }
    FakeRecorderLog log;
};
