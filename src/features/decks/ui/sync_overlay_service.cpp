/*
 * Shows, changes and removes a single floating message pill above the app's screens. The static
 * calls share one guarded pointer to the widget, and that pointer alone decides whether a message
 * counts as shown; it clears itself when the widget is destroyed. Showing builds the widget and
 * hands it to the overlay host with a placement function, which works out the rectangle from the
 * host's size and the wrapped message. The widget then paints itself, with an animation turning
 * the icon, while the singleton exists to send the signals.
 */
#include "features/decks/ui/sync_overlay_service.h"

#include "services/text.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/overlay_host.h"
#include "toolkit/paint_effects.h"
#include "utils/reset_registry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal kSide = 16;      // from the screen's left and right edges
constexpr qreal kPadH = 16;
constexpr qreal kPadV = 8;
constexpr qreal kRadius = 24;
constexpr qreal kIcon = 20;
constexpr qreal kGap = 8;
constexpr qreal kFontPx = 11;
constexpr qreal kShadowMargin = 6; // room for the shadow around the pill
constexpr double kBottomShare = 0.82;

// The widget is larger than the pill by kShadowMargin on each side: placement() adds the margin
// and paintEvent() takes it off again. Change both together, or the shadow is cut off and the pill
// leaves its place.
class SyncOverlayWidget : public QWidget
{
public:
    SyncOverlayWidget()
        : m_spin(new AnimationController(this, 2000))
    {
        // Clicks and touches go through the pill to the screen beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_spin, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void start(const QString &message)
    {
        m_message = message;
        m_icon = QString::fromLatin1(SyncOverlayService::kSyncIcon);
        m_spin->setValue(0);
        m_spin->repeat(true);
        update();
    }

    void change(const QString &message, const QString &icon)
    {
        m_message = message;
        // Without an icon the current one stays and its turning is left alone, so a mere change of
        // text does not restart the animation.
        if (!icon.isEmpty()) {
            m_icon = icon;
            if (icon == QLatin1String(SyncOverlayService::kSyncIcon)) {
                m_spin->repeat(false);
            } else {
                m_spin->stop();
                m_spin->setValue(0);
            }
        }
        update();
    }

    QFont messageFont() const
    {
        QFont f = font();
        f.setPixelSize(static_cast<int>(kFontPx));
        f.setWeight(QFont::Medium);
        return f;
    }

    // The pill's height for a screen `width` wide; the message wraps within what is left.
    qreal pillHeight(qreal width) const
    {
        // On a screen 400 wide this leaves 400 - 32 - 32 - 20 - 8 = 308 for the text. paintEvent()
        // reaches the same 308 from its own rectangle; if the two differed, the text could wrap to
        // more lines than the height was measured for.
        const qreal room = std::max<qreal>(1, width - 2 * kSide - 2 * kPadH - kIcon - kGap);
        const QRectF text = QFontMetricsF(messageFont()).boundingRect(QRectF(0, 0, room, 10000),
                                                                      Qt::TextWordWrap | Qt::AlignHCenter, m_message);
        // The icon sets the least height: with a text no taller than 20 the pill is 16 + 20 = 36
        // high.
        return 2 * kPadV + std::max(kIcon, text.height());
    }

    QString message() const { return m_message; }
    QString icon() const { return m_icon; }
    bool isTurning() const { return m_spin->isAnimating(); }
    qreal screenHeightAtShow = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF pill = QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
        PaintEffects::paintShadow(p, pill, kRadius, BoxShadow{QColor(0, 0, 0, 51), QPointF(0, 2), 4, 0});
        QLinearGradient g(pill.topLeft(), pill.topRight());
        QColor from(0x9B, 0x4D, 0xFF), to(0x4D, 0x9B, 0xFF);
        from.setAlphaF(0.85);
        to.setAlphaF(0.85);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // Half the height is the limit for a round end: a pill 36 high gets 18, one of 48 or more
        // gets the full 24.
        const qreal radius = std::min(kRadius, pill.height() / 2);
        p.drawRoundedRect(pill, radius, radius);

        // A centred row of the icon and the message, as narrow as they allow.
        const QFont f = messageFont();
        const QFontMetricsF metrics(f);
        const QRectF inner = pill.adjusted(kPadH, kPadV, -kPadH, -kPadV);
        const qreal room = std::max<qreal>(1, inner.width() - kIcon - kGap);
        const QRectF text = metrics.boundingRect(QRectF(0, 0, room, 10000), Qt::TextWordWrap | Qt::AlignHCenter, m_message);
        const qreal textWidth = std::min(room, std::ceil(text.width()));
        const qreal rowWidth = kIcon + kGap + textWidth;
        const Qt::LayoutDirection direction = TextService::getTextDirection(m_message);
        // With 336 of inner width and a text 100 wide, the row takes 20 + 8 + 100 = 128 and starts
        // 104 in. Right to left, the text starts there and the icon follows 108 further on.
        const qreal rowLeft = inner.left() + (inner.width() - rowWidth) / 2;
        // The row reads in the message's own direction: the icon leads it.
        const bool rtl = direction == Qt::RightToLeft;
        const QRectF iconRect(rtl ? rowLeft + textWidth + kGap : rowLeft, inner.center().y() - kIcon / 2, kIcon, kIcon);
        const QRectF textRect(rtl ? rowLeft : rowLeft + kIcon + kGap, inner.top(), textWidth, inner.height());

        // The icon is drawn around the origin so that it turns about its own centre; restoring the
        // painter keeps the text upright.
        p.save();
        p.translate(iconRect.center());
        if (m_icon == QLatin1String(SyncOverlayService::kSyncIcon))
            p.rotate(360.0 * m_spin->value());
        Icons::paint(p, QRectF(-kIcon / 2, -kIcon / 2, kIcon, kIcon), m_icon, Qt::white);
        p.restore();

        p.setFont(f);
        p.setPen(Qt::white);
        QTextOption option(Qt::AlignCenter);
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(direction);
        p.drawText(textRect, m_message, option);
    }

private:
    AnimationController *m_spin;
    QString m_message;
    QString m_icon = QString::fromLatin1(SyncOverlayService::kSyncIcon);
};

QPointer<SyncOverlayWidget> g_overlay;
QPointer<OverlayHost> g_host;

// 16 px in from the sides, its bottom edge 0.82 of the screen's height (as it was at the show)
// above the screen's bottom.
QRect placement(const QSize &host)
{
    if (!g_overlay)
        return QRect();
    const qreal height = g_overlay->pillHeight(host.width());
    // The bottom edge is fixed and the height is taken off it, so a longer message grows upwards.
    // At a height of 1000 the bottom lies at 180, and a pill 36 high starts at 144.
    const qreal bottom = host.height() - kBottomShare * g_overlay->screenHeightAtShow;
    const QRectF pill(kSide, bottom - height, host.width() - 2 * kSide, height);
    return pill.adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin).toAlignedRect();
}

} // namespace

SyncOverlayService &SyncOverlayService::instance()
{
    static SyncOverlayService service;
    // A static, so the reset hook is registered once, on the first use of the singleton. With no
    // pill up, the hook does nothing and sends no signal.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("SyncOverlayService"), [] { hide(); });
    return service;
}

void SyncOverlayService::show(QWidget *context, const QString &message)
{
    if (!context)
        return;
    OverlayHost *host = OverlayHost::of(context);
    if (!host)
        return;
    // The earlier pill goes without hidden(), so listeners see a replacement as just another
    // messageShown().
    if (g_overlay)
        delete g_overlay.data();
    g_overlay = new SyncOverlayWidget;
    g_host = host;
    // placement() reads this height and the message through g_overlay, so the pointer, the height
    // and the text must all be set before the insert.
    g_overlay->screenHeightAtShow = host->size().height();
    g_overlay->start(message);
    host->insert(g_overlay, placement, OverlayHost::messages);
    Q_EMIT instance().messageShown(message);
}

void SyncOverlayService::update(const QString &message, const QString &icon)
{
    if (!g_overlay)
        return;
    g_overlay->change(message, icon);
    // The new message may wrap to another number of lines, which changes the pill's height.
    if (g_host)
        g_host->relayout(g_overlay);
    Q_EMIT instance().messageShown(message);
}

void SyncOverlayService::hide()
{
    if (!g_overlay)
        return;
    // Deleting the widget also clears g_overlay, so isShown() is already false when listeners hear
    // hidden().
    delete g_overlay.data();
    Q_EMIT instance().hidden();
}

bool SyncOverlayService::isShown()
{
    return !g_overlay.isNull();
}

QString SyncOverlayService::message()
{
    return g_overlay ? g_overlay->message() : QString();
}

QString SyncOverlayService::icon()
{
    return g_overlay ? g_overlay->icon() : QString();
}

bool SyncOverlayService::isTurning()
{
    return g_overlay && g_overlay->isTurning();
}

QWidget *SyncOverlayService::widget()
{
    return g_overlay;
}
