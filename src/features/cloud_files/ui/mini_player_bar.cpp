/*
 * Shows the current audio file in a floating bar and passes its buttons on to the shared audio
 * player. Nearly all state flows one way: the player's changed signal leads to follow, which
 * rereads the player and updates title, icons and progress. The full player's open and settled
 * flags go through followSheet, which fades the bar and decides who receives the mouse. The
 * background and progress line are painted by the band itself and the controls are child widgets,
 * so both have to share one opacity.
 */
#include "features/cloud_files/ui/mini_player_bar.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/player_display.h"
#include "features/cloud_files/ui/audio_player_sheet.h"
#include "features/cloud_files/ui/media_sheet_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/idle_gate.h"
#include "widgets/common/theme_look.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[MiniPlayer] ");

bool papercraftNow()
{
    return ThemeLooks::current() == ThemeLook::papercraft;
}

// The tap area: the equaliser tile and the name.
class OpenArea : public QAbstractButton
{
public:
    explicit OpenArea(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("open"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Draws nothing itself: the tile and the name are child widgets, and the base class leaves
    // this method pure virtual.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

// Two animations feed the bar heights: the loop gives the movement, the short ease blends into it
// after each change of state.
EqualizerIcon::EqualizerIcon(QWidget *parent)
    : QWidget(parent)
    , m_loop(new AnimationController(this, kLoopMs))
    , m_loops(new IdlePausableLoops(this))
    , m_ease(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("equalizer"));
    setFixedSize(30, 30);
    // Presses pass through the tile to the tap area around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ease->setDuration(120);
    m_ease->setStartValue(0.0);
    m_ease->setEndValue(1.0);
    m_ease->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double k = v.toDouble();
        // The target is computed afresh at each step because the loop keeps moving meanwhile. From
        // 5 towards 11 at k = 0.5 a bar stands at 8; at k = 1 it is exactly on the loop's height,
        // so the loop takes over without a jump.
        for (int i = 0; i < 3; ++i)
            m_heights[i] = m_from[i] + (PlayerDisplay::equalizerBarHeight(i, m_loop->value(), m_playing) - m_from[i]) * k;
        update();
    });
    connect(m_loop, &AnimationController::valueChanged, this, [this] {
        // During the ease its own handler sets the heights; writing them here as well would make
        // the bars jump to the target.
        if (m_ease->state() == QAbstractAnimation::Running)
            return;
        for (int i = 0; i < 3; ++i)
            m_heights[i] = PlayerDisplay::equalizerBarHeight(i, m_loop->value(), m_playing);
        update();
    });
}

void EqualizerIcon::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    // The flag makes sure the loop is registered once for each stretch of playing.
    if (playing && !m_registered) {
        m_registered = true;
        m_loops->idleLoop(m_loop, [loop = m_loop] { loop->repeat(); });
    } else if (!playing) {
        m_registered = false;
        // Taken out of the idle loops before it is wound back to 0. A loop already resting at 0 is
        // left alone.
        m_loops->cancelIdleLoop(m_loop);
        if (m_loop->value() != 0 || m_loop->isAnimating())
            m_loop->animateTo(0, 300, QEasingCurve::OutCubic);
    }
    retarget();
}

void EqualizerIcon::retarget()
{
    // Starts from the heights on screen, so a change in the middle of an ease goes on from there.
    for (int i = 0; i < 3; ++i)
        m_from[i] = m_heights[i];
    // A running animation ignores start, so it must be stopped to run its full 120 ms again.
    m_ease->stop();
    m_ease->start();
}

void EqualizerIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, QColor(MediaLook::kAccent));
    g.setColorAt(1, QColor(MediaLook::kAccentDeep));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tile, 8, 8);
    // Three 2.5-px bars, 2 px apart, standing on a common base line.
    const double total = 3 * 2.5 + 2 * 2;
    // The bars take 11.5 px in all. In the 30 px tile the centre is 15, so they begin at 9.25,
    // 13.75 and 18.25, and the base line is at 20.5, with a bar of 5 reaching up to 15.5.
    const double left = tile.center().x() - total / 2;
    const double base = tile.center().y() + 5.5;
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(left + i * 4.5, base - m_heights[i], 2.5, m_heights[i]), 1.2, 1.2);
}

MiniPlayerBar::MiniPlayerBar(QWidget *parent)
    : QWidget(parent)
    , m_audio(&AppState::get<AudioPlayerProvider>())
    , m_bar(new QWidget(this))
    , m_open(new OpenArea(m_bar))
    , m_equalizer(new EqualizerIcon(m_open))
    , m_title(new QLabel(m_open))
    , m_fade(new QGraphicsOpacityEffect(m_bar))
    , m_fadeAnimation(new QVariantAnimation(this))
    , m_progressAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("miniPlayerBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_bar->setObjectName(QStringLiteral("bar"));
    m_fade->setOpacity(1.0);
    // The effect fades the child widgets only; the band paints its background with the same
    // opacity in paintEvent. The widget owns the effect from here on.
    m_bar->setGraphicsEffect(m_fade);

    auto *open = new QHBoxLayout(m_open);
    open->setContentsMargins(8, 0, 4, 0);
    open->setSpacing(10);
    open->addWidget(m_equalizer);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    // The label's text has no say in its width, so a long file name cannot push the buttons out;
    // follow cuts the name to the width the layout gives.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    open->addWidget(m_title, 1);
    connect(m_open, &QAbstractButton::clicked, this, &MiniPlayerBar::openSheet);

    const QColor ink = MediaLook::of(papercraftNow()).ink;
    m_play = new MediaIconButton(QStringLiteral("play"), QStringLiteral("round/play_arrow"), Qt::white, 20, true, m_bar);
    m_play->setFixedSize(36, 36);
    connect(m_play, &QAbstractButton::clicked, this, [this] { Detached::start(m_audio->toggle(), kTag); });
    m_next = new MediaIconButton(QStringLiteral("next"), QStringLiteral("round/skip_next"), ink, 22, false, m_bar);
    m_next->setFixedSize(36, 36);
    m_next->setOpacities(1.0, 0.3);
    connect(m_next, &QAbstractButton::clicked, this, [this] { Detached::start(m_audio->next(), kTag); });
    m_close = new MediaIconButton(QStringLiteral("close"), QStringLiteral("round/close"), ink, 20, false, m_bar);
    m_close->setFixedSize(36, 36);
    m_close->setOpacities(0.6, 0.6);
    connect(m_close, &QAbstractButton::clicked, this, [this] { Detached::start(m_audio->stop(), kTag); });

    auto *row = new QHBoxLayout(m_bar);
    // The bottom margin keeps the buttons clear of the progress line.
    row->setContentsMargins(2, 0, 6, kLineHeight);
    row->setSpacing(2);
    row->addWidget(m_open, 1);
    row->addWidget(m_play);
    row->addWidget(m_next);
    row->addWidget(m_close);

    m_fadeAnimation->setDuration(150);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fade->setOpacity(v.toDouble());
        // The effect does not cover the band's own painting, so that needs a repaint at each step.
        update();
    });
    m_progressAnimation->setDuration(250);
    m_progressAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_progressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shownFraction = v.toDouble();
        update();
    });

    connect(m_audio, &AudioPlayerProvider::changed, this, &MiniPlayerBar::follow);
    connect(&AudioPlayerSheet::isOpen(), &FlagNotifier::changed, this, &MiniPlayerBar::followSheet);
    connect(&AudioPlayerSheet::settled(), &FlagNotifier::changed, this, &MiniPlayerBar::followSheet);
    // The flat buttons hold on to their colour and need the new ink after a theme change; the play
    // icon is white on its accent disc in either theme.
    Appearance::follow(this, [this] {
        const QColor ink = MediaLook::of(papercraftNow()).ink;
        m_next->setColor(ink);
        m_close->setColor(ink);
        follow();
    });
    // The signals report only changes, so the state at creation is read once here.
    follow();
    followSheet();
}

QRect MiniPlayerBar::barRect() const
{
    // For a band 400 wide the bar is 280 wide at x = 60; its height of 44 + 2 leaves 7 px above
    // and below in the 60 px band.
    const int w = int(width() * 0.7);
    return QRect((width() - w) / 2, (kHeight - kRowHeight - kLineHeight) / 2, w, kRowHeight + kLineHeight);
}

// Safe to call at any time: it reads everything from the player again and keeps no history. With
// no current file the bar is hidden and the rest is left as it was.
void MiniPlayerBar::follow()
{
    const bool current = m_audio->hasCurrentFile();
    setVisible(current);
    if (!current)
        return;
    setLayoutDirection(mediaDirection());
    m_title->setAlignment(startEdge(layoutDirection() == Qt::RightToLeft) | Qt::AlignVCenter);
    const MediaLook look = MediaLook::of(papercraftNow());
    m_title->setFont(look.font(14, QFont::DemiBold));
    m_title->setStyleSheet(look.inkCss(look.ink));
    const QString name = m_audio->currentFileName();
    // The full name stays in the tool tip. The floor of 20 px keeps the measure usable when the
    // label has little or no width.
    m_title->setText(QFontMetrics(m_title->font()).elidedText(name, Qt::ElideRight, qMax(20, m_title->width())));
    m_open->setToolTip(name);
    m_equalizer->setPlaying(m_audio->isPlaying());
    // Buffering goes before playing: the empty name turns the button into a spinner, which can
    // still be pressed.
    if (m_audio->isBuffering())
        m_play->setIconName(QString());
    else
        m_play->setIconName(m_audio->isPlaying() ? QStringLiteral("round/pause") : QStringLiteral("round/play_arrow"));
    // A single file has no next button at all; in a queue it stays in place at the last file and
    // is only disabled, so the row does not shift.
    m_next->setVisible(m_audio->queue().size() > 1);
    m_next->setEnabled(m_audio->hasNext());
    m_close->setAccessibleName(CurrentTexts::of(this).commonClose());
    showFraction(PlayerDisplay::progressFraction(m_audio->position(), m_audio->duration()));
}

void MiniPlayerBar::showFraction(double fraction)
{
    // Compared with the last target, not with the value shown, so a repeated position does not
    // restart a running animation.
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    // Stopped before the idle check, or a running animation would overwrite the jump below.
    m_progressAnimation->stop();
    // An idle window jumps: nothing moves while the user is away.
    if (!IdleGate::isActive()) {
        m_shownFraction = fraction;
        update();
        return;
    }
    // Begins at the value on screen: if 0.32 arrives while the line has reached 0.30, it moves on
    // from 0.30.
    m_progressAnimation->setStartValue(m_shownFraction);
    m_progressAnimation->setEndValue(fraction);
    m_progressAnimation->start();
}

void MiniPlayerBar::followSheet()
{
    const bool open = AudioPlayerSheet::isOpen().value();
    const bool settled = AudioPlayerSheet::settled().value();
    // While the sheet is up the buttons take nothing; the band swallows taps while the sheet
    // comes in and lets them through once it is fully up.
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents, open);
    // With the sheet closed the buttons work. While it opens only the row is transparent, so
    // presses land on the band and event swallows them. Once settled the band is transparent too
    // and they go to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, open && settled);
    const double target = open ? 0.0 : 1.0;
    // The opacity alone is not enough: a sheet closed right after opening may find it still at 1.0
    // with a fade to 0 under way, which has to be turned round.
    if (m_fade->opacity() == target && m_fadeAnimation->state() != QAbstractAnimation::Running)
        return;
    m_fadeAnimation->stop();
    m_fadeAnimation->setStartValue(m_fade->opacity());
    m_fadeAnimation->setEndValue(target);
    m_fadeAnimation->start();
}

void MiniPlayerBar::openSheet()
{
    // A second click must not stack another player on the first.
    if (AudioPlayerSheet::isOpen().value())
        return;
    Navigator *root = Navigator::root();
    Route *route = root ? root->current() : nullptr;
    if (!route)
        return;
    // The sheet is shown from the current page's content, or from the route itself when that has
    // none.
    Detached::start(AudioPlayerSheet::show(route->content() ? route->content() : static_cast<QWidget *>(route)), kTag);
}

bool MiniPlayerBar::event(QEvent *event)
{
    // While the sheet comes in, the bar takes every press and does nothing with it.
    if (AudioPlayerSheet::isOpen().value()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Accepted and reported as handled, so the press does not travel on to the parent
            // widget.
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void MiniPlayerBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect bar = barRect();
    m_bar->setGeometry(bar);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(bar), 16, 16);
    // Outside the bar the band lets presses through to the window.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    // Comes after the new geometry, because the name has to be cut again for the changed width.
    follow();
}

void MiniPlayerBar::paintEvent(QPaintEvent *)
{
    const MediaLook look = MediaLook::of(papercraftNow());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps the painted background in step with the fading buttons.
    p.setOpacity(m_fade->opacity());
    const QRectF bar = QRectF(barRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bar, 16, 16);
    p.fillPath(shape, Colors::withOpacity(look.background, 0.97));
    p.setPen(QPen(look.papercraft ? QColor(0x55A1887F) : QColor(0x33818CF8), 1));
    p.drawPath(shape);
    // The line runs along the rounded bottom edge; the clip trims its ends to the corners.
    p.setClipPath(shape);
    const QRectF line(bar.left(), bar.bottom() - kLineHeight, bar.width(), kLineHeight);
    p.fillRect(line, Colors::withOpacity(look.ink, 0.12));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The fill grows from the reading side. For a line from 60.5 to 339.5 and a fraction of 0.25
    // it is 69.75 wide: 60.5 to 130.25 left to right, 269.75 to 339.5 right to left.
    const double filled = line.width() * m_shownFraction;
    p.fillRect(QRectF(rtl ? line.right() - filled : line.left(), line.top(), filled, kLineHeight), QColor(MediaLook::kAccent));
}
