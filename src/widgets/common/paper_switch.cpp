/*
 * Draws the whole switch from one animated value, 0 for off and 1 for on. A change of the checked
 * state starts the animation, and each of its steps repaints.
 */
#include "widgets/common/paper_switch.h"

#include "toolkit/animation_controller.h"
#include "toolkit/paint_effects.h"

#include <QPainter>

PaperSwitch::PaperSwitch(QColor on, QColor off, QWidget *parent)
    : QAbstractButton(parent)
    , m_on(on)
    , m_off(off)
    , m_knob(new AnimationController(this, 200))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(48, 28);
    connect(m_knob, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { m_knob->animateTo(on ? 1 : 0, 200); });
}

void PaperSwitch::display(bool on)
{
    // Blocking the signals also silences the toggled connection that moves the knob, so the
    // animation is started by hand below.
    const QSignalBlocker block(this);
    setChecked(on);
    m_knob->animateTo(on ? 1 : 0, 200);
}

void PaperSwitch::setColors(QColor on, QColor off)
{
    m_on = on;
    m_off = off;
    update();
}

void PaperSwitch::nextCheckState()
{
    if (!m_asksFirst) {
        QAbstractButton::nextCheckState();
        return;
    }
    // The checked state stays as it is, so the knob does not move until display() is called with
    // the outcome.
    Q_EMIT requested(!isChecked());
}

void PaperSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const qreal t = m_knob->value();
    // Each channel, alpha included, is blended on its own; halfway, the track is the mean of both
    // colours.
    const QColor track = QColor::fromRgbF(m_off.redF() + (m_on.redF() - m_off.redF()) * t,
                                          m_off.greenF() + (m_on.greenF() - m_off.greenF()) * t,
                                          m_off.blueF() + (m_on.blueF() - m_off.blueF()) * t,
                                          m_off.alphaF() + (m_on.alphaF() - m_off.alphaF()) * t);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(QRectF(0, 0, 48, 28), 14, 14);
    // The knob sits right when on, whatever the sheet's direction.
    const qreal x = 3 + t * (48 - 6 - 22);
    PaintEffects::paintShadow(p, QRectF(x, 3, 22, 22), 11, BoxShadow{QColor(0, 0, 0, 50), QPointF(0, 1), 3, 0});
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, 3, 22, 22));
}
