#include "features/decks/ui/busy_spinner.h"

#include <QPainter>
#include <QTimer>

BusySpinner::BusySpinner(QColor color, int size, QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, width() / 9.0);
    QPen pen(m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}
