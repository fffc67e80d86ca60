#include "widgets/common/charts/line_chart.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

LineChartSpec LineChartSpec::sparkline(QList<double> values, QColor color, double fillOpacity)
{
    LineChartSpec spec;
    LineSeries line;
    line.values = std::move(values);
    line.color = std::move(color);
    line.width = 1.5;
    line.fillOpacity = fillOpacity;
    line.curved = true;
    spec.series = {line};
    spec.horizontalGrid = false;
    spec.touch = false;
    return spec;
}

LineChart::LineChart(QWidget *parent)
    : ChartView(parent)
{
}

void LineChart::setSpec(LineChartSpec spec)
{
    QList<QList<double>> shown;
    for (qsizetype i = 0; i < m_spec.series.size(); ++i)
        shown.append(ChartGeometry::between(i < m_from.size() ? m_from.at(i) : QList<double>{}, m_spec.series.at(i).values,
                                            changeProgress()));
    m_from = shown;
    m_spec = std::move(spec);
    setInteractive(m_spec.touch);
    dataChanged();
}

ChartScale LineChart::scaleOf(const LineChartSpec &spec)
{
    if (spec.scale)
        return *spec.scale;
    double lo = 0;
    double hi = 0;
    for (const LineSeries &s : spec.series) {
        for (const double v : s.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return ChartScale::nice(lo, hi);
}

int LineChart::pointCount(const LineChartSpec &spec)
{
    int count = 0;
    for (const LineSeries &s : spec.series)
        count = std::max(count, int(s.values.size()));
    return count;
}

QString LineChart::scaleTextOf(const LineChartSpec &spec, double value)
{
    if (spec.scaleText)
        return spec.scaleText(value);
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

QRectF LineChart::plotRect(const QRectF &area, const LineChartSpec &spec, const QFont &font, Qt::LayoutDirection direction)
{
    QRectF plot = area;
    if (spec.scaleLabels) {
        const QFontMetricsF fm(font);
        double widest = 0;
        for (const double t : scaleOf(spec).ticks)
            widest = std::max(widest, fm.horizontalAdvance(scaleTextOf(spec, t)));
        if (direction == Qt::RightToLeft)
            plot.setRight(plot.right() - widest - 6);
        else
            plot.setLeft(plot.left() + widest + 6);
    }
    // Room for the dots and half a line at the edges, and for half a label under the end points.
    double pad = 1;
    for (const LineSeries &s : spec.series)
        pad = std::max({pad, s.dotRadius + 1, s.width / 2 + 1});
    double side = pad;
    if (!spec.xLabels.isEmpty()) {
        const QFontMetricsF fm(font);
        plot.setBottom(plot.bottom() - fm.height() - 6);
        for (const QString &label : spec.xLabels)
            side = std::max(side, fm.horizontalAdvance(label) / 2 + 1);
    }
    return plot.adjusted(side, pad, -side, -pad);
}

void LineChart::paint(QPainter &p, const QRectF &area, const LineChartSpec &spec, const ChartPaint &c,
                      const QList<QList<double>> &from)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(c.font);
    const QFontMetricsF fm(c.font);
    const QRectF plot = plotRect(area, spec, c.font, c.direction);
    const ChartScale scale = scaleOf(spec);
    const int count = pointCount(spec);

    for (const double t : scale.ticks) {
        const double y = plot.bottom() - scale.ratio(t) * plot.height();
        if (spec.horizontalGrid) {
            p.setPen(QPen(c.palette.grid, 1));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        if (spec.scaleLabels) {
            p.setPen(c.palette.faintText);
            const bool rtl = c.direction == Qt::RightToLeft;
            const QRectF box = rtl ? QRectF(plot.right() + 6, y - fm.height() / 2, area.right() - plot.right() - 6, fm.height())
                                   : QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 6, fm.height());
            p.drawText(box, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), scaleTextOf(spec, t));
        }
    }
    p.setPen(QPen(c.palette.grid, 1));
    if (spec.verticalGrid) {
        for (int i = 0; i < count; ++i) {
            const double x = ChartGeometry::linePoint(plot, i, count, 0, scale, c.direction).x();
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    if (spec.border) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot);
    }

    for (qsizetype si = 0; si < spec.series.size(); ++si) {
        const LineSeries &s = spec.series.at(si);
        const QList<double> values = ChartGeometry::between(si < from.size() ? from.at(si) : QList<double>{}, s.values,
                                                            from.isEmpty() ? 1.0 : c.progress);
        if (values.isEmpty())
            continue;
        QList<QPointF> points;
        for (int i = 0; i < values.size(); ++i)
            points.append(ChartGeometry::linePoint(plot, i, count, values.at(i), scale, c.direction));
        QPainterPath line(points.first());
        for (qsizetype i = 1; i < points.size(); ++i) {
            if (s.curved) {
                const QPointF a = points.at(i - 1);
                const QPointF b = points.at(i);
                const double mid = (a.x() + b.x()) / 2;
                line.cubicTo(QPointF(mid, a.y()), QPointF(mid, b.y()), b);
            } else {
                line.lineTo(points.at(i));
            }
        }
        const QColor colour = c.palette.seriesColor(int(si), s.color);
        if (s.fillOpacity > 0 && points.size() > 1) {
            const double base = plot.bottom() - std::clamp(scale.ratio(0), 0.0, 1.0) * plot.height();
            QPainterPath area = line;
            area.lineTo(points.last().x(), base);
            area.lineTo(points.first().x(), base);
            area.closeSubpath();
            QColor fill = colour;
            fill.setAlphaF(colour.alphaF() * s.fillOpacity);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPath(area);
        }
        QPen pen(colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (!s.dash.isEmpty())
            pen.setDashPattern(QList<qreal>(s.dash.begin(), s.dash.end()));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        if (s.dotRadius > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            for (const QPointF &pt : points)
                p.drawEllipse(pt, s.dotRadius, s.dotRadius);
        }
    }

    // The point under the pointer: a marker line and each series' value.
    if (spec.touch && c.hovered >= 0 && c.hovered < count) {
        const double x = ChartGeometry::linePoint(plot, c.hovered, count, 0, scale, c.direction).x();
        p.setPen(QPen(c.palette.grid, 1, Qt::DashLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        QStringList lines;
        for (const LineSeries &s : spec.series) {
            if (c.hovered < s.values.size())
                lines << QLocale::c().toString(s.values.at(c.hovered), 'g', QLocale::FloatingPointShortest);
        }
        const QString text = lines.join(QStringLiteral(" · "));
        const double w = fm.horizontalAdvance(text) + 12;
        const QRectF box(std::clamp(x - w / 2, area.left(), area.right() - w), plot.top(), w, fm.height() + 6);
        p.setPen(Qt::NoPen);
        p.setBrush(c.palette.tooltipFill);
        p.drawRoundedRect(box, 6, 6);
        p.setPen(c.palette.tooltipText);
        p.drawText(box, Qt::AlignCenter, text);
    }

    if (!spec.xLabels.isEmpty()) {
        p.setPen(c.palette.faintText);
        for (int i = 0; i < std::min(count, int(spec.xLabels.size())); ++i) {
            const double x = ChartGeometry::linePoint(plot, i, count, 0, scale, c.direction).x();
            const double w = count > 1 ? plot.width() / (count - 1) : plot.width();
            p.drawText(QRectF(x - w / 2, plot.bottom() + 6, w, fm.height()), Qt::AlignHCenter | Qt::AlignTop, spec.xLabels.at(i));
        }
    }
    p.restore();
}

int LineChart::indexAt(const QPointF &point) const
{
    if (!m_spec.touch)
        return -1;
    const QRectF plot = plotRect(QRectF(rect()), m_spec, paintContext().font, layoutDirection());
    return ChartGeometry::nearestIndex(plot, point.x(), pointCount(m_spec), layoutDirection());
}

void LineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_spec, paintContext(), m_from);
}
