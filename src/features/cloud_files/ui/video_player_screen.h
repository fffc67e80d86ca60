#pragma once

#include <QPointer>
#include <QWidget>

class ArcSpinner;
class CircleButton;
class ClockTimer;
class ElidedLabel;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class FillSlider;
class QTimer;
class QVariantAnimation;
class VideoFrameView;
class VideoPlayerProvider;
class VideoPlayButton;

// The playing cloud video full screen on black, with controls that fade out 3 seconds after
// the last touch while it plays; paused or at its end they stay, so a tap on them acts. It holds no playback state: everything comes from the app's video player,
// so minimising it into the overlay and coming back never interrupts the video.
class VideoPlayerScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHideMs = 3000;
    static constexpr auto kRouteName = "video_player";

    explicit VideoPlayerScreen(QWidget *parent = nullptr);

    // Marks the video expanded and pushes the screen over the navigator of `context`.
    static void open(QWidget *context);

    bool controlsVisible() const { return m_controlsVisible; }
    // The system's back action: minimises while a video is current, else closes.
    void back();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void showControls();
    void scheduleHide();
    void setControlsVisible(bool visible);
    void minimize();
    void closeScreen();
    void placeVideo();
    QWidget *buildControls();

    VideoPlayerProvider *m_video;
    VideoFrameView *m_view;
    ArcSpinner *m_spinner;
    QWidget *m_controls;
    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation *m_fadeAnimation;
    ElidedLabel *m_title;
    VideoPlayButton *m_playButton;
    FillSlider *m_slider;
    QLabel *m_position;
    QLabel *m_duration;
    QPushButton *m_speed;
    ClockTimer *m_hideTimer;
    QTimer *m_tapTimer;
    bool m_controlsVisible = true;
    bool m_closing = false;
    bool m_swallowRelease = false;
    bool m_wasPlaying = false;
};
