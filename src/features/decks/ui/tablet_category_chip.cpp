/*
 * Draws a pill-shaped checkable button with QPainter, choosing fill, outline, ink and font weight
 * from the checked state and the current theme look each time it paints.
 */
#include "features/decks/ui/tablet_category_chip.h"

#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QPainter>

namespace {

const QColor kViolet(0xFF9F7DFF);

} // namespace

TabletCategoryChip::TabletCategoryChip(QString key, QString label, QWidget *parent)
    : QAbstractButton(parent)
    , m_key(std::move(key))
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("category_") + m_key);
}

QSize TabletCategoryChip::sizeHint() const
{
    // Measured in the Medium weight that the checked state paints with, so checking the chip does
    // not change its hint; a 40 px label asks for 68 by 34.
    QFont f = font();
    f.setWeight(QFont::Medium);
    return QSize(QFontMetrics(f).horizontalAdvance(text()) + 28, 34);
}

void TabletCategoryChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pc = ThemeLooks::current() == ThemeLook::papercraft;
    const bool on = isChecked();
    // The half-pixel inset puts the 1 px outline on pixel centres, so the widget's edge does not
    // cut it in half.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (on) {
        p.setBrush(pc ? Colors::withOpacity(ThemeLooks::brown, 0.15) : Colors::withOpacity(kViolet, 0.2));
        p.setPen(QPen(pc ? Colors::withOpacity(ThemeLooks::brown, 0.3) : Colors::withOpacity(kViolet, 0.5), 1));
    } else {
        // The painter starts each paint afresh, so the unchecked pill states that it has no fill.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(pc ? Colors::withOpacity(ThemeLooks::brown, 0.3) : Colors::withOpacity(Qt::white, 0.3), 1));
    }
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QFont f = font();
    f.setWeight(on ? QFont::Medium : QFont::Normal);
    p.setFont(f);
    p.setPen(on ? (pc ? ThemeLooks::brown800 : QColor(Qt::white))
                : (pc ? Colors::withOpacity(ThemeLooks::brown, 0.6) : Colors::withOpacity(Qt::white, 0.6)));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}
