#pragma once

#include <QPointer>
#include <QWidget>

class CircleButton;
class OverlayHost;
class QGraphicsOpacityEffect;
class QVariantAnimation;
class VideoFrameView;
class VideoPlayerProvider;

// The minimised video, floating above every screen in the bottom corner, under the sheets and
// dialogs on them and clear of the controls screens keep clear (the drive's buttons, the tab
// bar): a tap brings the full screen back, its play button pauses and resumes, its close
// button stops the video. The host lays it over the whole window; only its card takes input
// (a mask), so the screens under it stay usable.
class MiniVideoOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 220;
    static constexpr int kRightMargin = 16;
    static constexpr int kBottomMargin = 90;
    // Between the card and a control it keeps clear of.
    static constexpr int kClearGap = 12;

    explicit MiniVideoOverlay(QWidget *parent = nullptr);

    // Where the card stands in a window of `size` for a picture of `aspectRatio`.
    static QRect cardRect(const QSize &size, double aspectRatio);
    QRect card() const { return m_cardRect; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void follow();
    void place();
    void watchHost();

    VideoPlayerProvider *m_video;
    VideoFrameView *m_view;
    CircleButton *m_play;
    CircleButton *m_close;
    QGraphicsOpacityEffect *m_playFade;
    QVariantAnimation *m_playAnimation;
    QPointer<OverlayHost> m_host;
    QRect m_cardRect;
    bool m_wasPlaying = false;
};
