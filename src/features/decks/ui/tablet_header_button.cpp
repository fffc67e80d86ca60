/*
 * Paints a rounded button in the colours of the current theme look: a soft shadow, a gradient box,
 * then either one centred icon or an icon with its label. Whether text() is empty picks the form,
 * in the size hint as well as in the paint. An optional animation controller triggers repaints and
 * sets the angle of the lone icon.
 */
#include "features/decks/ui/tablet_header_button.h"

#include "services/text.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QPainter>

namespace {

const QColor kPeru(0xFFCD853F);
const QColor kBrownInk(0xFF5D4037);

} // namespace

TabletHeaderButton::TabletHeaderButton(QString icon, AnimationController *turn, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_turn(turn)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(48);
    // The controller is borrowed and read again in paintEvent, so it has to outlive the button;
    // with null the icon stays upright.
    if (m_turn)
        connect(m_turn, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize TabletHeaderButton::sizeHint() const
{
    return QSize(text().isEmpty() ? 48 : 200, 48);
}

void TabletHeaderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pc = ThemeLooks::current() == ThemeLook::papercraft;
    const QRectF box = QRectF(rect()).adjusted(3, 2, -3, -4);
    // The layers overlap, so the shadow is darkest next to the box.
    for (int i = 3; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(pc ? Colors::withOpacity(QColor(0xFF8B7355), 0.05) : QColor(0, 0, 0, 13));
        p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), 14 + i, 14 + i);
    }
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, pc ? Colors::withOpacity(QColor(0xFFFFF8E1), 0.95) : Colors::withOpacity(Qt::white, 0.12));
    fill.setColorAt(1, pc ? Colors::withOpacity(QColor(0xFFF5E6C8), 0.9) : Colors::withOpacity(Qt::white, 0.06));
    p.setBrush(fill);
    p.setPen(QPen(pc ? Colors::withOpacity(kPeru, 0.4) : Colors::withOpacity(Qt::white, 0.15), 1));
    p.drawRoundedRect(box, 14, 14);
    const QColor ink = pc ? kBrownInk : QColor(Qt::white);
    if (text().isEmpty()) {
        p.save();
        // Rotation turns about the painter's origin, which therefore moves to the box's centre
        // first; a value of 0.5 gives 90 degrees.
        p.translate(box.center());
        p.rotate((m_turn ? m_turn->value() : 0) * 180.0);
        Icons::paint(p, QRectF(-12, -12, 24, 24), m_icon, ink);
        p.restore();
        return;
    }
    const QFontMetricsF m(font());
    // The 60 is 30 for icon and gap plus 30 of margin: at the hinted width of 200 the box is 194,
    // so the text gets at most 134 and the group 164, with 15 left on each side.
    const QString shown = m.elidedText(text(), Qt::ElideRight, box.width() - 60);
    const qreal w = 22 + 8 + m.horizontalAdvance(shown);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal left = box.center().x() - w / 2;
    Icons::paint(p, QRectF(rtl ? left + w - 22 : left, box.center().y() - 11, 22, 22), m_icon, ink);
    p.setPen(ink);
    p.setFont(font());
    p.setLayoutDirection(TextService::getTextDirection(shown));
    p.drawText(QRectF(rtl ? left : left + 30, box.top(), w - 30, box.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute | Qt::TextSingleLine, shown);
}
