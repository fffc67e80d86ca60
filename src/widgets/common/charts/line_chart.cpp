/*
 * Lays out and paints line charts from a spec, and finds the point under the pointer. The layout
 * and drawing functions are static and take all they need as arguments; the widget adds only its
 * current spec and the values the running change started from. Both paint and indexAt take the
 * plot from plotRect, which is what keeps the touched point in line with the drawn one. A new spec
 * must first freeze what is on screen, then replace the old one, then start the change.
 */
#include "widgets/common/charts/line_chart.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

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
    // Scale labels, vertical grid and border are off by default, so only these two need turning
    // off.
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
    // Works out the values now on screen from the old start, the old spec and the present
    // progress. If a change from 10 to 20 is cut short, the next one sets out from the value
    // reached in between and the line does not jump.
    QList<QList<double>> shown;
    for (qsizetype i = 0; i < m_spec.series.size(); ++i)
        shown.append(ChartGeometry::between(i < m_from.size() ? m_from.at(i) : QList<double>{}, m_spec.series.at(i).values,
                                            changeProgress()));
    // The order matters: the loop above needs the old m_from and m_spec, and dataChanged resets
    // the progress it reads. At the first call there are no old series, so m_from stays empty and
    // the first data appears without a transition.
    m_from = shown;
    m_spec = std::move(spec);
    // Turning touch off also clears a point that is still picked.
    setInteractive(m_spec.touch);
    dataChanged();
}

ChartScale LineChart::scaleOf(const LineChartSpec &spec)
{
    if (spec.scale)
        return *spec.scale;
    // Both ends start at 0, so the range takes in zero: values from 40 to 60 ask for a scale over
    // 0 to 60, values from -5 to 3 for one over -5 to 3. With no values both ends stay 0.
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
    // The longest series sets the number of x positions, and shorter ones simply end earlier.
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

QString LineChart::touchTextOf(const LineChartSpec &spec, int index)
{
    if (spec.touchText)
        return spec.touchText(index);
    QStringList lines;
    for (const LineSeries &s : spec.series) {
        // A series too short to have this point adds no line: at index 2, {1, 2, 3} and {4} give
        // just "3".
        if (index >= 0 && index < s.values.size())
            lines << QLocale::c().toString(s.values.at(index), 'g', QLocale::FloatingPointShortest);
    }
    return lines.join(QStringLiteral(" · "));
}

QRectF LineChart::plotRect(const QRectF &area, const LineChartSpec &spec, const QFont &font, Qt::LayoutDirection direction)
{
    QRectF plot = area;
    const QFontMetricsF fm(font);
    // Room for the dots and half a line at the edges, and for half a label under the end points.
    double pad = 1;
    for (const LineSeries &s : spec.series)
        pad = std::max({pad, s.dotRadius + 1, s.width / 2 + 1});
    double side = pad;
    double top = pad;
    double bottom = pad;
    if (!spec.xLabels.isEmpty()) {
        // The gap of 6 is the one paint leaves between the plot and the labels, so the two must
        // change together.
        plot.setBottom(plot.bottom() - fm.height() - 6);
        for (const QString &label : spec.xLabels)
            side = std::max(side, fm.horizontalAdvance(label) / 2 + 1);
    }
    double start = side;
    if (spec.scaleLabels) {
        double widest = 0;
        for (const double t : scaleOf(spec).ticks)
            widest = std::max(widest, fm.horizontalAdvance(scaleTextOf(spec, t)));
        if (widest > 0) {
            // Paint takes the same 6 off again for its label box: a widest label of 30 with a side
            // of 10 starts the plot 36 in and leaves a box 30 wide.
            start = std::max(side, widest + 6);
            // A label is centred on its tick: half of one reaches past the ends of the scale.
            top = std::max(top, fm.height() / 2);
            // With x labels, the line of text reserved below the plot already holds the lower half
            // of the lowest tick's label.
            if (spec.xLabels.isEmpty())
                bottom = std::max(bottom, fm.height() / 2);
        }
    }
    // The scale labels stand at the reading start, so right to left the wider margin moves to the
    // right.
    if (direction == Qt::RightToLeft)
        return plot.adjusted(side, top, -start, -bottom);
    return plot.adjusted(start, top, -side, -bottom);
}

// The order of drawing sets what covers what: the grid and scale labels lie lowest, then the
// border, the series in their order, the touched point and last the x labels. An empty `from`
// means there is no change to show.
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

    if (spec.horizontalGrid || spec.scaleLabels) {
        for (const double t : scale.ticks) {
            // Painter y grows downwards, so heights count up from the bottom: in a plot 100 high
            // with its bottom at 110, a ratio of 0.25 gives y = 85.
            const double y = plot.bottom() - scale.ratio(t) * plot.height();
            if (spec.horizontalGrid) {
                p.setPen(QPen(c.palette.grid, 1));
                p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            }
            const QString text = spec.scaleLabels ? scaleTextOf(spec, t) : QString();
            if (!text.isEmpty()) {
                p.setPen(c.palette.faintText);
                const bool rtl = c.direction == Qt::RightToLeft;
                const QRectF box = rtl ? QRectF(plot.right() + 6, y - fm.height() / 2, area.right() - plot.right() - 6, fm.height())
                                       : QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 6, fm.height());
                p.drawText(box, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), text);
            }
        }
    }
    // The tick labels may have left the text pen set, and both the vertical lines and the border
    // need the grid's.
    p.setPen(QPen(c.palette.grid, 1));
    if (spec.verticalGrid) {
        for (int i = 0; i < count; ++i) {
            // Only x is used, so the value passed, 0, has no meaning here.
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
        // Without any start values the progress is taken as 1, so a painter that passes no `from`
        // gets the final values whatever the context holds. A series that is new among older ones
        // blends from an empty list instead.
        const QList<double> values = ChartGeometry::between(si < from.size() ? from.at(si) : QList<double>{}, s.values,
                                                            from.isEmpty() ? 1.0 : c.progress);
        if (values.isEmpty())
            continue;
        QList<QPointF> points;
        // Placed by the shared count and not the series' own length, so that equal indexes line up
        // across series.
        for (int i = 0; i < values.size(); ++i)
            points.append(ChartGeometry::linePoint(plot, i, count, values.at(i), scale, c.direction));
        QPainterPath line(points.first());
        for (qsizetype i = 1; i < points.size(); ++i) {
            if (s.curved) {
                // Both control points sit halfway across, each at the height of its own end: from
                // (0, 10) to (20, 30) they are (10, 10) and (10, 30). The curve is level at every
                // point and never rises above or dips below the two values it joins.
                const QPointF a = points.at(i - 1);
                const QPointF b = points.at(i);
                const double mid = (a.x() + b.x()) / 2;
                line.cubicTo(QPointF(mid, a.y()), QPointF(mid, b.y()), b);
            } else {
                line.lineTo(points.at(i));
            }
        }
        const QColor colour = c.palette.seriesColor(int(si), s.color);
        // A single point encloses no area, so it gets no fill.
        if (s.fillOpacity > 0 && points.size() > 1) {
            // The fill closes on the zero line, not always on the plot's bottom: a scale from -50
            // to 50 has it at mid height. The clamp keeps it at an edge of the plot when zero lies
            // off the scale.
            const double base = plot.bottom() - std::clamp(scale.ratio(0), 0.0, 1.0) * plot.height();
            QPainterPath area = line;
            area.lineTo(points.last().x(), base);
            area.lineTo(points.first().x(), base);
            area.closeSubpath();
            QColor fill = colour;
            // Multiplied and not replaced, so a translucent colour stays so: an alpha of 0.5 with
            // an opacity of 0.15 gives 0.075.
            fill.setAlphaF(colour.alphaF() * s.fillOpacity);
            p.setPen(Qt::NoPen);
            if (s.fillOpacityAtBase) {
                // The fade is tied to the plot and not to the line, so a low line starts in an
                // already weakened tint. From 0.4 to 0, the fill halfway down is at 0.2.
                QLinearGradient fade(QPointF(0, plot.top()), QPointF(0, base));
                QColor atBase = colour;
                atBase.setAlphaF(colour.alphaF() * std::clamp(*s.fillOpacityAtBase, 0.0, 1.0));
                fade.setColorAt(0, fill);
                fade.setColorAt(1, atBase);
                p.setBrush(fade);
            } else {
                p.setBrush(fill);
            }
            p.drawPath(area);
        }
        QPen pen(colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (!s.dash.isEmpty())
            pen.setDashPattern(QList<qreal>(s.dash.begin(), s.dash.end()));
        p.setPen(pen);
        // The fill's brush may still be set and would fill the open line as well.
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
        // The pick can outlast a change to shorter data, which is why it is checked against the
        // present count first. Coming after the series, the marker and its box cover the lines.
        const double x = ChartGeometry::linePoint(plot, c.hovered, count, 0, scale, c.direction).x();
        p.setPen(QPen(c.palette.grid, 1, Qt::DashLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const QString text = touchTextOf(spec, c.hovered);
        const double w = fm.horizontalAdvance(text) + 12;
        const QRectF box(std::clamp(x - w / 2, area.left(), area.right() - w), plot.top(), w, fm.height() + 6);
        p.setPen(Qt::NoPen);
        p.setBrush(c.palette.tooltipFill);
        p.drawRoundedRect(box, 6, 6);
        p.setPen(spec.touchTextColor.isValid() ? spec.touchTextColor : c.palette.tooltipText);
        p.drawText(box, Qt::AlignCenter, text);
    }

    if (!spec.xLabels.isEmpty()) {
        p.setPen(c.palette.faintText);
        // From the last point back: a label that would run into one kept after it is left out.
        QList<std::pair<int, QRectF>> kept;
        // Labels beyond the last point are ignored. Going backwards lets the last label win its
        // place: with points 25 apart and boxes 40 wide, labels 4, 2 and 0 of five stay, while 3
        // and 1 drop out.
        for (int i = std::min(count, int(spec.xLabels.size())) - 1; i >= 0; --i) {
            const QString &label = spec.xLabels.at(i);
            if (label.isEmpty())
                continue;
            const double x = ChartGeometry::linePoint(plot, i, count, 0, scale, c.direction).x();
            const double w = fm.horizontalAdvance(label) + 4;
            const QRectF box(x - w / 2, plot.bottom() + 6, w, fm.height());
            // Tested against all kept boxes; prepending puts them back in index order.
            if (std::none_of(kept.cbegin(), kept.cend(), [&](const auto &k) { return k.second.intersects(box); }))
                kept.prepend({i, box});
        }
        for (const auto &[i, box] : std::as_const(kept))
            p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, spec.xLabels.at(i));
    }
    p.restore();
}

int LineChart::indexAt(const QPointF &point) const
{
    // A later call to setInteractive can turn the pointer on again without the spec, so touch is
    // checked here too.
    if (!m_spec.touch)
        return -1;
    // Uses the same rectangle, font and direction as paintEvent; with other inputs the picked
    // point would drift from the drawn one.
    const QRectF plot = plotRect(QRectF(rect()), m_spec, paintContext().font, layoutDirection());
    return ChartGeometry::nearestIndex(plot, point.x(), pointCount(m_spec), layoutDirection());
}

void LineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_spec, paintContext(), m_from);
}
