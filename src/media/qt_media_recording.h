#pragma once

#include "platform/media_backend.h"

#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaRecorder>
#include <QObject>

// One take through a QMediaRecorder on the default input.
class QtMediaRecording : public MediaBackend::Recording
{
public:
    explicit QtMediaRecording(const Settings &settings);

    void setEvents(Events events) override { m_events = std::move(events); }
    void record() override { m_recorder.record(); }
    void pause() override { m_recorder.pause(); }
    void stop() override { m_recorder.stop(); }
    bool isStopped() const override { return m_recorder.recorderState() == QMediaRecorder::StoppedState; }
    qint64 duration() const override { return m_recorder.duration(); }
    QString writtenPath() const override { return m_recorder.actualLocation().toLocalFile(); }

private:
    // In this order: the links go first, then the recorder, the input and the session, and
    // the events once nothing can call them.
    Events m_events;
    QMediaCaptureSession m_session;
    QAudioInput m_input;
    QMediaRecorder m_recorder;
    QObject m_links;
};
