/*
 * Keeps the sheet as written for left to right in m_sheet and applies it, mirrored where needed,
 * when it is set and when the layout direction changes.
 */
#include "widgets/common/fill_slider.h"

#include <QEvent>

FillSlider::FillSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void FillSlider::setFillSheet(const QString &sheet)
{
    m_sheet = sheet;
    apply();
}

QString FillSlider::sheetFor(const QString &sheet, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return sheet;
    QString out = sheet;
    // The placeholder keeps the two renames apart; without it, sub-pages turned into add-pages
    // would be turned back by the second replace.
    const QString swap = QStringLiteral("::\x01-page");
    out.replace(QLatin1String("::sub-page"), swap);
    out.replace(QLatin1String("::add-page"), QLatin1String("::sub-page"));
    out.replace(swap, QLatin1String("::add-page"));
    return out;
}

void FillSlider::changeEvent(QEvent *event)
{
    QSlider::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        apply();
}

void FillSlider::apply()
{
    const QString shown = sheetFor(m_sheet, layoutDirection());
    if (styleSheet() != shown)
        setStyleSheet(shown);
}
