/*
 * Paints a single themed button by hand and reports taps on it through a callback. The widget is
 * larger than the button it shows: buttonRect works out the visible part from the screen width,
 * and painting and hit testing both use it, so they cannot drift apart. The look is read afresh at
 * each paint, while text and direction are stored and renewed when the appearance changes.
 */
#include "features/decks/ui/empty_box_action_buttons.h"

#include "features/decks/ui/deck_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QPainter>

namespace {

constexpr int kHeight = 56;
constexpr int kRoom = 16; // above and below, for the shadows

} // namespace

EmptyBoxActionButtons::EmptyBoxActionButtons(qreal screenWidth, std::function<void()> onAddCards, QWidget *parent)
    : QAbstractButton(parent)
    , m_screenWidth(screenWidth)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 56 plus 16 above and below makes a fixed height of 88.
    setFixedHeight(kHeight + 2 * kRoom);
    connect(this, &QAbstractButton::clicked, this, [onAddCards = std::move(onAddCards)] {
        Haptics::lightImpact();
        if (onAddCards)
            onAddCards();
    });
    Appearance::follow(this, [this] {
        setText(CurrentTexts::of(this).addFirstCard());
        setLayoutDirection(DeckLook::direction());
        update();
    });
    setText(CurrentTexts::of(this).addFirstCard());
    setLayoutDirection(DeckLook::direction());
}

void EmptyBoxActionButtons::setScreenWidth(qreal width)
{
    m_screenWidth = width;
    update();
}

// For a screen 400 wide this gives 240 + 32 = 272 by 88, the side room being for the shadows.
QSize EmptyBoxActionButtons::sizeHint() const
{
    return QSize(qRound(m_screenWidth * 0.6) + 2 * kRoom, kHeight + 2 * kRoom);
}

QRectF EmptyBoxActionButtons::buttonRect() const
{
    // Capped at the widget's own width. With a screen of 400, a widget 400 wide gets a button of
    // 240 starting at x = 80, and one 200 wide gets a button of 200 starting at 0.
    const qreal w = qMin<qreal>(m_screenWidth * 0.6, width());
    return QRectF((width() - w) / 2, kRoom, w, kHeight);
}

// Presses in the shadow room around the button do not count as clicks.
bool EmptyBoxActionButtons::hitButton(const QPoint &pos) const
{
    return buttonRect().contains(pos);
}

void EmptyBoxActionButtons::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeLook look = ThemeLooks::current();
    const QRectF box = buttonRect();
    const bool paper = look == ThemeLook::papercraft;
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    qreal radius = 28;
    // Stays unset for papercraft, whose shadows below have their own colours.
    QColor glow;
    QString icon = QStringLiteral("round/add");
    switch (look) {
    case ThemeLook::papercraft:
        fill.setColorAt(0, QColor(0xFFFFF8E1));
        fill.setColorAt(0.5, QColor(0xFFF5F5DC));
        fill.setColorAt(1, QColor(0xFFEDE7DA));
        radius = 10;
        break;
    case ThemeLook::anime:
        fill.setColorAt(0, QColor(0xFFFF69B4));
        fill.setColorAt(1, QColor(0xFFFF1493));
        radius = 12;
        glow = QColor(0xFFFF69B4);
        icon = QStringLiteral("round/add_circle");
        break;
    case ThemeLook::fantasy:
        fill.setColorAt(0, QColor(0xFF9C27B0));
        fill.setColorAt(1, QColor(0xFF673AB7));
        glow = QColor(0xFF9C27B0);
        break;
    case ThemeLook::standard:
        fill.setColorAt(0, QColor(0xFF42A5F5));
        fill.setColorAt(1, QColor(0xFF1E88E5));
        glow = QColor(0xFF42A5F5);
        break;
    }
    // The shadows are painted first so that the button's fill covers their inner part.
    if (paper) {
        PaintEffects::paintShadows(p, box, radius,
                                   {BoxShadow{Colors::withOpacity(QColor(0xFF8B7355), 0.4), QPointF(3, 4), 8, 1},
                                    BoxShadow{Colors::withOpacity(QColor(0xFFD2B48C), 0.3), QPointF(6, 8), 15, 3},
                                    BoxShadow{Colors::withOpacity(QColor(0xFFFFFBF0), 0.9), QPointF(-2, -2), 6, 0}});
    } else {
        PaintEffects::paintShadow(p, box, radius, BoxShadow{Colors::withOpacity(glow, 0.3), QPointF(0, 4), 12, 0});
    }
    p.setPen(paper ? QPen(Colors::withOpacity(DeckLook::paperPeru, 0.6), 2) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // The paper border is 2 wide and centred on its line, so the inset of 1 keeps its outer edge
    // on the box.
    p.drawRoundedRect(paper ? box.adjusted(1, 1, -1, -1) : box, radius, radius);
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(paper ? Colors::withOpacity(QColor(0xFFDEB887), 0.4) : Colors::withOpacity(Qt::white, 0.15));
        p.drawRoundedRect(box, radius, radius);
    }

    const QColor ink = paper ? DeckLook::paperBrown : QColor(Qt::white);
    const QFont f = DeckLook::font(16, paper ? QFont::Bold : QFont::DemiBold);
    const QFontMetricsF metrics(f);
    // Sets aside 24 for the icon, 8 for the gap and 24 to spare: in a box 240 wide the text gets
    // at most 184.
    const qreal textWidth = qMin(metrics.horizontalAdvance(text()), box.width() - 24 - 8 - 24);
    const qreal contentWidth = 24 + 8 + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Icon and text are centred as one group. A text 100 wide makes a group of 132, starting 66
    // left of the centre; right to left, the icon takes the group's right end instead.
    const qreal start = box.center().x() - contentWidth / 2;
    const QRectF iconRect(rtl ? start + contentWidth - 24 : start, box.center().y() - 12, 24, 24);
    const QRectF textRect(rtl ? start : start + 32, box.top(), textWidth, box.height());
    Icons::paint(p, iconRect, icon, ink);
    p.setFont(f);
    // The extra 1 keeps a text that just fits from being shortened through rounding.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, textWidth + 1);
    // A pale copy, one pixel down and right, goes under the text, so it must be drawn first.
    if (paper) {
        p.setPen(Colors::withOpacity(QColor(0xFFD2B48C), 0.5));
        p.drawText(textRect.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    p.setPen(ink);
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}
