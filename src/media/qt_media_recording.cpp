/*
 * Sets up one AAC recording in an MPEG-4 audio container and passes the recorder's signals on as
 * the caller's events. The constructor attaches input and recorder to the session and fixes format
 * and output path, so record() needs no further setup. The handlers read m_events when a signal
 * arrives, so events set after construction, or replaced later, are the ones called.
 */
#include "media/qt_media_recording.h"

#include <QMediaFormat>
#include <QUrl>

namespace {

// Through a copy: the event may replace the recording's events.
template <typename Event, typename... Args>
void fire(const Event &event, Args &&...args)
{
    // An event that was not set tests false and is skipped.
    if (const Event copy = event)
        copy(std::forward<Args>(args)...);
}

} // namespace

QtMediaRecording::QtMediaRecording(const Settings &settings)
{
    m_session.setAudioInput(&m_input);
    m_session.setRecorder(&m_recorder);
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder.setMediaFormat(format);
    // Qt 6.4's GStreamer backend leaves these to the encoder and the source; a later Qt that
    // applies them gets them.
    if (settings.bitRate > 0) {
        m_recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
        m_recorder.setAudioBitRate(settings.bitRate);
    }
    // Zero or less means unset, and the recorder keeps its own default.
    if (settings.sampleRate > 0)
        m_recorder.setAudioSampleRate(settings.sampleRate);
    if (settings.channels > 0)
        m_recorder.setAudioChannelCount(settings.channels);
    m_recorder.setOutputLocation(QUrl::fromLocalFile(settings.path));

    // m_links as context object ends these connections when it is destroyed, which lets the
    // lambdas hold a bare `this`.
    QObject::connect(&m_recorder, &QMediaRecorder::durationChanged, &m_links, [this](qint64 ms) { fire(m_events.duration, ms); });
    QObject::connect(&m_recorder, &QMediaRecorder::errorOccurred, &m_links, [this](QMediaRecorder::Error, const QString &message) {
        fire(m_events.error, message.isEmpty() ? QStringLiteral("The recording failed.") : message);
    });
    QObject::connect(&m_recorder, &QMediaRecorder::recorderStateChanged, &m_links, [this](QMediaRecorder::RecorderState state) {
        if (state == QMediaRecorder::StoppedState)
            fire(m_events.stopped);
    });
}
