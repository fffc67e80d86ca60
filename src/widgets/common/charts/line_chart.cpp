#include "widgets/common/charts/line_chart.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qreal kLeftRoom = 26;
constexpr qreal kBottomRoom = 18;

} // namespace

LineChart::LineChart(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    // Charts run left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        update();
    });
}

void LineChart::setStyle(const Style &style)
{
    m_style = style;
    m_animation->setDuration(std::max(1, style.animationMs));
    update();
}

void LineChart::setValues(const QList<double> &values, double minY, double maxY)
{
    // What is drawn now is where the line starts from; a new point rises from the bottom.
    QList<double> shown;
    for (int i = 0; i < values.size(); ++i) {
        if (i >= m_values.size()) {
            shown.append(minY);
            continue;
        }
        const double from = m_from.value(i, m_values.at(i));
        shown.append(from + (m_values.at(i) - from) * m_progress);
    }
    m_from = shown;
    m_values = values;
    m_minY = minY;
    m_maxY = maxY > minY ? maxY : minY + 1;
    m_animation->stop();
    m_progress = 0;
    m_animation->start();
    update();
}

QRectF LineChart::plotArea() const
{
    const qreal left = m_left ? kLeftRoom : 0;
    const qreal bottom = m_bottom ? kBottomRoom : 0;
    const qreal inset = m_style.lineWidth;
    return QRectF(left + inset, inset, width() - left - 2 * inset, height() - bottom - 2 * inset);
}

QPointF LineChart::place(int index, double value) const
{
    const QRectF area = plotArea();
    const int count = int(m_values.size());
    const qreal x = count > 1 ? area.left() + area.width() * index / (count - 1) : area.center().x();
    const double t = (value - m_minY) / (m_maxY - m_minY);
    return QPointF(x, area.bottom() - area.height() * std::clamp(t, 0.0, 1.0));
}

QPointF LineChart::pointPosition(int index) const
{
    return place(index, m_values.value(index));
}

QStringList LineChart::leftLabelTexts() const
{
    QStringList out;
    if (!m_left || m_style.gridDivisions <= 0)
        return out;
    for (int i = 0; i <= m_style.gridDivisions; ++i)
        out << m_left(m_minY + (m_maxY - m_minY) * i / m_style.gridDivisions);
    return out;
}

QStringList LineChart::bottomLabelTexts() const
{
    QStringList out;
    if (!m_bottom)
        return out;
    for (int i = 0; i < m_values.size(); ++i)
        out << m_bottom(i);
    return out;
}

void LineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = plotArea();
    QFont labelFont = font();
    labelFont.setPixelSize(m_style.labelPixelSize);
    p.setFont(labelFont);

    if (m_style.gridDivisions > 0) {
        for (int i = 0; i <= m_style.gridDivisions; ++i) {
            const double value = m_minY + (m_maxY - m_minY) * i / m_style.gridDivisions;
            const qreal y = place(0, value).y();
            p.setPen(QPen(m_style.grid, 1));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            if (m_left) {
                p.setPen(m_style.labels);
                p.drawText(QRectF(0, y - 8, kLeftRoom - 4, 16), Qt::AlignRight | Qt::AlignVCenter, m_left(value));
            }
        }
    }
    if (m_bottom) {
        p.setPen(m_style.labels);
        const QFontMetricsF metrics(labelFont);
        // From the last point back: a label that would run into the one after it is left out.
        qreal nextLeft = std::numeric_limits<qreal>::max();
        for (int i = int(m_values.size()) - 1; i >= 0; --i) {
            const QString text = m_bottom(i);
            if (text.isEmpty())
                continue;
            const qreal x = place(i, m_minY).x();
            const qreal w = metrics.horizontalAdvance(text) + 4;
            QRectF box(x - w / 2, height() - kBottomRoom + 2, w, kBottomRoom - 2);
            box.moveLeft(std::clamp(box.left(), 0.0, width() - w));
            if (box.right() > nextLeft)
                continue;
            p.drawText(box, Qt::AlignCenter, text);
            nextLeft = box.left();
        }
    }
    if (m_values.isEmpty())
        return;

    QList<QPointF> points;
    for (int i = 0; i < m_values.size(); ++i) {
        const double from = m_from.value(i, m_values.at(i));
        points.append(place(i, from + (m_values.at(i) - from) * m_progress));
    }
    QPainterPath line(points.first());
    for (int i = 1; i < points.size(); ++i) {
        const QPointF previous = points.at(std::max(0, i - 2));
        const QPointF start = points.at(i - 1);
        const QPointF end = points.at(i);
        const QPointF next = points.at(std::min<qsizetype>(points.size() - 1, i + 1));
        const QPointF c1 = start + (end - previous) * m_style.smoothness / 2;
        const QPointF c2 = end - (next - start) * m_style.smoothness / 2;
        // The curve stays within the plot: no bend above the top or below zero.
        line.cubicTo(QPointF(c1.x(), std::clamp(c1.y(), area.top(), area.bottom())),
                     QPointF(c2.x(), std::clamp(c2.y(), area.top(), area.bottom())), end);
    }
    if (m_style.fillTop.alpha() > 0 || m_style.fillBottom.alpha() > 0) {
        QPainterPath fill = line;
        fill.lineTo(points.last().x(), area.bottom());
        fill.lineTo(points.first().x(), area.bottom());
        fill.closeSubpath();
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, m_style.fillTop);
        gradient.setColorAt(1, m_style.fillBottom);
        p.fillPath(fill, gradient);
    }
    QPen pen(m_style.line, m_style.lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);

    if (m_touched >= 0 && m_touched < points.size() && !m_tooltipShown.isEmpty()) {
        const QPointF at = points.at(m_touched);
        p.setBrush(m_style.line);
        p.setPen(Qt::NoPen);
        p.drawEllipse(at, 3.5, 3.5);
        const QFontMetricsF metrics(labelFont);
        const qreal w = metrics.horizontalAdvance(m_tooltipShown) + 12;
        QRectF bubble(at.x() - w / 2, std::max(0.0, at.y() - 26), w, 20);
        bubble.moveLeft(std::clamp(bubble.left(), 0.0, width() - w));
        p.setBrush(QColor(15, 23, 42, 230));
        p.drawRoundedRect(bubble, 6, 6);
        p.setPen(m_style.line);
        p.drawText(bubble, Qt::AlignCenter, m_tooltipShown);
    }
}

void LineChart::touch(const QPointF &at)
{
    if (!m_tooltip || m_values.isEmpty())
        return;
    int nearest = 0;
    qreal best = std::numeric_limits<qreal>::max();
    for (int i = 0; i < m_values.size(); ++i) {
        const qreal d = std::abs(pointPosition(i).x() - at.x());
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    m_touched = nearest;
    m_tooltipShown = m_tooltip(nearest);
    update();
}

void LineChart::mousePressEvent(QMouseEvent *event)
{
    touch(event->position());
}

void LineChart::mouseMoveEvent(QMouseEvent *event)
{
    touch(event->position());
}

void LineChart::leaveEvent(QEvent *)
{
    m_touched = -1;
    m_tooltipShown.clear();
    update();
}
