#pragma once

#include <QWidget>

class AnimationController;
class AudioPlayerProvider;
class IdlePausableLoops;
class MediaIconButton;
class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

// The equaliser tile of the mini bar: three bars that move while playing and rest at 5 px
// otherwise; the loop parks while the user is idle.
class EqualizerIcon : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLoopMs = 900;

    explicit EqualizerIcon(QWidget *parent = nullptr);
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    double barHeight(int bar) const { return m_heights[bar]; }
    AnimationController *loop() const { return m_loop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retarget();

    bool m_playing = false;
    bool m_registered = false;
    AnimationController *m_loop;
    IdlePausableLoops *m_loops;
    QVariantAnimation *m_ease;
    double m_heights[3] = {5, 5, 5};
    double m_from[3] = {5, 5, 5};
};

// The floating bar at the top of the window while a file is current: the equaliser and the
// file's name (opening the full player), play/pause, next for a queue, close; a progress line
// under it. It fades away and lets taps through while the full player is up.
class MiniPlayerBar : public QWidget
{
    Q_OBJECT
public:
    // The band the window keeps free above its screens while a file is current.
    static constexpr int kHeight = 60;
    static constexpr int kRowHeight = 44;
    static constexpr int kLineHeight = 2;

    explicit MiniPlayerBar(QWidget *parent = nullptr);

    // The bar itself within the band: 70 % of the width, centred.
    QRect barRect() const;
    double progress() const { return m_shownFraction; }
    QLabel *title() const { return m_title; }
    EqualizerIcon *equalizer() const { return m_equalizer; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void follow();
    void followSheet();
    void openSheet();
    void showFraction(double fraction);

    AudioPlayerProvider *m_audio;
    QWidget *m_bar;
    QAbstractButton *m_open;
    EqualizerIcon *m_equalizer;
    QLabel *m_title;
    MediaIconButton *m_play;
    MediaIconButton *m_next;
    MediaIconButton *m_close;
    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation *m_fadeAnimation;
    QVariantAnimation *m_progressAnimation;
    double m_fraction = 0;
    double m_shownFraction = 0;
};
