/*
 * Paints a waiting screen with an emblem, a title, a changing status line, a progress track and a
 * footer, all in one paintEvent without child widgets. The animation controllers only supply
 * values; each change asks for a repaint, which reads them all. A repeating timer calls advance()
 * to move to the next status line and start its fade. The theme is fixed at construction, while
 * texts are looked up on each paint, so a new language needs no more than a repaint.
 */
#include "features/ai/ui/generating_cards_dialog.h"

#include "config/app_fonts.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/theme.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "utils/app_state.h"
#include "utils/clock.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QColor kNavy(0xFF00123E);
const QColor kCream(0xFFFFF8E1);
const QColor kCyan(0xFF00E5FF);
const QColor kBlue(0xFF2979FF);
const QColor kSaddleBrown(0xFF8B4513);
const QColor kPeru(0xFFCD853F);
const QColor kBurlywood(0xFFDEB887);

// Without a declared theme provider the answer is false and the regular look is used.
bool papercraftTheme()
{
    return AppState::isDeclared<ThemeProvider>()
           && AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft");
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return c;
}

// One text block centred in `width`, wrapped.
struct Block {
    QFont font;
    QString text;
    int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // The height of 10000 leaves room to wrap, so the width alone decides the line breaks. Drawing
    // must use the same font, flags and width, or the measured height no longer fits.
    QRectF measure(double width) const
    {
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 10000), flags, text);
    }
};

} // namespace

GeneratingCardsDialog::GeneratingCardsDialog(QWidget *parent)
    : QWidget(parent)
    , m_papercraft(papercraftTheme())
    , m_rotation(new AnimationController(this, 3000))
    , m_pulse(new AnimationController(this, 1500))
    , m_float(new AnimationController(this, 2000))
    , m_sparkle(new AnimationController(this, 1000))
    , m_bar(new AnimationController(this, 1000))
    , m_statusFade(new AnimationController(this, kStatusFadeMs))
{
    // Promises Qt that every paint covers the whole widget, which the fillRect at the start of
    // paintEvent keeps. Without that fill, old pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QStringLiteral("generatingCardsDialog"));
    // Starts in the finished state, so the first status line is fully visible before any fade has
    // run.
    m_statusFade->setValue(1);
    auto *loops = new IdlePausableLoops(this);
    loops->idleLoop(m_rotation, [this] { m_rotation->repeat(); });
    loops->idleLoop(m_pulse, [this] { m_pulse->repeat(true); });
    loops->idleLoop(m_float, [this] { m_float->repeat(true); });
    loops->idleLoop(m_sparkle, [this] { m_sparkle->repeat(); });
    loops->idleLoop(m_bar, [this] { m_bar->repeat(); });
    // The fade is connected too, though it isn't registered as a loop: it runs once per advance().
    for (AnimationController *c : {m_rotation, m_pulse, m_float, m_sparkle, m_bar, m_statusFade})
        connect(c, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));

    // From the next turn on, so the first line stands its full two seconds once shown.
    QTimer::singleShot(0, this, [this] {
        m_statusTimer = Clock::instance().createTimer(this);
        m_statusTimer->setSingleShot(false);
        connect(m_statusTimer, &ClockTimer::timeout, this, &GeneratingCardsDialog::advance);
        m_statusTimer->start(kStatusIntervalMs);
    });
}

// Both lists need exactly five entries, as advance() wraps at 5.
QStringList GeneratingCardsDialog::messages() const
{
    const AppLocalizations &t = CurrentTexts::of(this);
    if (m_papercraft)
        return {t.aiReadingPaper(), t.aiCuttingConcepts(), t.aiFoldingFlashcards(), t.aiStitchingLearning(), t.aiOrigamiComplete()};
    return {t.aiAnalyzingContent(), t.aiUnderstandingConcepts(), t.aiCreatingFlashcards(), t.aiOptimizingLearning(), t.aiAlmostReady()};
}

QString GeneratingCardsDialog::title() const
{
    const AppLocalizations &t = CurrentTexts::of(this);
    return m_papercraft ? t.aiCraftingFlashcards() : t.aiCreatingFlashcardsTitle();
}

QString GeneratingCardsDialog::statusText() const
{
    return messages().value(m_messageIndex);
}

QString GeneratingCardsDialog::footer() const
{
    const AppLocalizations &t = CurrentTexts::of(this);
    return m_papercraft ? t.aiFoldingMagic() : t.aiPleaseWait();
}

// A width of 240 gives 192, a width of 300 gives 250.
int GeneratingCardsDialog::trackWidth() const
{
    return width() <= 250 ? static_cast<int>(width() * 0.8) : 250;
}

// Switches the track between a real share and the endless loop. 0.4 fills 40 % and negative values
// count as 0, while 1.0 or more stores -1, which paintTrack reads as "no share", so the loop runs
// again once everything is sent.
void GeneratingCardsDialog::setSentShare(double share)
{
    m_sentShare = share >= 1.0 ? -1.0 : std::max(0.0, share);
    update();
}

void GeneratingCardsDialog::advance()
{
    // Saved before the index moves on, since paintEvent needs the old line to fade it out. After
    // the last line, (4 + 1) % 5 returns to the first.
    m_previousIndex = m_messageIndex;
    m_messageIndex = (m_messageIndex + 1) % 5;
    m_statusFade->setValue(0);
    m_statusFade->animateTo(1, kStatusFadeMs, QEasingCurve::InOutCubic);
    update();
}

// The painted texts and the side the track fills from are worked out during painting, so nothing
// has to be rebuilt here.
void GeneratingCardsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

void GeneratingCardsDialog::paintEmblem(QPainter &p, const QRectF &box)
{
    const bool compact = isCompact();
    const QPointF c = box.center();
    // Runs from 0.95 to 1.15, and the elastic curve swings a little past both ends. The halos use
    // 2 - pulse for their opacity, so they grow fainter as they grow larger.
    const double pulse = 0.95 + 0.2 * QEasingCurve(QEasingCurve::InOutElastic).valueForProgress(m_pulse->value());
    // Moves the badge between 10 pixels above and 10 below the centre. Halos and dots keep to the
    // centre, so the badge floats in front of them.
    const double lift = -10 + 20 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_float->value());
    const double sparkle = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_sparkle->value());
    // A base radius, 65 in the regular size, which makes the halos 78 and 91 before the pulse. The
    // outer one reaches past the 150 pixel box; the box reserves layout space and doesn't clip.
    const double halo = (compact ? 100 : 130) / 2.0;

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(m_papercraft ? kBurlywood : kCyan, (2 - pulse) * 0.1));
    p.drawEllipse(c, halo * 1.2 * pulse, halo * 1.2 * pulse);
    p.setBrush(withAlpha(m_papercraft ? kPeru : kBlue, (2 - pulse) * 0.08));
    p.drawEllipse(c, halo * 1.4 * pulse, halo * 1.4 * pulse);

    const double badge = compact ? 80 : 100;
    const QRectF badgeRect(c.x() - badge / 2, c.y() - badge / 2 + lift, badge, badge);
    QLinearGradient fill(badgeRect.topLeft(), badgeRect.bottomRight());
    if (m_papercraft) {
        fill.setColorAt(0, kBurlywood);
        fill.setColorAt(0.5, kPeru);
        fill.setColorAt(1, kSaddleBrown);
    } else {
        fill.setColorAt(0, kCyan);
        fill.setColorAt(1, kBlue);
    }
    p.setBrush(fill);
    p.setPen(QPen(withAlpha(Qt::white, 0.3), 2));
    p.drawEllipse(badgeRect);
    const double icon = compact ? 45 : 60;
    Icons::paint(p, QRectF(badgeRect.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                 m_papercraft ? QStringLiteral("round/auto_awesome") : QStringLiteral("round/psychology"), Qt::white);

    const double radius = compact ? 45 : 55;
    const double turn = m_rotation->value() * 6.28318;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // The dots stand a third of a circle apart, and the shared turn keeps them so.
        const double angle = i * 2.0943951 + turn;
        const QPointF dot(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        p.setBrush(withAlpha(m_papercraft ? kSaddleBrown : kCyan, 0.55 + 0.45 * sparkle));
        p.drawEllipse(dot, 4, 4);
    }
}

void GeneratingCardsDialog::paintTrack(QPainter &p, const QRectF &track)
{
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(m_papercraft ? kSaddleBrown : QColor(Qt::white), 0.15));
    p.drawRoundedRect(track, 2, 2);
    // A known share takes precedence over the loop. At 0 only the empty track is drawn.
    const double share = m_sentShare >= 0 ? m_sentShare : m_bar->value();
    if (share <= 0)
        return;
    QRectF bar = track;
    bar.setWidth(track.width() * share);
    if (layoutDirection() == Qt::RightToLeft)
        bar.moveRight(track.right());
    // The gradient spans the filled part, not the track, so even a short bar shows all its
    // colours.
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    if (m_papercraft) {
        fill.setColorAt(0, kBurlywood);
        fill.setColorAt(0.5, kPeru);
        fill.setColorAt(1, kSaddleBrown);
    } else {
        fill.setColorAt(0, kCyan);
        fill.setColorAt(1, kBlue);
    }
    p.setBrush(fill);
    p.drawRoundedRect(bar, 2, 2);
}

// Measures all texts first, because the column can be centred only once its total height is known,
// then paints downwards with y as the running top edge.
void GeneratingCardsDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), m_papercraft ? kCream : kNavy);

    const bool compact = isCompact();
    const double pad = compact ? 20 : 40;
    const double inner = std::max(0.0, width() - 2 * pad);
    const double emblem = compact ? 120 : 150;

    QFont base = font();
    if (m_papercraft) {
        // If no family is returned, the widget's own font stays.
        if (const std::optional<QString> family = AppFonts::_pick(AppFonts::_rtl() ? QStringLiteral("Vazirmatn")
                                                                                   : QStringLiteral("LucidaGrande")))
            base.setFamily(*family);
    }
    Block heading{base, title()};
    heading.font.setPixelSize(compact ? 18 : 24);
    heading.font.setBold(true);
    heading.font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    Block status{base, statusText()};
    status.font.setPixelSize(compact ? 14 : 16);
    Block foot{base, footer()};
    foot.font.setPixelSize(compact ? 11 : 12);
    foot.font.setItalic(true);

    const double statusWidth = std::min(inner, width() * 0.8);
    const QRectF titleBox = heading.measure(inner);
    // Keeps room for at least two lines, so the column doesn't jump when a short message follows
    // one that wraps.
    const double statusHeight = std::max(status.measure(statusWidth).height(), QFontMetricsF(status.font).height() * 2);
    const QRectF footBox = foot.measure(inner);
    const double gapEmblem = compact ? 24 : 40, gapTitle = compact ? 12 : 20, gapStatus = compact ? 20 : 30, gapTrack = 20;
    const double total = emblem + gapEmblem + titleBox.height() + gapTitle + statusHeight + gapStatus + 4 + gapTrack + footBox.height();
    // Never starts above the padding. In the regular size, a height of 800 with a total of 400
    // starts at 200; a height of 420 would give 10, so it starts at 40 and runs on downwards.
    double y = std::max(pad, (height() - total) / 2);
    const double cx = width() / 2.0;

    paintEmblem(p, QRectF(cx - emblem / 2, y, emblem, emblem));
    y += emblem + gapEmblem;

    // Spans the title's measured width rather than the widget's, so a short title also runs
    // through both colours.
    QLinearGradient ink(cx - titleBox.width() / 2, 0, cx + titleBox.width() / 2, 0);
    ink.setColorAt(0, m_papercraft ? kSaddleBrown : kCyan);
    ink.setColorAt(1, m_papercraft ? kBurlywood : kBlue);
    p.setFont(heading.font);
    p.setPen(QPen(QBrush(ink), 1));
    p.drawText(QRectF(pad, y, inner, titleBox.height()), heading.flags, heading.text);
    y += titleBox.height() + gapTitle;

    // The new line fades in while it slides up from 30 % of its height below; the old fades out.
    const QColor statusInk = m_papercraft ? withAlpha(kSaddleBrown, 0.9) : QColor(Qt::white);
    const double t = m_statusFade->value();
    const QRectF statusRect(cx - statusWidth / 2, y, statusWidth, statusHeight);
    p.setFont(status.font);
    p.save();
    // Lets the incoming line show below its place. With a height of 48 it starts 14.4 pixels
    // lower, and a clip to the bare rect could cut its lower part.
    p.setClipRect(statusRect.adjusted(0, 0, 0, statusHeight * 0.3));
    // Nothing is left to fade out once the fade is done, or while there is no previous line.
    if (t < 1 && m_previousIndex >= 0) {
        p.setPen(withAlpha(statusInk, statusInk.alphaF() * (1 - t)));
        p.drawText(statusRect, status.flags, messages().value(m_previousIndex));
    }
    p.setPen(withAlpha(statusInk, statusInk.alphaF() * t));
    p.drawText(statusRect.translated(0, (1 - t) * 0.3 * statusHeight), status.flags, status.text);
    // Drops the clip, which would otherwise hide the track and the footer.
    p.restore();
    y += statusHeight + gapStatus;

    const double trackW = trackWidth();
    paintTrack(p, QRectF(cx - trackW / 2, y, trackW, 4));
    y += 4 + gapTrack;

    p.setFont(foot.font);
    p.setPen(withAlpha(m_papercraft ? kSaddleBrown : QColor(Qt::white), 0.5));
    p.drawText(QRectF(pad, y, inner, footBox.height()), foot.flags, foot.text);
}
