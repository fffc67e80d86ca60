/*
 * Draws a push button's icon and text as one centred group where the stock drawing would part them
 * or use another spacing. paintEvent() asks drawsOwnLabel() and leaves the other cases to
 * QPushButton. Otherwise it draws the bare frame, then the icon and the text in the rects
 * placement() works out, and sizeHint() allows for the changed spacing.
 */
#include "widgets/common/icon_text_button.h"

#include <QGuiApplication>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

IconTextButton::IconTextButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

void IconTextButton::setSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

bool IconTextButton::drawsOwnLabel() const
{
    if (icon().isNull() || text().isEmpty() || menu())
        return false;
    // The painter takes the application's direction, the label's layout the button's: either
    // one right to left is enough to part them.
    return layoutDirection() == Qt::RightToLeft || QGuiApplication::layoutDirection() == Qt::RightToLeft || m_spacing != kQtSpacing;
}

IconTextButton::Placement IconTextButton::placement() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize iconSize = option.iconSize;
    const QFontMetrics metrics = option.fontMetrics;
    // Icon and spacing are taken off first, so it is the text that gives way in a narrow button;
    // the width is held at 0 when not even they fit.
    const QString line = metrics.elidedText(text(), Qt::ElideRight, std::max(0, content.width() - iconSize.width() - m_spacing));
    const int textWidth = metrics.boundingRect(content, Qt::TextShowMnemonic, line).width();
    const int whole = iconSize.width() + m_spacing + textWidth;
    // Example: content 100 wide from 0, icon 16, spacing 8, text 40 make a group of 64 starting at
    // 18. Left to right the icon is at 18 and the text at 42; right to left the text is at 18 and
    // the icon at 66.
    const int left = content.left() + (content.width() - whole) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect iconRect(rtl ? left + whole - iconSize.width() : left, content.top() + (content.height() - iconSize.height()) / 2,
                         iconSize.width(), iconSize.height());
    const QRect textRect(rtl ? left : left + iconSize.width() + m_spacing, content.top(), textWidth, content.height());
    return {iconRect, textRect, line};
}

QSize IconTextButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    // Qt's hint already counts its own 4 px between icon and text, so just the difference is
    // added: a spacing of 8 adds 4.
    if (!icon().isNull() && !text().isEmpty())
        hint.rwidth() += m_spacing - kQtSpacing;
    return hint;
}

void IconTextButton::paintEvent(QPaintEvent *event)
{
    if (!drawsOwnLabel()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton frame = option;
    // Without text and icon the control draws its frame alone; otherwise the label would show
    // twice.
    frame.text.clear();
    frame.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, frame);

    const Placement at = placement();
    QPoint shift;
    // The icon is painted by hand here, so the style's shift for a pressed or checked button has
    // to be applied by hand too.
    if (option.state & (QStyle::State_On | QStyle::State_Sunken))
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    QIcon::Mode mode = option.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled;
    if (mode == QIcon::Normal && (option.state & QStyle::State_HasFocus))
        mode = QIcon::Active;
    const QIcon::State state = option.state & QStyle::State_On ? QIcon::On : QIcon::Off;
    p.drawPixmap(at.icon.translated(shift), option.icon.pixmap(option.iconSize, devicePixelRatioF(), mode, state));

    // The style draws the text, in the sheet's colours for the state, centred in a box just its
    // width, so no mirrored alignment can move it.
    QStyleOptionButton label = option;
    label.icon = QIcon();
    label.text = at.line;
    label.rect = at.text;
    p.drawControl(QStyle::CE_PushButtonLabel, label);
}
