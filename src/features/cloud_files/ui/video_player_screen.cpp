/*
 * Shows the shared VideoPlayerProvider's video full screen with controls that fade away during
 * playback. User actions go out to the provider, and its changed signal comes back into follow(),
 * which rereads the state and refreshes the picture, slider, labels and play button. Visibility of
 * the controls passes through setControlsVisible(), driven by the hide timer, taps and changes
 * between playing and paused. Leaving ends in closeScreen(), whether the video was stopped or
 * handed to the overlay, and the screen itself holds no playback state beyond m_wasPlaying.
 */
#include "features/cloud_files/ui/video_player_screen.h"

#include "features/cloud_files/media_labels.h"
#include "features/cloud_files/ui/circle_button.h"
#include "features/cloud_files/ui/video_frame_view.h"
#include "features/cloud_files/video_controller.h"
#include "features/cloud_files/video_player.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/fill_slider.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[VideoPlayer] ");
const QColor kAccent(0x81, 0x8C, 0xF8);

// The controls' backdrop: darker at the top and the bottom, clear between.
class ControlsLayer : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // In a layer 400 pixels high the top shade is gone by 100 and the bottom one begins at
        // 260, leaving the middle of the picture undimmed.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 0, 0, 140));
        g.setColorAt(0.25, QColor(0, 0, 0, 0));
        g.setColorAt(0.65, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 166));
        p.fillRect(rect(), g);
    }
};

} // namespace

// The big play/pause button: a spinner while the video loads, else the icon of what a tap
// does, the change cross-faded with a little bounce.
class VideoPlayButton : public QAbstractButton
{
public:
    enum class Look { loading, play, pause };

    explicit VideoPlayButton(QWidget *parent)
        : QAbstractButton(parent)
        , m_spinner(new ArcSpinner(Qt::white, 28, 2.5, 0, this))
        , m_switch(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("playPause"));
        setFixedSize(64, 64);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Centres the 28-pixel spinner in the 64-pixel button: (64 - 28) / 2 is 18.
        m_spinner->move(18, 18);
        m_spinner->hide();
        m_switch->setDuration(220);
        m_switch->setStartValue(0.0);
        m_switch->setEndValue(1.0);
        connect(m_switch, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    // follow() calls this on each provider change, so an unchanged look must return early or the
    // cross-fade would keep restarting. The old look is kept because paintEvent() draws both
    // during the change.
    void setLook(Look look)
    {
        if (look == m_look)
            return;
        m_previous = m_look;
        m_look = look;
        m_spinner->setVisible(look == Look::loading);
        m_switch->stop();
        m_switch->start();
    }
    Look look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // With no animation running, t is 1: the previous icon has opacity 0 and is skipped, and
        // the current one is drawn at its full 34 pixels.
        const double t = m_switch->state() == QAbstractAnimation::Running ? m_switch->currentValue().toDouble() : 1.0;
        paintIcon(p, m_previous, 1.0 - t, QEasingCurve(QEasingCurve::InCubic).valueForProgress(1.0 - t));
        // OutBack rises above 1 before it settles, so the new icon briefly grows past its final
        // size; that is the bounce.
        paintIcon(p, m_look, t, QEasingCurve(QEasingCurve::OutBack).valueForProgress(t));
    }

private:
    void paintIcon(QPainter &p, Look look, double opacity, double scale)
    {
        // Loading has no icon here because the child spinner draws itself. Changing from loading
        // to pause therefore fades in the pause icon alone.
        if (look == Look::loading || opacity <= 0)
            return;
        const double s = 34 * scale;
        p.save();
        p.setOpacity(opacity);
        Icons::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s),
                     look == Look::play ? QStringLiteral("round/play_arrow") : QStringLiteral("round/pause"), Qt::white);
        p.restore();
    }

    ArcSpinner *m_spinner;
    QVariantAnimation *m_switch;
    Look m_look = Look::play;
    Look m_previous = Look::play;
};

VideoPlayerScreen::VideoPlayerScreen(QWidget *parent)
    : QWidget(parent)
    , m_video(&AppState::get<VideoPlayerProvider>())
    , m_view(new VideoFrameView(this))
    , m_spinner(new ArcSpinner(kAccent, 40, 3, 0, this))
    , m_controls(nullptr)
    , m_fade(nullptr)
    , m_fadeAnimation(new QVariantAnimation(this))
    , m_hideTimer(Clock::instance().createTimer(this))
    , m_tapTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("videoPlayerScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The controls are created after the video view and the spinner, which stacks them on top.
    // They must also exist before follow() runs below, since it writes to the labels, slider and
    // play button made here.
    m_controls = buildControls();
    // One effect on the layer fades the buttons, labels and slider together, so none of them needs
    // its own opacity.
    m_fade = new QGraphicsOpacityEffect(m_controls);
    m_fade->setOpacity(1.0);
    m_controls->setGraphicsEffect(m_fade);
    m_fadeAnimation->setDuration(250);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_fade->setOpacity(v.toDouble()); });

    m_hideTimer->setSingleShot(true);
    // Playback may have stopped since the timer was started, so it is checked again; a paused
    // video keeps its controls.
    connect(m_hideTimer, &ClockTimer::timeout, this, [this] {
        if (m_video->isPlaying())
            setControlsVisible(false);
    });
    m_tapTimer->setSingleShot(true);
    // A single tap on the playing picture hides the controls; it waits out a double tap.
    connect(m_tapTimer, &QTimer::timeout, this, [this] {
        if (m_controlsVisible && m_video->isPlaying())
            setControlsVisible(false);
    });
    connect(m_video, &VideoPlayerProvider::changed, this, &VideoPlayerScreen::follow);
    // Back never just leaves: the video goes into the overlay and keeps playing.
    BackRequest::addScope(this, [this](BackRequest::Trigger) {
        back();
        return true;
    });
    // The signal reports later changes only, so the present state is read once here.
    follow();
    scheduleHide();
}

// Builds the layer as a column of title bar, centred play button, slider and bottom row, and
// stores the widgets that follow() updates later. Most handlers end in showControls(), which
// starts the hide countdown afresh so that the controls do not vanish while in use.
QWidget *VideoPlayerScreen::buildControls()
{
    auto *layer = new ControlsLayer(this);
    layer->setObjectName(QStringLiteral("videoControls"));
    auto *column = new QVBoxLayout(layer);
    column->setContentsMargins(12, 12, 12, 16);

    auto *top = new QHBoxLayout;
    auto *minimizeButton = new CircleButton(QStringLiteral("round/fullscreen_exit"), 44, 26, layer);
    minimizeButton->setObjectName(QStringLiteral("minimize"));
    minimizeButton->setFill(QColor(0, 0, 0, 60));
    connect(minimizeButton, &QAbstractButton::clicked, this, &VideoPlayerScreen::minimize);
    auto *title = new ElidedLabel(QString(), layer);
    title->setObjectName(QStringLiteral("videoTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 600;"));
    m_title = title;
    auto *closeButton = new CircleButton(QStringLiteral("round/close"), 44, 26, layer);
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setFill(QColor(0, 0, 0, 60));
    // Stopping may also make follow() queue a close of its own; m_closing in closeScreen() lets
    // just the first one through.
    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        Detached::start(m_video->stop(), kTag);
        closeScreen();
    });
    top->addWidget(minimizeButton);
    top->addWidget(title, 1);
    top->addWidget(closeButton);
    column->addLayout(top);
    column->addStretch(1);

    m_playButton = new VideoPlayButton(layer);
    connect(m_playButton, &QAbstractButton::clicked, this, [this] {
        Detached::start(m_video->toggle(), kTag);
        showControls();
    });
    column->addWidget(m_playButton, 0, Qt::AlignCenter);
    column->addStretch(1);

    m_slider = new FillSlider(layer);
    m_slider->setObjectName(QStringLiteral("position"));
    m_slider->setFillSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: rgba(255,255,255,70); border-radius: 2px; }"
        "QSlider::sub-page:horizontal { background: #818CF8; border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 14px; height: 14px; margin: -5px 0; border-radius: 7px; }"));
    // sliderMoved comes from dragging and not from setValue(), so the position updates in follow()
    // do not turn into seeks.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        m_video->seekTo(value);
        showControls();
    });
    // Covers keys, the wheel and clicks on the groove. Dragging is left out because sliderMoved
    // has already handled it.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        // When this signal fires, sliderPosition() already holds the new place but value() is
        // still the old one.
        m_video->seekTo(m_slider->sliderPosition());
        showControls();
    });
    column->addWidget(m_slider);

    auto *row = new QHBoxLayout;
    const QString labelCss = QStringLiteral("color: white; font-size: 13px;");
    m_position = new QLabel(layer);
    m_position->setObjectName(QStringLiteral("positionLabel"));
    m_position->setStyleSheet(labelCss);
    m_duration = new QLabel(layer);
    m_duration->setObjectName(QStringLiteral("durationLabel"));
    m_duration->setStyleSheet(labelCss);
    m_speed = new QPushButton(layer);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->setCursor(Qt::PointingHandCursor);
    m_speed->setFocusPolicy(Qt::NoFocus);
    m_speed->setStyleSheet(QStringLiteral("QPushButton { color: #818CF8; font-size: 13px; font-weight: 600; padding: 4px 10px;"
                                          " border: 1px solid rgba(129,140,248,150); border-radius: 12px; background: rgba(0,0,0,60); }"));
    connect(m_speed, &QPushButton::clicked, this, [this] {
        m_video->cycleSpeed();
        showControls();
    });
    auto *back10 = new CircleButton(QStringLiteral("round/replay_10"), 40, 26, layer);
    back10->setObjectName(QStringLiteral("back10"));
    connect(back10, &QAbstractButton::clicked, this, [this] {
        m_video->seekBy(-10000);
        showControls();
    });
    auto *forward10 = new CircleButton(QStringLiteral("round/forward_10"), 40, 26, layer);
    forward10->setObjectName(QStringLiteral("forward10"));
    connect(forward10, &QAbstractButton::clicked, this, [this] {
        m_video->seekBy(10000);
        showControls();
    });
    row->addWidget(m_position);
    row->addStretch(1);
    row->addWidget(m_speed);
    row->addSpacing(8);
    row->addWidget(back10);
    row->addWidget(forward10);
    row->addStretch(1);
    row->addWidget(m_duration);
    column->addLayout(row);
    return layer;
}

void VideoPlayerScreen::open(QWidget *context)
{
    AppState::get<VideoPlayerProvider>().markExpanded();
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        return;
    // The push is started as a detached task, so open() does not wait for the screen to be closed.
    Detached::start(navigator->push(new PageRoute(new VideoPlayerScreen, QLatin1String(kRouteName))), kTag);
}

// Brings every part of the screen in line with the provider. It can run at any stage, including
// with no file or no controller, so each value read from the controller has a fallback.
void VideoPlayerScreen::follow()
{
    const std::optional<CloudFile> &file = m_video->current();
    if (!file) {
        // Stopped, or it could not start: leave once this turn is over.
        QTimer::singleShot(0, this, [this] {
            // Another video may have started before this queued call runs; then the screen stays.
            // Having this screen as the timer's context drops the call if the screen is destroyed
            // first.
            if (!m_video->current())
                closeScreen();
        });
    }
    VideoController *controller = m_video->controller();
    const bool ready = controller && controller->isInitialized();
    // Without a controller the view gets a null sink, which also clears its last frame.
    m_view->setSink(controller ? controller->videoSink() : nullptr);
    m_view->setVisible(ready);
    m_spinner->setVisible(!ready);
    m_title->setFullText(file ? file->originalFilename : QString());
    // Loading is tested first and so wins over the playing state.
    if (m_video->isLoading())
        m_playButton->setLook(VideoPlayButton::Look::loading);
    else
        m_playButton->setLook(m_video->isPlaying() ? VideoPlayButton::Look::pause : VideoPlayButton::Look::play);
    const qint64 position = controller ? controller->position() : 0;
    const qint64 duration = controller ? controller->duration() : 0;
    const MediaLabels::Slider s = MediaLabels::slider(position, duration);
    m_slider->setEnabled(s.enabled);
    // While the user holds the handle, playback must not pull it away or change the range beneath
    // it.
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker quiet(m_slider);
        // QSlider works in int, so a larger 64-bit value is capped at INT_MAX instead of wrapping
        // to a negative one.
        m_slider->setRange(0, int(std::min<qint64>(s.maximum, INT_MAX)));
        m_slider->setValue(int(std::min<qint64>(s.value, INT_MAX)));
    }
    m_position->setText(MediaLabels::clockOfMs(position));
    m_duration->setText(MediaLabels::clockOfMs(duration));
    m_speed->setText(MediaLabels::speed(m_video->speed()));
    // The aspect ratio can change once a controller arrives or is ready, so the picture is laid
    // out again.
    placeVideo();
    const bool playing = m_video->isPlaying();
    // Acts on a change of state only. Calling showControls() on each update would keep restarting
    // the countdown, and the controls might never hide.
    if (playing != m_wasPlaying) {
        m_wasPlaying = playing;
        // Paused or ended, the controls come back and stay; playing again, they fade later.
        if (playing)
            scheduleHide();
        else
            showControls();
    }
}

// Fits a box of the video's shape into the screen and centres it. A 16:9 video gives 1000x562; in
// an 800x600 window that scales to 800x449, placed 75 pixels from the top. Without a controller
// the shape is square.
void VideoPlayerScreen::placeVideo()
{
    VideoController *controller = m_video->controller();
    const double ratio = controller ? controller->aspectRatio() : 1.0;
    QSize fitted = QSize(1000, int(1000 / ratio)).scaled(size(), Qt::KeepAspectRatio);
    m_view->setGeometry(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted));
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void VideoPlayerScreen::showControls()
{
    setControlsVisible(true);
    scheduleHide();
}

// Stopping first restarts the countdown in full. When nothing is playing the timer stays off, so
// the controls remain until playback resumes.
void VideoPlayerScreen::scheduleHide()
{
    m_hideTimer->stop();
    if (m_video->isPlaying())
        m_hideTimer->start(kHideMs);
}

void VideoPlayerScreen::setControlsVisible(bool visible)
{
    // Nothing to do when already settled in the wanted state. During a fade the call goes on, and
    // the animation restarts towards its target.
    if (visible == m_controlsVisible && m_fadeAnimation->state() != QAbstractAnimation::Running)
        return;
    // Holds the target, not what is on screen: a tap during a fade-out already counts as a tap on
    // hidden controls and brings them back.
    m_controlsVisible = visible;
    // Hidden controls take no input; taps reach the screen.
    m_controls->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    m_fadeAnimation->stop();
    // Starting from the present opacity lets a fade reverse halfway without a jump, for example
    // from 0.4 back up to 1.
    m_fadeAnimation->setStartValue(m_fade->opacity());
    m_fadeAnimation->setEndValue(visible ? 1.0 : 0.0);
    m_fadeAnimation->start();
}

// The provider is told before the screen closes, and playback is not stopped here.
void VideoPlayerScreen::minimize()
{
    m_video->minimize();
    closeScreen();
}

// With no current video there is nothing to put in the overlay, so the screen just closes.
void VideoPlayerScreen::back()
{
    if (m_video->current())
        minimize();
    else
        closeScreen();
}

void VideoPlayerScreen::closeScreen()
{
    // The close button, Back and the queued call in follow() can all arrive here for the same
    // screen; the route must be closed once.
    if (m_closing)
        return;
    m_closing = true;
    m_hideTimer->stop();
    closeOwnRoute(this);
}

void VideoPlayerScreen::resizeEvent(QResizeEvent *)
{
    // The layer is not in a layout, so it is stretched over the screen by hand, and the picture is
    // fitted to the new size.
    m_controls->setGeometry(rect());
    placeVideo();
}

void VideoPlayerScreen::paintEvent(QPaintEvent *)
{
    // Fills the bars around the fitted picture, and the whole screen while the view is hidden. The
    // opaque-paint attribute set in the constructor relies on this covering the full area.
    QPainter(this).fillRect(rect(), Qt::black);
}

void VideoPlayerScreen::mousePressEvent(QMouseEvent *event)
{
    // Taken, so the release that makes the tap comes here too.
    event->accept();
}

void VideoPlayerScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void VideoPlayerScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A double click arrives as press, release, double click, release. The last release belongs to
    // the gesture already handled, and without this flag it would start the tap timer and hide the
    // controls just shown.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    // Hidden controls come back at once; the tap never waits for a double tap to show them.
    if (!m_controlsVisible) {
        showControls();
        return;
    }
    // Waits for as long as a second click could still make this a double click;
    // mouseDoubleClickEvent() cancels the timer in that case.
    m_tapTimer->start(QApplication::doubleClickInterval());
}

void VideoPlayerScreen::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first release may have started this timer; left running, it would hide the controls
    // after the toggle.
    m_tapTimer->stop();
    m_swallowRelease = true;
    Detached::start(m_video->toggle(), kTag);
    showControls();
}

