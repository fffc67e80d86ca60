/*
 * Shows the minimised video as a small card and keeps it in step with the player. The provider's
 * changed signal drives follow(), which decides whether the card shows, hands the view its video
 * sink, fades the play button and then calls place() to work out the card's rectangle. Painting,
 * both mouse handlers and the mask depend on the stored m_cardRect, so geometry changes have to go
 * through place(). Clicks on the two buttons only ask the provider to act; how the card looks
 * afterwards is left to follow().
 */
#include "features/cloud_files/ui/mini_video_overlay.h"

#include "features/cloud_files/ui/circle_button.h"
#include "features/cloud_files/ui/video_frame_view.h"
#include "features/cloud_files/ui/video_player_screen.h"
#include "features/cloud_files/video_controller.h"
#include "features/cloud_files/video_player.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/paint_effects.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[VideoPlayer] ");
constexpr int kShadow = 12; // room around the card for its shadow, inside the mask
constexpr qreal kRadius = 14;

} // namespace

MiniVideoOverlay::MiniVideoOverlay(QWidget *parent)
    : QWidget(parent)
    , m_video(&AppState::get<VideoPlayerProvider>())
    , m_view(new VideoFrameView(this))
    , m_play(new CircleButton(QStringLiteral("round/play_arrow"), 40, 26, this))
    , m_close(new CircleButton(QStringLiteral("round/close"), 24, 16, this))
    , m_playFade(new QGraphicsOpacityEffect(m_play))
    , m_playAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("miniVideoOverlay"));
    m_view->setCornerRadius(kRadius);
    m_view->setBorder(QColor(0x81, 0x8C, 0xF8, 128));
    // Taps on the picture open the screen: the view passes them to the overlay.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_play->setObjectName(QStringLiteral("miniPlay"));
    m_play->setFill(QColor(0, 0, 0, 120));
    // The effect changes only how the button is painted. At opacity 0, while the video plays, it
    // still takes clicks, so the middle of the card pauses the video.
    m_play->setGraphicsEffect(m_playFade);
    m_close->setObjectName(QStringLiteral("miniClose"));
    m_close->setFill(QColor(0, 0, 0, 150));
    m_playAnimation->setDuration(200);
    connect(m_playAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_playFade->setOpacity(v.toDouble()); });
    connect(m_play, &QAbstractButton::clicked, this, [this] { Detached::start(m_video->toggle(), kTag); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { Detached::start(m_video->stop(), kTag); });
    connect(m_video, &VideoPlayerProvider::changed, this, &MiniVideoOverlay::follow);
    hide();
    follow();
}

QRect MiniVideoOverlay::cardRect(const QSize &size, double aspectRatio)
{
    // A ratio of zero, a negative one or NaN falls back to 16:9, which also keeps the division
    // below from dividing by zero.
    const double ratio = aspectRatio > 0 ? aspectRatio : 16.0 / 9.0;
    // For 16:9 the height is 220 / 1.778 = 123.75, rounded to 124. In a 1000 by 800 window the
    // card then starts at x = 1000 - 16 - 220 = 764 and y = 800 - 90 - 124 = 586.
    const int height = int(std::lround(kWidth / ratio));
    return QRect(size.width() - kRightMargin - kWidth, size.height() - kBottomMargin - height, kWidth, height);
}

void MiniVideoOverlay::follow()
{
    VideoController *controller = m_video->controller();
    const bool shown = m_video->current() && m_video->isMinimized() && controller;
    // Hidden, the view lets the sink go, so no frame is converted for nobody.
    m_view->setSink(shown ? controller->videoSink() : nullptr);
    setVisible(shown);
    if (!shown)
        return;
    const bool playing = m_video->isPlaying();
    // Skipped only when the playing state is unchanged and a fade is running, so repeated change
    // signals do not cut that fade short.
    if (playing != m_wasPlaying || m_playAnimation->state() != QAbstractAnimation::Running) {
        const double target = playing ? 0.0 : 1.0;
        // qFuzzyCompare is unreliable when one side is 0, hence the 1 added to both. A fade starts
        // from the current opacity, so a toggle in the middle of a fade does not jump.
        if (!qFuzzyCompare(m_playFade->opacity() + 1, target + 1) && playing != m_wasPlaying) {
            m_playAnimation->stop();
            m_playAnimation->setStartValue(m_playFade->opacity());
            m_playAnimation->setEndValue(target);
            m_playAnimation->start();
        } else if (m_playAnimation->state() != QAbstractAnimation::Running) {
            m_playFade->setOpacity(target);
        }
    }
    m_wasPlaying = playing;
    place();
}

void MiniVideoOverlay::watchHost()
{
    // Looked up on every placement, so a change of host is noticed. The old host's connections are
    // dropped first, otherwise it would go on moving the card.
    OverlayHost *host = OverlayHost::of(this);
    if (host == m_host)
        return;
    if (m_host)
        disconnect(m_host, nullptr, this, nullptr);
    m_host = host;
    if (host) {
        connect(host, &OverlayHost::keepClearChanged, this, [this] {
            if (isVisible())
                place();
        });
    }
}

void MiniVideoOverlay::place()
{
    VideoController *controller = m_video->controller();
    const double ratio = controller && controller->isInitialized() ? controller->aspectRatio() : 16.0 / 9.0;
    QRect card = cardRect(size(), ratio);
    watchHost();
    if (m_host)
        card = OverlayHost::liftClear(card, m_host->keepClearRects(this), kClearGap);
    // An empty mask means the widget was never placed and would take input over its whole area, so
    // the shortcut needs both an unchanged card and a mask.
    if (card == m_cardRect && !mask().isEmpty())
        return;
    m_cardRect = card;
    m_view->setGeometry(card);
    m_play->move(card.center() - QPoint(m_play->width() / 2, m_play->height() / 2));
    // QRect::right() is the last pixel inside the card, hence the + 1. With a card from 764 to 983
    // and a button 24 wide, x is 956 and the button ends 4 pixels before the card's edge at 984.
    m_close->move(card.right() - 4 - m_close->width() + 1, card.top() + 4);
    setMask(QRegion(card.adjusted(-kShadow, -kShadow, kShadow, kShadow)));
    update();
}

void MiniVideoOverlay::resizeEvent(QResizeEvent *)
{
    // Clearing the stored rectangle makes place() run in full, even if the card would land on the
    // same spot.
    m_cardRect = QRect();
    place();
}

void MiniVideoOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PaintEffects::paintShadow(p, QRectF(m_cardRect), kRadius, BoxShadow{QColor(0, 0, 0, 110), QPointF(0, 4), 10, 0});
}

void MiniVideoOverlay::mousePressEvent(QMouseEvent *event)
{
    // Taken inside the card, so its release (the tap) comes here.
    event->setAccepted(m_cardRect.contains(event->position().toPoint()));
}

void MiniVideoOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    // The position is tested again because the release follows the press: letting go outside the
    // card cancels the tap.
    if (event->button() != Qt::LeftButton || !m_cardRect.contains(event->position().toPoint()))
        return;
    // The full screen opens on the root navigator, whatever screen the overlay floats over.
    Navigator *root = Navigator::root();
    if (!root)
        return;
    VideoPlayerScreen::open(root);
}
