/*
 * Works out the ruled lines for a size and strokes them in a faint brown, leaving the painter's
 * state as it was.
 */
#include "widgets/common/paper_lines_painter.h"

#include <QColor>
#include <QPainter>
#include <QPen>

QList<QLineF> PaperLinesPainter::lines(const QSizeF &size)
{
    QList<QLineF> result;
    const qreal right = size.width() - kRightMargin;
    // Width 72 or less leaves nothing between the margins.
    if (right <= kLeft)
        return result;
    // Height 84 gives lines at 28 and 56.
    for (qreal y = kSpacing; y < size.height(); y += kSpacing)
        result.append(QLineF(kLeft, y, right, y));
    return result;
}

void PaperLinesPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QList<QLineF> all = lines(size);
    if (all.isEmpty())
        return;
    QColor ink(0x8B, 0x45, 0x13);
    ink.setAlphaF(0.10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, kWidth));
    painter.drawLines(all);
    painter.restore();
}
