#include "features/study/ui/study_look.h"

#include <QPainter>
#include <QVariantAnimation>

StudySpinner::StudySpinner(QColor color, int diameter, qreal stroke, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_stroke(stroke)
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

void StudySpinner::setColor(QColor color)
{
    m_color = color;
    update();
}

void StudySpinner::showEvent(QShowEvent *)
{
    m_turn->start();
}

void StudySpinner::hideEvent(QHideEvent *)
{
    m_turn->stop();
}

void StudySpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = m_stroke / 2 + 1;
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), int(-m_turn->currentValue().toDouble() * 16), 270 * 16);
}
