/*
 * Paints a full-width option row by hand: a tinted card, a gradient tile with an icon, and a
 * label. A click gives a light haptic tap and then runs the callback, if there is one. Theme, font
 * and reading direction are read once in the constructor, so a button keeps the look it was made
 * with; painting works only from those stored values and the current press and hover state.
 */
#include "features/decks/ui/fancy_option_button.h"

#include "features/decks/ui/deck_look.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "utils/colors.h"

#include <QPainter>
#include <QStyle>

namespace {

constexpr int kMargin = 4;
constexpr int kPadX = 16;
constexpr int kPadY = 10;
constexpr int kTile = 32;

} // namespace

FancyOptionButton::FancyOptionButton(QString icon, QString label, QPair<QColor, QColor> colors, std::function<void()> onTap,
                                     QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_colors(std::move(colors))
    , m_paper(DeckLook::papercraft())
    , m_font(DeckLook::font(14, QFont::Normal))
{
    setText(label);
    setLayoutDirection(DeckLook::direction());
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the hover tint in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        Haptics::lightImpact();
        if (onTap)
            onTap();
    });
}

QSize FancyOptionButton::sizeHint() const
{
    // A label 100 wide gives 32 + 32 + 14 + 100 = 178, and the height is 8 + 20 + 32 = 60.
    return QSize(kPadX * 2 + kTile + 14 + QFontMetrics(m_font).horizontalAdvance(text()), kMargin * 2 + kPadY * 2 + kTile);
}

void FancyOptionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // kMargin is kept free above and below only; the extra half pixel keeps the thin border inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, kMargin + 0.5, -0.5, -kMargin - 0.5);
    // Pressed wins over hovered. A press raises the paper fill from 0.5 to 0.62 and the navy one,
    // which counts the value twice, from 0.3 to 0.54.
    const qreal hover = isDown() ? 0.12 : (underMouse() ? 0.06 : 0);
    if (m_paper) {
        p.setPen(QPen(Colors::withOpacity(DeckLook::paperPeru, 0.4), 1));
        p.setBrush(Colors::withOpacity(DeckLook::paperCream, 0.5 + hover));
    } else {
        p.setPen(QPen(Colors::withOpacity(DeckLook::navyBorder, 0.2), 0.5));
        p.setBrush(Colors::withOpacity(DeckLook::navyCard, 0.3 + hover * 2));
    }
    p.drawRoundedRect(box, 12, 12);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right to left, the tile moves to the right edge and the label takes the space on its left.
    const qreal tileX = rtl ? box.right() - kPadX - kTile : box.left() + kPadX;
    const QRectF tile(tileX, box.center().y() - kTile / 2.0, kTile, kTile);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, m_paper ? DeckLook::paperPeru : Colors::withOpacity(m_colors.first, 0.9));
    g.setColorAt(1, m_paper ? DeckLook::paperBrown : Colors::withOpacity(m_colors.second, 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tile, 8, 8);
    Icons::paint(p, QRectF(tile.center().x() - 9, tile.center().y() - 9, 18, 18), m_icon, Qt::white);

    // The text begins 16 + 32 + 14 = 62 in from the leading edge. With 16 more kept free at the
    // other end, a box 300 wide leaves 222 for the label.
    const qreal textStart = kPadX + kTile + 14;
    const QRectF label = rtl ? QRectF(box.left() + kPadX, box.top(), box.width() - textStart - kPadX, box.height())
                             : QRectF(box.left() + textStart, box.top(), box.width() - textStart - kPadX, box.height());
    p.setFont(m_font);
    p.setPen(m_paper ? DeckLook::paperBrown : Colors::withOpacity(Qt::white, 0.95));
    const QString shown = QFontMetricsF(m_font).elidedText(text(), Qt::ElideRight, label.width());
    // visualAlignment turns "leading" into a fixed left or right, following the button's own
    // direction.
    p.drawText(label, QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
