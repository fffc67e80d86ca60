#pragma once

#include "platform/video_sink.h"

#include <QPointer>
#include <QWidget>

// Draws the frames of a sink it does not own, fitted and centred on black. The video screen and
// the mini overlay both show the playing video's one sink, so moving between them never touches
// the player: nothing reloads and nothing pauses.
class VideoFrameView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget *parent = nullptr);

    void setSink(VideoSink *sink);
    VideoSink *sink() const { return m_sink; }
    void setCornerRadius(qreal radius) { m_radius = radius; }
    void setBorder(const QColor &color) { m_border = color; }
    // Frames painted since the view was made.
    int framesPainted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VideoSink> m_sink;
    QMetaObject::Connection m_link;
    MediaBackend::FramePtr m_frame;
    qreal m_radius = 0;
    QColor m_border = Qt::transparent;
    int m_painted = 0;
};
