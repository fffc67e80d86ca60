/*
 * Draws the wizard's own controls by hand and supplies the label and line-breaking helpers that go
 * with them. The setters store a value and ask for a repaint, and the paintEvent methods turn that
 * state into pixels. Tiles, buttons and the step bars fetch the current look on each paint, so a
 * repaint is enough for them to follow a theme change. Colours handed over or taken at
 * construction, as in labels, icons and the plain button's ink, stay until someone replaces them.
 */
#include "features/ai/ui/ai_wizard_pieces.h"

#include "toolkit/icons.h"
#include "utils/colors.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace AiPieces {

// Font and colour are read from the look once, here. A label that already exists keeps them when
// the theme changes, so its owner has to rebuild it or set its palette again.
QLabel *label(const QString &text, qreal pixelSize, int weight, QWidget *parent, double opacity)
{
    const AiWizardLook look = AiWizardLook::current();
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(look.font(pixelSize, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, look.tint(opacity));
    l->setPalette(pal);
    return l;
}

// Fills the first line word by word and puts all that is left on the second. If only "Multiple
// choice" fits, "Multiple choice question cards" becomes "Multiple choice" and "question cards".
// Empty text still yields one empty line, so callers can count on at least one entry.
QStringList twoLines(const QString &text, const QFontMetricsF &fm, qreal width)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    QString first;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString next = first.isEmpty() ? words[i] : first + u' ' + words[i];
        // The first word is taken even when it is too wide by itself; otherwise the first line
        // would stay blank. It is then shortened with an ellipsis on return.
        if (!first.isEmpty() && fm.horizontalAdvance(next) > width)
            break;
        first = next;
    }
    if (i >= words.size())
        return {fm.elidedText(first, Qt::ElideRight, width)};
    const QString rest = words.mid(i).join(u' ');
    return {fm.elidedText(first, Qt::ElideRight, width), fm.elidedText(rest, Qt::ElideRight, width)};
}

} // namespace AiPieces

namespace {

void softShadow(QPainter &p, const QRectF &r, qreal radius, QColor color)
{
    p.setPen(Qt::NoPen);
    // Four translucent shapes, largest first, overlap so that the shadow is densest near the edge
    // and thins outwards. Each spreads i pixels and sits 3 lower: for i = 4 it reaches 1 above the
    // rect but 7 below it, which is why callers keep a larger margin at the bottom.
    for (int i = 4; i >= 1; --i) {
        QColor c = color;
        c.setAlphaF(color.alphaF() * 0.18);
        p.setBrush(c);
        p.drawRoundedRect(r.adjusted(-i, -i + 3, i, i + 3), radius + i, radius + i);
    }
}

} // namespace

AiChoiceTile::AiChoiceTile(Style style, QString value, QString label, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_value(std::move(value))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Starts or reverses the fade between the two looks. Setting the state it already has returns
// early, so a repeated call doesn't restart a running fade.
void AiChoiceTile::setChosen(bool chosen)
{
    if (m_chosen == chosen)
        return;
    m_chosen = chosen;
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(200);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_blend = v.toDouble();
            update();
        });
    }
    // start() does nothing on an animation that is still running, hence the stop. The new run
    // begins at the current blend, not at an end: a tile unchosen at 0.6 fades from 0.6 to 0
    // without a jump.
    m_fade->stop();
    m_fade->setStartValue(m_blend);
    m_fade->setEndValue(chosen ? 1.0 : 0.0);
    // A tile that is not on screen yet takes its look at once.
    if (isVisible())
        m_fade->start();
    else
        m_blend = chosen ? 1.0 : 0.0;
    update();
}

// Ignores the label's length, because paintEvent fits the text to whatever width the layout gives.
// It depends on m_compact, so setCompact() has to call updateGeometry().
QSize AiChoiceTile::sizeHint() const
{
    return m_compact ? QSize(120, 84) : QSize(150, 120);
}

// Paints the plain card first, then the chosen look over it at the opacity of the blend, then
// badge and label on top. A half-finished fade therefore shows both cards mixed.
void AiChoiceTile::paintEvent(QPaintEvent *)
{
    const AiWizardLook look = AiWizardLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 2, -3, -6);
    const qreal radius = 16;
    const bool typeLook = m_style == Style::typeGradient;
    const QColor accent = typeLook ? look.typeAccent(m_value) : look.accent;
    p.setBrush(look.tint(underMouse() ? 0.12 : 0.07));
    p.setPen(QPen(look.tint(0.2), 1));
    p.drawRoundedRect(r, radius, radius);
    if (m_blend > 0) {
        p.setOpacity(m_blend);
        QColor shadow = accent;
        shadow.setAlphaF(0.3);
        softShadow(p, r, radius, shadow);
        if (typeLook) {
            p.setBrush(look.typeGradient(m_value, r));
        } else {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            QColor a = accent, b = accent;
            a.setAlphaF(look.papercraft ? 0.35 : 0.45);
            b.setAlphaF(look.papercraft ? 0.15 : 0.2);
            g.setColorAt(0, a);
            g.setColorAt(1, b);
            p.setBrush(g);
        }
        p.setPen(QPen(typeLook ? accent.lighter(115) : look.tint(0.7), 2));
        p.drawRoundedRect(r, radius, radius);
        // Back to full opacity, or the badge and label would fade along with the chosen look.
        p.setOpacity(1);
    }

    // On a chosen gradient tile the ink turns white, also on paper.
    const QColor ink = m_blend > 0.5 && typeLook ? QColor(Qt::white) : look.ink;
    // Sizes follow the painted card, which is 8 pixels lower than the widget. A regular tile 120
    // high leaves 112 and gets a 44 badge with 14 pixel text; stretched to 200 it leaves 192 and
    // gets 64 and 16.
    const qreal badge = m_compact ? (r.height() > 120 ? 44 : 30) : (r.height() > 170 ? 64 : 44);
    // The weight follows m_chosen and so changes at once, ahead of the fade. The line breaks below
    // are measured with this same font.
    const QFont f = look.font(m_compact ? 12 : (r.height() > 170 ? 16 : 14), m_chosen ? QFont::Bold : QFont::DemiBold);
    const QFontMetricsF fm(f);
    const qreal textWidth = r.width() - 16;
    const QStringList lines = AiPieces::twoLines(text(), fm, textWidth);
    const qreal gapBelowBadge = m_compact ? 6 : 10;
    // Badge and label stand together in the middle of a tall card.
    const qreal contentHeight = badge + gapBelowBadge + lines.size() * fm.height();
    // Centres the block but keeps a minimum distance from the top edge. With a card height of 112
    // and content of 72 the top gap is 20; content of 90 would give 11, so 14 is used.
    const qreal top = r.top() + qMax<qreal>(m_compact ? 10 : 14, (r.height() - contentHeight) / 2);
    const QRectF circle(r.center().x() - badge / 2, top, badge, badge);
    p.setPen(Qt::NoPen);
    // Uses the same halfway point as the ink above, so badge fill, icon and text change colour
    // together during the fade.
    if (typeLook && m_blend <= 0.5) {
        QColor fill = accent;
        fill.setAlphaF(0.22);
        p.setBrush(fill);
    } else {
        p.setBrush(Colors::withOpacity(ink, 0.18));
    }
    p.drawEllipse(circle);
    // A badge text wins over an icon when both are set.
    if (!m_badge.isEmpty()) {
        QFont f = look.font(m_compact ? 11 : 13, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(circle, Qt::AlignCenter, m_badge);
    } else if (!m_icon.isEmpty()) {
        const qreal s = badge * 0.55;
        const QColor iconColour = typeLook && m_blend <= 0.5 ? accent : ink;
        p.drawPixmap(QPointF(circle.center().x() - s / 2, circle.center().y() - s / 2),
                     Icons::pixmap(m_icon, QSizeF(s, s), iconColour, devicePixelRatioF()));
    }
    // The badge text may have left its own font on the painter, so the label's font is set only
    // now.
    p.setFont(f);
    p.setPen(ink);
    qreal y = circle.bottom() + gapBelowBadge;
    for (const QString &line : lines) {
        p.drawText(QRectF(r.left() + 8, y, textWidth, fm.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += fm.height();
    }
}

AiMainButton::AiMainButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Centres text and trailing icon as one group and mirrors it by hand, since painter coordinates
// don't follow the layout direction. In a button 300 wide with text of 100, the group of 128
// starts at 86: left to right the text stands at 86 and the icon at 194, right to left the icon at
// 86 and the text at 114.
void AiMainButton::paintEvent(QPaintEvent *)
{
    const AiWizardLook look = AiWizardLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -6);
    const qreal radius = 16;
    if (isEnabled()) {
        QColor shadow = look.gradientFrom;
        shadow.setAlphaF(0.4);
        softShadow(p, r, radius, shadow);
        p.setBrush(look.mainGradient(r));
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, look.tint(0.3));
        g.setColorAt(1, look.tint(0.2));
        p.setBrush(g);
    }
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, radius, radius);
    const QColor ink = isEnabled() ? QColor(Qt::white) : Colors::withOpacity(look.papercraft ? look.ink : QColor(Qt::white), 0.5);
    const QFont f = look.font(16, QFont::Bold);
    p.setFont(f);
    p.setPen(ink);
    const QFontMetricsF fm(f);
    const qreal iconSize = m_icon.isEmpty() ? 0 : 20;
    const qreal gap = m_icon.isEmpty() ? 0 : 8;
    const qreal w = fm.horizontalAdvance(text()) + gap + iconSize;
    qreal x = r.center().x() - w / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal textX = rtl ? x + iconSize + gap : x;
    p.drawText(QRectF(textX, r.top(), fm.horizontalAdvance(text()) + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (!m_icon.isEmpty()) {
        const qreal iconX = rtl ? x : x + fm.horizontalAdvance(text()) + gap;
        QPixmap pm = Icons::pixmap(m_icon, QSizeF(iconSize, iconSize), ink, devicePixelRatioF());
        // Only icons with "arrow" in their name point somewhere and are flipped; a check mark must
        // keep its shape.
        if (rtl && m_icon.contains(QLatin1String("arrow")))
            pm = pm.transformed(QTransform().scale(-1, 1));
        p.drawPixmap(QPointF(iconX, r.center().y() - iconSize / 2), pm);
    }
}

AiPlainButton::AiPlainButton(const QString &icon, const QString &text, bool framed, QWidget *parent)
    : QPushButton(text, parent)
    , m_icon(icon)
    , m_framed(framed)
    , m_ink(AiWizardLook::current().ink)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
}

// Measures with the font paintEvent uses, so the two must change together. The 28 is the 20 pixel
// icon plus its gap of 8: a text of 100 with an icon asks for 168.
QSize AiPlainButton::sizeHint() const
{
    const QFontMetricsF fm(AiWizardLook::current().font(15, QFont::DemiBold));
    return QSize(int(fm.horizontalAdvance(text()) + (m_icon.isEmpty() ? 0 : 28) + 40), 44);
}

void AiPlainButton::paintEvent(QPaintEvent *)
{
    const AiWizardLook look = AiWizardLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double opacity = isEnabled() ? 1.0 : 0.4;
    const QColor ink = Colors::withOpacity(m_ink, m_ink.alphaF() * opacity);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_framed) {
        p.setPen(QPen(Colors::withOpacity(m_ink, 0.5 * opacity), 1.5));
        p.setBrush(Colors::withOpacity(m_ink, underMouse() && isEnabled() ? 0.12 : 0.05));
        p.drawRoundedRect(r, 14, 14);
    } else if (underMouse() && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(m_ink, 0.08));
        p.drawRoundedRect(r, 14, 14);
    }
    const QFont f = look.font(15, QFont::DemiBold);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const qreal iconSize = m_icon.isEmpty() ? 0 : 20;
    const qreal gap = m_icon.isEmpty() ? 0 : 8;
    // Long text gives way to the icon, the gap and 8 pixels on either side. A button 100 wide with
    // an icon leaves 98 - 28 - 16 = 54 for the text, which is then elided.
    const qreal tw = qMin(fm.horizontalAdvance(text()), r.width() - iconSize - gap - 16);
    const qreal x = r.center().x() - (tw + gap + iconSize) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (!m_icon.isEmpty()) {
        QPixmap pm = Icons::pixmap(m_icon, QSizeF(iconSize, iconSize), ink, devicePixelRatioF());
        if (rtl && m_icon.contains(QLatin1String("arrow")))
            pm = pm.transformed(QTransform().scale(-1, 1));
        p.drawPixmap(QPointF(rtl ? x + tw + gap : x, r.center().y() - iconSize / 2), pm);
    }
    p.setPen(ink);
    p.drawText(QRectF(rtl ? x : x + iconSize + gap, r.top(), tw + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(text(), Qt::ElideRight, tw + 1));
}

AiStepIndicator::AiStepIndicator(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(8);
}

// The step counts from 0 and is not clamped. Beyond 4, paintEvent draws no wide bar and fades
// none.
void AiStepIndicator::setStep(int step)
{
    m_step = step;
    update();
}

void AiStepIndicator::paintEvent(QPaintEvent *)
{
    const AiWizardLook look = AiWizardLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal gap = 6;
    qreal total = 0;
    // The row's width has to be known before it can be centred: 32 + 4 * 8 + 4 * 6 = 88, so in a
    // widget 360 wide it starts at 136.
    for (int i = 0; i < 5; ++i)
        total += (i == m_step ? 32 : 8) + (i ? gap : 0);
    qreal x = (width() - total) / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const qreal w = i == m_step ? 32 : 8;
        QColor c = look.papercraft ? look.ink : look.accent.lighter(120);
        if (i > m_step)
            c.setAlphaF(0.3);
        p.setBrush(c);
        // Right to left, the first step stands at the right.
        const qreal left = layoutDirection() == Qt::RightToLeft ? width() - x - w : x;
        p.drawRoundedRect(QRectF(left, 0, w, 8), 4, 4);
        // x runs from left to right in both directions; just the drawn position is mirrored.
        x += w + gap;
    }
}

AiIcon::AiIcon(const QString &name, int size, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_color(std::move(color))
{
    setFixedSize(size, size);
}

void AiIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Rendered at the screen's pixel ratio, so the icon stays sharp on dense displays.
    p.drawPixmap(0, 0, Icons::pixmap(m_name, QSizeF(m_size, m_size), m_color, devicePixelRatioF()));
}
