/*
 * Draws and drives a vertical wheel of text items from one fractional position counted in items;
 * the selected index is that position rounded. Drags write the position directly, while releases,
 * wheel notches and arrow keys go through settleAt, which animates to a whole index or jumps there
 * when animations are off. Both routes end in setPosition, which clamps, emits valueChanged when
 * the rounded index changes, and repaints. setValue is the silent way in: it writes both fields
 * itself and emits nothing.
 */
#include "widgets/common/wheel_picker.h"

#include "toolkit/route.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

WheelPicker::WheelPicker(QStringList items, int itemHeight, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_itemHeight(itemHeight)
    , m_settle(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    m_settle->setDuration(180);
    m_settle->setEasingCurve(QEasingCurve::OutCubic);
    // Ticks go through setPosition, so valueChanged can fire for items passed on the way, not just
    // for the last one.
    connect(m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setPosition(v.toDouble()); });
}

void WheelPicker::setValue(int index)
{
    // A settle still running would overwrite the new position on its next tick.
    m_settle->stop();
    m_value = std::clamp(index, 0, int(m_items.size()) - 1);
    m_position = m_value;
    update();
}

void WheelPicker::setLook(QColor text, QColor accent, QFont font, QFont selectedFont)
{
    m_text = text;
    m_accent = accent;
    m_font = font;
    m_selectedFont = selectedFont;
    update();
}

QSize WheelPicker::sizeHint() const
{
    return {80, m_itemHeight * kVisibleItems};
}

void WheelPicker::setPosition(double position)
{
    m_position = std::clamp(position, 0.0, double(m_items.size() - 1));
    const int nearest = int(std::lround(m_position));
    if (nearest != m_value) {
        m_value = nearest;
        Q_EMIT valueChanged(m_value);
    }
    update();
}

void WheelPicker::settleAt(int index)
{
    index = std::clamp(index, 0, int(m_items.size()) - 1);
    m_settle->stop();
    if (!Route::animationsEnabled()) {
        setPosition(index);
        return;
    }
    // Starting from where the wheel stands now lets a new target take over in mid-turn without a
    // jump.
    m_settle->setStartValue(m_position);
    m_settle->setEndValue(double(index));
    m_settle->start();
}

void WheelPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    QColor band = m_accent;
    band.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(QRectF(4, middle - m_itemHeight / 2.0, width() - 8, m_itemHeight), 10, 10);
    // One item beyond the visible half is drawn on either side, for items partly scrolled in: at
    // position 3.4 the range is 3 - 2 - 1 = 0 to 4 + 2 + 1 = 7.
    const int first = std::max(0, int(std::floor(m_position)) - kVisibleItems / 2 - 1);
    const int last = std::min(int(m_items.size()) - 1, int(std::ceil(m_position)) + kVisibleItems / 2 + 1);
    for (int i = first; i <= last; ++i) {
        const double distance = i - m_position;
        const double y = middle + distance * m_itemHeight;
        const bool selected = i == m_value;
        QColor color = selected ? m_accent : m_text;
        color.setAlphaF(std::clamp(1.0 - std::abs(distance) * 0.3, 0.15, 1.0));
        p.setPen(color);
        p.setFont(selected ? m_selectedFont : m_font);
        p.drawText(QRectF(0, y - m_itemHeight / 2.0, width(), m_itemHeight), Qt::AlignCenter, m_items.at(i));
    }
}

void WheelPicker::mousePressEvent(QMouseEvent *event)
{
    m_settle->stop();
    m_pressY = event->position().toPoint().y();
    m_pressPosition = m_position;
    m_dragged = false;
    setCursor(Qt::ClosedHandCursor);
}

void WheelPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int dy = event->position().toPoint().y() - m_pressY;
    // Up to 3 pixels of travel still count as a tap. Once passed, the flag stays set until the
    // next press, even if the pointer comes back.
    if (std::abs(dy) > 3)
        m_dragged = true;
    // Measured from the press, not from the last move, so rounding does not add up. Dragging down
    // lowers the index.
    setPosition(m_pressPosition - double(dy) / m_itemHeight);
}

void WheelPicker::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::OpenHandCursor);
    if (m_dragged) {
        settleAt(int(std::lround(m_position)));
        return;
    }
    // A tap on an item above or below the band turns the wheel to it.
    const double offset = (event->position().y() - height() / 2.0) / m_itemHeight;
    // With 40-pixel items and the wheel at 3, a tap 50 pixels below the middle gives 3 + 1.25, so
    // item 4.
    settleAt(int(std::lround(m_position + offset)));
}

void WheelPicker::wheelEvent(QWheelEvent *event)
{
    m_wheelRemainder += event->angleDelta().y();
    // A notch is 120 units. Finer steps collect in the remainder: three of 50 make one step and
    // leave 30.
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    if (steps != 0)
        settleAt(m_value - steps);
    event->accept();
}

void WheelPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        settleAt(m_value - 1);
    else if (event->key() == Qt::Key_Down)
        settleAt(m_value + 1);
    else
        QWidget::keyPressEvent(event);
}
