/*
 * Draws a pill in the theme's accent colour with a plus icon, and a label beside it when text() is
 * set. Without a text the hint is a 34 pixel square, which the corner radius of 17 turns into a
 * circle.
 */
#include "features/decks/ui/tablet_new_folder_button.h"

#include "services/text.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QPainter>

QSize TabletNewFolderButton::sizeHint() const
{
    // A label 60 wide hints 106: the icon then spans 12.5 to 30.5, the label starts at 36.5 and
    // has 69 pixels up to the border, 9 more than it needs.
    return text().isEmpty() ? QSize(34, 34) : QSize(34 + QFontMetrics(font()).horizontalAdvance(text()) + 12, 34);
}

void TabletNewFolderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ThemeLooks::current() == ThemeLook::papercraft ? QColor(0xFFCD853F) : QColor(0xFF9F7DFF);
    // Half a pixel inwards, so the 1 pixel border lies inside the widget and is not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(Colors::withOpacity(accent, 0.1));
    p.setPen(QPen(Colors::withOpacity(accent, 0.3), 1));
    p.drawRoundedRect(box, 17, 17);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(text().isEmpty() ? box.center().x() - 9 : (rtl ? box.right() - 12 - 18 : box.left() + 12),
                      box.center().y() - 9, 18, 18);
    Icons::paint(p, icon, QStringLiteral("round/add"), accent);
    if (!text().isEmpty()) {
        // The label beside the plus on its reading side, whatever direction the painter has.
        p.setPen(accent);
        p.setFont(font());
        p.setLayoutDirection(TextService::getTextDirection(text()));
        const QRectF label = rtl ? QRectF(box.left(), 0, icon.left() - 6 - box.left(), height())
                                 : QRectF(icon.right() + 6, 0, box.right() - icon.right() - 6, height());
        p.drawText(label, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::TextSingleLine,
                   text());
    }
}
