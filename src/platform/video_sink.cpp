/*
 * Stores and announces every frame, but a size only when it differs.
 */
#include "platform/video_sink.h"

void VideoSink::setVideoFrame(MediaBackend::FramePtr frame)
{
    m_frame = std::move(frame);
    Q_EMIT videoFrameChanged();
}

void VideoSink::setVideoSize(QSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    Q_EMIT videoSizeChanged();
}
