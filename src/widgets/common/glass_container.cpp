/*
 * Paints a rounded card behind a vertical layout, in one of two looks. setPadding() adds the
 * shadow room to the caller's padding and paintEvent() insets the card by the same amount, so both
 * must use kShadowRoom or the content drifts from the card.
 */
#include "widgets/common/glass_container.h"

#include "config/app_themes.h"
#include "toolkit/appearance.h"
#include "toolkit/paint_effects.h"
#include "widgets/common/theme_look.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

GlassContainer::GlassContainer(QColor accentColor, QMargins padding, QWidget *parent)
    : QWidget(parent)
    , m_accent(std::move(accentColor))
    , m_content(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_content->setSpacing(12);
    setPadding(padding);
    // No colour of the look is stored, so a repaint is all a change needs.
    Appearance::follow(this, [this] { update(); });
}

void GlassContainer::setAccentColor(const QColor &accent)
{
    m_accent = accent;
    update();
}

void GlassContainer::setPadding(QMargins padding)
{
    // With a padding of 16 the content starts 26 px from the widget's edge, which is 16 px from
    // the card's.
    m_content->setContentsMargins(padding + QMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom));
}

void GlassContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    if (ThemeLooks::papercraft()) {
        PaintEffects::paintStretchedShadow(p, card, kRadius, BoxShadow{QColor(0x5D, 0x40, 0x37, 20), QPointF(0, 2), 8, 0});
        p.setBrush(withAlpha(PapercraftPalette::paper1, 0.92));
        p.setPen(QPen(withAlpha(PapercraftPalette::fold, 0.3), 1));
        p.drawRoundedRect(card, kRadius, kRadius);
        return;
    }
    PaintEffects::paintStretchedShadows(p, card, kRadius,
                                        {BoxShadow{QColor(0, 0, 0, 46), QPointF(0, 4), 12, 0},
                                         BoxShadow{withAlpha(m_accent, 0.10), QPointF(0, 0), 16, 0}});
    // The gradient runs corner to corner in widget coordinates, so it is rebuilt from the card's
    // size at each paint.
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, QColor(255, 255, 255, 41));
    fill.setColorAt(0.5, withAlpha(m_accent, 0.07));
    fill.setColorAt(1, QColor(255, 255, 255, 15));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, 46), 1.5));
    // Half the 1.5 px pen is taken off each side, which puts the border's outer edge on the card's
    // edge instead of across it.
    p.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
}
