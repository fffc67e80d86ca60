/*
 * Keeps the newest frame of a borrowed sink and repaints when the sink reports another, turning
 * the frame into an image only while painting.
 */
#include "features/cloud_files/ui/video_frame_view.h"

#include <QPainter>
#include <QPainterPath>

VideoFrameView::VideoFrameView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void VideoFrameView::setSink(VideoSink *sink)
{
    if (sink == m_sink)
        return;
    // Without this the former sink would go on replacing m_frame after the switch.
    disconnect(m_link);
    m_sink = sink;
    // Taking the sink's present frame shows a picture at once, even if a paused video sends no
    // more.
    m_frame = sink ? sink->videoFrame() : MediaBackend::FramePtr();
    if (sink)
        m_link = connect(sink, &VideoSink::videoFrameChanged, this, [this, sink] {
            m_frame = sink->videoFrame();
            // A hidden view keeps the newest frame and converts nothing.
            if (isVisible())
                update();
        });
    update();
}

void VideoFrameView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    p.fillRect(rect(), Qt::black);
    const QImage image = m_frame ? m_frame->toImage() : QImage();
    if (!image.isNull()) {
        // A 1920x1080 frame in a 400x400 view becomes 400x225, drawn 87 pixels from the top.
        const QSize fitted = image.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.drawImage(target, image);
        ++m_painted;
    }
    if (m_border.alpha() > 0) {
        p.setClipping(false);
        p.setPen(QPen(m_border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }
}
