/*
 * Showing the widget starts an endless animation, each value change schedules a repaint, and
 * painting reads the current angle from it; hiding stops it.
 */
#include "widgets/common/arc_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

ArcSpinner::ArcSpinner(QColor color, int diameter, qreal stroke, qreal inset, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_stroke(stroke)
    , m_inset(inset)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ArcSpinner::setColor(QColor color)
{
    m_color = color;
    update();
}

void ArcSpinner::showEvent(QShowEvent *)
{
    m_turn->start();
}

void ArcSpinner::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

void ArcSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen straddles the path, so an inset under half the stroke gets clipped at the edges.
    const QRectF r = QRectF(rect()).adjusted(m_inset, m_inset, -m_inset, -m_inset);
    // Angles are sixteenths of a degree, counter-clockwise from three o'clock; the minus turns it
    // clockwise: 90 gives -1440, six o'clock.
    p.drawArc(r, int(-m_turn->currentValue().toDouble() * 16), 270 * 16);
}
