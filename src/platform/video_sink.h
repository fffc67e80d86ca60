#pragma once

#include "platform/media_backend.h"

#include <QObject>
#include <QSize>

// The frames of one playing video, for any number of views: the newest frame and the picture's
// size, each announced when it changes. A player made with video fills it
// (MediaQueuePlayer::setVideoSink).
class VideoSink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    MediaBackend::FramePtr videoFrame() const { return m_frame; }
    QSize videoSize() const { return m_size; }

    void setVideoFrame(MediaBackend::FramePtr frame);
    void setVideoSize(QSize size);

Q_SIGNALS:
    void videoFrameChanged();
    void videoSizeChanged();

private:
    MediaBackend::FramePtr m_frame;
    QSize m_size;
};
