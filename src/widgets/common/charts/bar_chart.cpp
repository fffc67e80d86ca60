/*
 * Draws a bar chart from a BarChartSpec and finds the category under a point. The static functions
 * take everything as arguments, so paint() can draw into any rectangle, while paintEvent() and
 * indexAt() feed them the widget's own spec and rectangle. Both go through plotRect() and the same
 * slots, which keeps the hovered category in line with the drawn bars. setSpec() stores the values
 * last shown in m_from, and paint() moves the bars from there to the new ones as the progress
 * grows.
 */
#include "widgets/common/charts/bar_chart.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

int categoriesOf(const BarChartSpec &spec)
{
    // The longest of labels and series decides, so a series longer than the labels still gets a
    // slot per value.
    int categories = int(spec.labels.size());
    for (const BarSeries &s : spec.series)
        categories = std::max(categories, int(s.values.size()));
    return categories;
}

} // namespace

BarChart::BarChart(QWidget *parent)
    : ChartView(parent)
{
}

void BarChart::setSpec(BarChartSpec spec)
{
    // The next change starts from what is drawn now.
    QList<QList<double>> shown;
    // Runs before m_spec is replaced, since it needs the old values. With no earlier series m_from
    // stays empty, and paint() then draws the first values at full size at once.
    for (qsizetype i = 0; i < m_spec.series.size(); ++i)
        shown.append(ChartGeometry::between(i < m_from.size() ? m_from.at(i) : QList<double>{}, m_spec.series.at(i).values,
                                            changeProgress()));
    m_from = shown;
    m_spec = std::move(spec);
    dataChanged();
}

ChartScale BarChart::scaleOf(const BarChartSpec &spec)
{
    if (spec.scale)
        return *spec.scale;
    // Starting both at 0 keeps the baseline in range: values 3 and 7 give an axis from 0 to 8, and
    // values of only 0 fall back to 0 to 1.
    double lo = 0;
    double hi = 0;
    for (const BarSeries &s : spec.series) {
        for (const double v : s.values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    return ChartScale::nice(lo, hi);
}

QString BarChart::valueTextOf(const BarChartSpec &spec, double value)
{
    if (spec.valueText)
        return spec.valueText(value);
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

QRectF BarChart::plotRect(const QRectF &area, const BarChartSpec &spec, const QFont &font, Qt::LayoutDirection direction)
{
    const QFontMetricsF fm(font);
    QRectF plot = area;
    if (!spec.labels.isEmpty())
        plot.setBottom(plot.bottom() - fm.height() - 6);
    // The room is kept for onHover too, so the plot does not change height when a label appears.
    if (spec.valueLabels != BarChartSpec::ValueLabels::none)
        plot.setTop(plot.top() + fm.height() + 4);
    if (spec.scaleLabels) {
        // Measured as text, so a valueText that returns long strings narrows the plot.
        double widest = 0;
        for (const double t : scaleOf(spec).ticks)
            widest = std::max(widest, fm.horizontalAdvance(valueTextOf(spec, t)));
        if (direction == Qt::RightToLeft)
            plot.setRight(plot.right() - widest - 6);
        else
            plot.setLeft(plot.left() + widest + 6);
    }
    return plot;
}

void BarChart::paint(QPainter &p, const QRectF &area, const BarChartSpec &spec, const ChartPaint &c,
                     const QList<QList<double>> &from)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(c.font);
    const QFontMetricsF fm(c.font);
    const QRectF plot = plotRect(area, spec, c.font, c.direction);
    const ChartScale scale = scaleOf(spec);
    if (spec.grid || spec.scaleLabels) {
        for (const double t : scale.ticks) {
            const double y = plot.bottom() - scale.ratio(t) * plot.height();
            if (spec.grid) {
                p.setPen(QPen(c.palette.grid, 1));
                p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            }
            if (spec.scaleLabels) {
                p.setPen(c.palette.faintText);
                const QRectF box = c.direction == Qt::RightToLeft ? QRectF(plot.right() + 6, y - fm.height() / 2, area.right() - plot.right() - 6, fm.height())
                                                                  : QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 6, fm.height());
                p.drawText(box, Qt::AlignVCenter | (c.direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight), valueTextOf(spec, t));
            }
        }
    }

    const int count = int(spec.labels.size());
    const int categories = categoriesOf(spec);
    const int seriesCount = int(spec.series.size());
    double barRatio = spec.barRatio;
    // Turns the fixed width into a ratio for barRect(): two series 12 wide in a slot of 60 give
    // 0.4.
    if (spec.barWidth && categories > 0 && seriesCount > 0 && plot.width() > 0)
        barRatio = std::min(1.0, *spec.barWidth * seriesCount / (plot.width() / categories));
    for (int si = 0; si < seriesCount; ++si) {
        const BarSeries &s = spec.series.at(si);
        // Only the bars follow the progress; a series beyond the end of a filled `from` grows from
        // 0.
        const QList<double> values = from.isEmpty() ? s.values : ChartGeometry::between(si < from.size() ? from.at(si) : QList<double>{}, s.values, c.progress);
        for (int i = 0; i < values.size(); ++i) {
            const QRectF bar = ChartGeometry::barRect(plot, i, categories, si, seriesCount, values.at(i), scale, barRatio, c.direction);
            if (bar.height() <= 0.01)
                continue;
            QColor colour = i < s.barColors.size() && s.barColors.at(i).isValid() ? s.barColors.at(i) : c.palette.seriesColor(si, s.color);
            const double opacity = i < s.opacities.size() ? std::clamp(s.opacities.at(i), 0.0, 1.0) : 1.0;
            // Multiplied, so a colour that is already half transparent fades further.
            colour.setAlphaF(colour.alphaF() * opacity);
            if (c.hovered == i)
                colour = colour.lighter(115);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // The target value's sign picks the rounded end, not the value on the way.
            p.drawPath(ChartGeometry::roundedBar(bar, spec.cornerRadius, s.values.value(i) < 0));
        }
    }

    // Value labels over the bars: always, or for the category under the pointer.
    if (spec.valueLabels != BarChartSpec::ValueLabels::none) {
        p.setPen(c.palette.text);
        for (int si = 0; si < seriesCount; ++si) {
            const BarSeries &s = spec.series.at(si);
            for (int i = 0; i < s.values.size(); ++i) {
                if (spec.valueLabels == BarChartSpec::ValueLabels::onHover && c.hovered != i)
                    continue;
                // Labels take text and place from the final value, so they stay still while the
                // bars move.
                const double value = s.values.at(i);
                const QRectF bar = ChartGeometry::barRect(plot, i, categories, si, seriesCount, value, scale, barRatio, c.direction);
                const QString text = valueTextOf(spec, value);
                // Grows past a narrow bar so the text fits, centred on it; the label of a negative
                // value goes under the bar.
                const double w = std::max(bar.width(), fm.horizontalAdvance(text) + 4);
                const QRectF box(bar.center().x() - w / 2, value < 0 ? bar.bottom() + 2 : bar.top() - fm.height() - 2, w, fm.height());
                p.drawText(box, Qt::AlignCenter, text);
            }
        }
    }

    if (!spec.labels.isEmpty()) {
        p.setPen(c.palette.faintText);
        for (int i = 0; i < count; ++i) {
            // Slots are counted by categories, not labels, so labels stand under their bars even
            // when they are fewer.
            const QRectF slot = ChartGeometry::slotRect(plot, i, categories, c.direction);
            const QRectF box(slot.left(), plot.bottom() + 4, slot.width(), fm.height());
            p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(spec.labels.at(i), Qt::ElideRight, slot.width()));
        }
    }
    p.restore();
}

int BarChart::indexAt(const QPointF &point) const
{
    const int categories = categoriesOf(m_spec);
    const QRectF plot = plotRect(QRectF(rect()), m_spec, paintContext().font, layoutDirection());
    // Any height counts, the label strip included, but the side where the scale labels stand does
    // not.
    if (categories < 1 || !QRectF(plot.left(), rect().top(), plot.width(), rect().height()).contains(point))
        return -1;
    for (int i = 0; i < categories; ++i) {
        // contains() includes the edges, so a point on the border between two slots gets the lower
        // index.
        if (ChartGeometry::slotRect(plot, i, categories, layoutDirection()).contains(QPointF(point.x(), plot.center().y())))
            return i;
    }
    return -1;
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_spec, paintContext(), m_from);
}
