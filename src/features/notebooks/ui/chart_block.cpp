/*
 * Reads a note's chart JSON and builds the card that shows it. make() parses the text, lays out a
 * ChartCard and hands the chart to one of three builders by its type: bar, line, or ring for pies
 * and doughnuts. Each builder fills a spec, passes its view through dress() for the shared look,
 * and gives it the spec. Colours come from palette(), cardFill() and cardBorder(), so the card,
 * the plots and the legend agree for paper and dark. The builders for bars and rings read the
 * first dataset without a check, so make() must return before them when there is none.
 */
#include "features/notebooks/ui/chart_block.h"

#include "features/notebooks/note_chart.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/chart_legend.h"
#include "widgets/common/charts/line_chart.h"
#include "widgets/common/charts/ring_chart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kOuterSpace = 8;
constexpr int kInnerSpace = 16;
constexpr qreal kCorner = 16;
constexpr int kPlotHeight = 220;
constexpr int kRingRowHeight = 240;

// Takes the colour by value, so the shared constants below keep their own alpha.
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

// A QColor built from such a number is opaque whatever its top byte says; translucency comes from
// withAlpha().
const QColor kInk(0xFF5D4E37);
const QColor kPaperLine(0xFFBEB5A0);

// The card behind a chart: its fill and border drawn inside the block's outer space.
class ChartCard : public QWidget
{
public:
    ChartCard(bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_papercraft(papercraft)
    {
        setObjectName(QStringLiteral("noteChart"));
        // The Fixed vertical policy holds the card at the height its layout asks for, so spare
        // room in the note does not stretch it.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel centres the 1 px border on a pixel row, which keeps it sharp. In a card
        // 100 high the border runs from y 8.5 to 91.5, leaving the outer space clear above and
        // below.
        const QRectF card = QRectF(rect()).adjusted(0.5, kOuterSpace + 0.5, -0.5, -kOuterSpace - 0.5);
        p.setPen(QPen(ChartBlock::cardBorder(m_papercraft), 1));
        p.setBrush(ChartBlock::cardFill(m_papercraft));
        p.drawRoundedRect(card, kCorner, kCorner);
    }

private:
    bool m_papercraft;
};

QFont axisFont(const QString &family)
{
    QFont font;
    // An empty family keeps the application's default one.
    if (!family.isEmpty())
        font.setFamilies({family});
    font.setPixelSize(10);
    return font;
}

void dress(ChartView *chart, bool papercraft, const QString &family)
{
    chart->setChartPalette(ChartBlock::palette(papercraft));
    chart->setLabelFont(axisFont(family));
    // The charts are pictures here: hover and touch are off, and mouse events pass through to the
    // widget behind.
    chart->setInteractive(false);
    chart->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The nice steps of the axis kept within the range the block's rule sets.
ChartScale barScale(const QList<double> &values)
{
    const double lo = NoteChart::minY(values);
    const double hi = NoteChart::maxY(values);
    ChartScale scale = ChartScale::nice(lo, hi);
    QList<double> ticks;
    for (const double t : std::as_const(scale.ticks)) {
        // The small tolerance keeps a step that equals a limit but for floating-point rounding.
        if (t >= lo - 1e-9 && t <= hi + 1e-9)
            ticks.append(t);
    }
    scale.min = lo;
    scale.max = hi;
    scale.ticks = ticks;
    return scale;
}

QWidget *barChart(const NoteChart &chart, bool papercraft, const QString &family, QWidget *parent)
{
    BarChartSpec spec;
    for (const QString &label : chart.labels)
        spec.labels.append(NoteChart::truncateLabel(label));
    BarSeries series;
    // A bar chart draws the first dataset; further ones are ignored. The list must not be empty.
    series.values = chart.datasets.first();
    // Each bar gets its own series colour by position, though all bars belong to one series.
    const ChartPalette colours = ChartBlock::palette(papercraft);
    for (int i = 0; i < series.values.size(); ++i)
        series.barColors.append(colours.seriesColor(i));
    spec.series = {series};
    spec.valueLabels = BarChartSpec::ValueLabels::none;
    spec.valueText = NoteChart::formatNumber;
    spec.cornerRadius = 4;
    spec.barWidth = 16;
    spec.scale = barScale(series.values);
    spec.scaleLabels = true;
    auto *view = new BarChart(parent);
    view->setObjectName(QStringLiteral("noteBarChart"));
    dress(view, papercraft, family);
    view->setFixedHeight(kPlotHeight);
    view->setSpec(std::move(spec));
    return view;
}

QWidget *lineChart(const NoteChart &chart, bool papercraft, const QString &family, QWidget *parent)
{
    LineChartSpec spec;
    // Lines pass their labels through as a set to be thinned, where bars keep every label and
    // shorten each one.
    spec.xLabels = NoteChart::thinnedLabels(chart.labels);
    // Every dataset becomes a line of its own, unlike bars and rings.
    for (const QList<double> &values : chart.datasets) {
        LineSeries line;
        line.values = values;
        line.width = 2.5;
        line.dotRadius = 3;
        line.fillOpacity = 0.1;
        spec.series.append(line);
    }
    spec.touch = false;
    spec.scaleLabels = true;
    spec.scaleText = NoteChart::formatNumber;
    auto *view = new LineChart(parent);
    view->setObjectName(QStringLiteral("noteLineChart"));
    dress(view, papercraft, family);
    view->setFixedHeight(kPlotHeight);
    view->setSpec(std::move(spec));
    return view;
}

QWidget *ringChart(const NoteChart &chart, bool doughnut, bool papercraft, const QString &family, QWidget *parent)
{
    // One palette serves both slices and legend: entry i and slice i ask for seriesColor(i), which
    // is what ties a label to its slice.
    const ChartPalette colours = ChartBlock::palette(papercraft);
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("noteRingRow"));
    row->setFixedHeight(kRingRowHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    RingChartSpec spec;
    // Slices carry an empty label, since the legend beside the ring names them.
    for (int i = 0; i < chart.datasets.first().size(); ++i)
        spec.slices.append({chart.datasets.first().at(i), colours.seriesColor(i), QString()});
    // A pie of radius 80; a doughnut's ring 50 wide around a hole of 40.
    spec.holeRatio = doughnut ? 40.0 / 90.0 : 0;
    spec.gapDegrees = 1.5;
    spec.hoverGrow = 0;
    auto *ring = new RingChart(row);
    ring->setObjectName(doughnut ? QStringLiteral("noteDoughnutChart") : QStringLiteral("notePieChart"));
    dress(ring, papercraft, family);
    ring->setSpec(std::move(spec));
    layout->addWidget(ring, 3);

    // Without labels there is no legend, and the ring has the whole row.
    if (!chart.labels.isEmpty()) {
        QList<ChartLegend::Entry> entries;
        for (int i = 0; i < chart.labels.size(); ++i)
            entries.append({colours.seriesColor(i), chart.labels.at(i)});
        auto *legend = new ChartLegend(row);
        legend->setObjectName(QStringLiteral("noteChartLegend"));
        legend->setColumn(true);
        legend->setChartPalette(colours);
        legend->setEntries(std::move(entries));
        // With no minimum width and an Ignored policy, long labels cannot widen the legend and
        // squeeze the ring; the stretch factors 3 and 2 share out the row.
        legend->setMinimumWidth(0);
        legend->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(legend, 2);
    }
    return row;
}

} // namespace

namespace ChartBlock {

ChartPalette palette(bool isPapercraft)
{
    // Starts from the app's palette and replaces the text, grid and series colours; whatever else
    // it holds stays as it was.
    ChartPalette p = ChartPalette::of(isPapercraft);
    p.text = isPapercraft ? withAlpha(kInk, 0.7) : withAlpha(Qt::white, 0.6);      // the legend
    p.faintText = isPapercraft ? withAlpha(kInk, 0.6) : withAlpha(Qt::white, 0.4); // the axes
    p.grid = isPapercraft ? withAlpha(kPaperLine, 0.2) : withAlpha(Qt::white, 0.05);
    p.series = {QColor(0xFF818CF8), QColor(0xFF34D399), QColor(0xFFFBBF24), QColor(0xFFEF4444), QColor(0xFF8B5CF6),
                QColor(0xFF0EA5E9), QColor(0xFFF97316), QColor(0xFFEC4899), QColor(0xFF14B8A6)};
    return p;
}

QColor cardFill(bool isPapercraft)
{
    return isPapercraft ? QColor(0xFFFAF6F0) : withAlpha(Qt::white, 0.04);
}

QColor cardBorder(bool isPapercraft)
{
    return isPapercraft ? withAlpha(kPaperLine, 0.4) : withAlpha(Qt::white, 0.08);
}

QWidget *make(const QString &content, bool isPapercraft, const QString &fontFamily, QWidget *parent)
{
    // Returns nullptr for unreadable content, so callers must check the result before they use it.
    const std::optional<NoteChart> chart = NoteChart::read(content);
    if (!chart)
        return nullptr;
    auto *card = new ChartCard(isPapercraft, parent);
    // Set on the card and inherited by its children, this keeps axis and legend sides the same in
    // a right-to-left interface.
    card->setLayoutDirection(Qt::LeftToRight);
    auto *column = new QVBoxLayout(card);
    // The card paints its fill inside the outer space, so the vertical margins must include it: 8
    // + 16 = 24 px, against 16 at the sides.
    column->setContentsMargins(kInnerSpace, kOuterSpace + kInnerSpace, kInnerSpace, kOuterSpace + kInnerSpace);
    column->setSpacing(0);
    const QString &type = chart->type;
    const bool known = type == QLatin1String("bar") || type == QLatin1String("line") || type == QLatin1String("pie")
                       || type == QLatin1String("doughnut");
    if (!known) {
        auto *fallback = new QLabel(QStringLiteral("Unsupported chart type: ") + type, card);
        fallback->setObjectName(QStringLiteral("noteChartFallback"));
        // The type comes from the note's own text, so it is shown literally and not read as
        // markup.
        fallback->setTextFormat(Qt::PlainText);
        fallback->setWordWrap(true);
        fallback->setContentsMargins(12, 12, 12, 12);
        QFont font = axisFont(fontFamily);
        font.setPixelSize(12);
        fallback->setFont(font);
        QPalette pal = fallback->palette();
        pal.setColor(QPalette::WindowText, isPapercraft ? withAlpha(kInk, 0.5) : withAlpha(Qt::white, 0.4));
        fallback->setPalette(pal);
        column->addWidget(fallback);
        return card;
    }
    // A known type without datasets leaves an empty card. This check also guards the first() calls
    // in the bar and ring builders.
    if (chart->datasets.isEmpty())
        return card;
    if (type == QLatin1String("bar"))
        column->addWidget(barChart(*chart, isPapercraft, fontFamily, card));
    else if (type == QLatin1String("line"))
        column->addWidget(lineChart(*chart, isPapercraft, fontFamily, card));
    else
        column->addWidget(ringChart(*chart, type == QLatin1String("doughnut"), isPapercraft, fontFamily, card));
    return card;
}

} // namespace ChartBlock
