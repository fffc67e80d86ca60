#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AudioPlayerProvider;
class MediaIconButton;
class QAbstractButton;
class QLabel;
class QSlider;
class Route;

// A process-wide flag that says when it changes.
class FlagNotifier : public QObject
{
    Q_OBJECT
public:
    bool value() const { return m_value; }
    void set(bool value);

Q_SIGNALS:
    void changed(bool value);

private:
    bool m_value = false;
};

// The full audio player, a bottom sheet over the current screen: what plays, a seek bar with
// its times, and speed, previous, 15 s back, play/pause, 15 s ahead, next and stop. It closes
// itself once nothing is current (stopped from the mini bar or the menu bar).
class AudioPlayerSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "audioPlayerSheet";
    static constexpr qint64 kSeekStepMs = 15'000;

    // From the moment show() opens a sheet until its route has gone.
    static FlagNotifier &isOpen();
    // While the open sheet stands fully up (its entrance done, its exit not begun).
    static FlagNotifier &settled();
    // Sheets made and not yet gone.
    static int liveStates();

    // Opens the sheet over `context`'s navigator and completes once it is gone; nothing
    // while a sheet is open or one is still going.
    static QCoro::Task<> show(QWidget *context);

    explicit AudioPlayerSheet(QWidget *parent = nullptr);
    ~AudioPlayerSheet() override;

    QSize sizeHint() const override;

    QSlider *seekBar() const { return m_seek; }
    QLabel *positionText() const { return m_position; }
    QLabel *durationText() const { return m_duration; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followRoute(Route *route);
    void checkAudio();
    void follow();
    void stopPlayback();
    void layoutControls();

    AudioPlayerProvider *m_audio;
    bool m_closing = false;
    bool m_settingSeek = false;
    QPointer<Route> m_route;
    QLabel *m_title = nullptr;
    QLabel *m_caption = nullptr;
    QSlider *m_seek = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_duration = nullptr;
    QWidget *m_controls = nullptr;
    QAbstractButton *m_speed = nullptr;
    MediaIconButton *m_previous = nullptr;
    MediaIconButton *m_back = nullptr;
    MediaIconButton *m_play = nullptr;
    MediaIconButton *m_forward = nullptr;
    MediaIconButton *m_next = nullptr;
    MediaIconButton *m_stop = nullptr;
    std::optional<QPoint> m_dragFrom;
};
