/*
 * Paints a round icon button from a stored icon name and colours. The setters here only store a
 * value and ask for a repaint, and paintEvent() builds the picture in order: disc, hover or press
 * tint, icon.
 */
#include "features/cloud_files/ui/circle_button.h"

#include "platform/haptics.h"
#include "toolkit/icons.h"

#include <QLinearGradient>
#include <QPainter>

CircleButton::CircleButton(const QString &icon, int diameter, int iconSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_diameter(diameter)
    , m_iconSize(iconSize)
{
    // The last part of the icon path names the button, so "round/mic" gives "mic"; a later
    // setIcon() leaves that name as it was.
    setObjectName(icon.section(u'/', -1));
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Connected first, so the tick comes before the action.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_haptic)
            Haptics::lightImpact();
    });
}

void CircleButton::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void CircleButton::setIconColor(const QColor &color)
{
    m_iconColor = color;
    update();
}

void CircleButton::setFill(const QColor &color)
{
    // A flat fill is a gradient with equal ends, so paintEvent() needs no second case.
    m_from = m_to = color;
    update();
}

void CircleButton::setGradient(const QColor &from, const QColor &to)
{
    m_from = from;
    m_to = to;
    update();
}

void CircleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.4);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(circle);
    // White laid over the disc: 40 of 255 is about 16 % while pressed, 18 about 7 % on hover.
    if (isDown() || underMouse()) {
        p.setBrush(QColor(255, 255, 255, isDown() ? 40 : 18));
        p.drawEllipse(circle);
    }
    const qreal s = m_iconSize;
    Icons::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_icon, m_iconColor);
}
