/*
 * Turns three optional JSON records into a radar card and a learning-curve card, or into one
 * message card when there is nothing to draw. New inputs and appearance changes both end in
 * rebuild, which first derives the chart specs from the stored records and then compares the
 * resulting layout shape with the last one. An equal shape passes the new specs to the charts
 * already in place; a different shape, or a change of appearance, deletes the cards and builds
 * them again. The learner's own values decide whether a chart exists at all, and the average is an
 * optional second series.
 */
#include "features/progress/ui/analytics_charts_section.h"

#include "features/progress/analytics_series.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "widgets/common/charts/chart_legend.h"
#include "widgets/common/charts/line_chart.h"
#include "widgets/common/charts/radar_chart.h"
#include "widgets/common/dashboard_section_header.h"
#include "widgets/common/glass_container.h"
#include "widgets/common/gradient_icon_box.h"
#include "widgets/common/theme_look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {

// Indigo and violet stand for the learner on the radar and the curve, red and green for the
// average. The legends take the same constants, so a colour changed here changes in both places.
const QColor kIndigo(0xFF818CF8);
const QColor kViolet(0xFFA78BFA);
const QColor kRed(0xFFEF4444);
const QColor kGreen(0xFF4ADE80);
// Minimum height of the charts and of the label that replaces them, so a card does not drop below
// this height when its data is missing.
constexpr int kChartHeight = 200;

QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

QLabel *noData(QWidget *parent, const AppLocalizations &texts)
{
    auto *label = new QLabel(texts.dashNoData(), parent);
    label->setObjectName(QStringLiteral("noData"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(kChartHeight);
    label->setFont(ThemeLooks::font(13));
    // The colour is fixed when the label is made, which is one reason an appearance change
    // rebuilds the cards.
    label->setStyleSheet(ThemeLooks::papercraft() ? QStringLiteral("color: #8D6E63;") : QStringLiteral("color: rgba(255,255,255,0.5);"));
    return label;
}

ChartLegend *legend(QWidget *parent, const AppLocalizations &texts, QColor you, QColor average)
{
    auto *l = new ChartLegend(parent);
    l->setObjectName(QStringLiteral("legend"));
    l->setEntries({{you, texts.dashYou(), QString()}, {average, texts.dashAverage(), QString()}});
    return l;
}

std::optional<RadarChartSpec> radarSpecOf(const AppLocalizations &texts, const AnalyticsChartsSection::Record &themes,
                                          const AnalyticsChartsSection::Record &averages)
{
    const QList<double> mine = AnalyticsSeries::averagePerThemePerformance(themes);
    // Without a learner value above zero there is no radar, even if the average has data.
    if (!AnalyticsSeries::anyAbove0(mine))
        return std::nullopt;
    RadarChartSpec spec;
    // The sets carry bare values without keys, so these labels pair with them by position.
    // Changing the order here means changing it in the series functions too.
    spec.axes = {texts.dashDay(), texts.dashNight(), texts.dashBoldTop(), texts.dashBoldBottom(), texts.dashImageTop(), texts.dashImageBottom()};
    spec.ticks = 2;
    spec.sets.append({texts.dashYou(), mine, kIndigo, 2, 0.2});
    const QList<double> average = AnalyticsSeries::averagePerformance(averages);
    // An average of zeros is left out rather than drawn as a point in the centre.
    if (AnalyticsSeries::anyAbove0(average))
        spec.sets.append({texts.dashAverage(), average, alpha(kRed, 0.8), 1, 0});
    return spec;
}

std::optional<LineChartSpec> lineSpecOf(const AppLocalizations &texts, const AnalyticsChartsSection::Record &allPositions,
                                        const AnalyticsChartsSection::Record &averages)
{
    const QList<double> positions = AnalyticsSeries::firstThemePositions(allPositions);
    if (!AnalyticsSeries::anyAbove0(positions))
        return std::nullopt;
    LineChartSpec spec;
    spec.xLabels = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"), QStringLiteral("P5")};
    LineSeries you;
    you.name = texts.dashYou();
    you.values = positions;
    you.color = kViolet;
    you.width = 2;
    you.dotRadius = 3;
    you.fillOpacity = 0.1;
    spec.series.append(you);
    const QList<double> average = AnalyticsSeries::averagePositions(averages);
    if (AnalyticsSeries::anyAbove0(average)) {
        LineSeries avg;
        avg.name = texts.dashAverage();
        avg.values = average;
        avg.color = alpha(kGreen, 0.6);
        avg.width = 1;
        avg.dash = {4, 4};
        spec.series.append(avg);
    }
    // The scale has to fit both series, because the average may lie above the learner. The highest
    // value is rounded up to the next multiple of 25: 62 gives 75, 75 stays 75, and 10 gives 25,
    // the smallest scale allowed.
    double top = 0;
    for (const LineSeries &series : spec.series) {
        for (const double v : series.values)
            top = std::max(top, v);
    }
    // Grid lines every 25, no labels on the value axis.
    spec.scale = ChartScale::stepped(0, std::max(25.0, std::ceil(top / 25.0) * 25.0), 25);
    spec.touch = false;
    return spec;
}

} // namespace

AnalyticsChartsSection::AnalyticsChartsSection(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("analyticsCharts"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(4);
    // Fonts and colours are set while the cards are built, so passing true skips the shortcut that
    // keeps the existing cards.
    Appearance::follow(this, [this] { rebuild(true); });
}

void AnalyticsChartsSection::setInputs(Record allThemes, Record allPositions, Record averages, bool tablet)
{
    m_themes = std::move(allThemes);
    m_positions = std::move(allPositions);
    m_averages = std::move(averages);
    m_tablet = tablet;
    rebuild(false);
}

bool AnalyticsChartsSection::showsEmptyState() const
{
    return m_empty != nullptr;
}

RadarChart *AnalyticsChartsSection::radar() const
{
    // Looked up by type in the card, so no separate chart pointer can go stale. In the empty state
    // the card itself is null.
    return m_radarCard ? m_radarCard->findChild<RadarChart *>() : nullptr;
}

LineChart *AnalyticsChartsSection::line() const
{
    return m_lineCard ? m_lineCard->findChild<LineChart *>() : nullptr;
}

// The presence of each spec is part of the shape, so the specs come first. If the learner gets a
// first curve value, for example, the line flag turns from false to true, the shapes differ, and
// the label gives way to a chart through a full rebuild.
void AnalyticsChartsSection::rebuild(bool appearance)
{
    const AppLocalizations &texts = CurrentTexts::of(this);
    const bool empty = AnalyticsSeries::isEmpty(m_themes, m_positions);
    const std::optional<RadarChartSpec> radarSpec = radarSpecOf(texts, m_themes, m_averages);
    const std::optional<LineChartSpec> lineSpec = lineSpecOf(texts, m_positions, m_averages);
    const Shape shape{empty, m_tablet, radarSpec.has_value(), lineSpec.has_value()};
    // Same cards as before: the charts take their new data and animate to it.
    if (!appearance && m_shape && *m_shape == shape) {
        if (RadarChart *chart = radar(); chart && radarSpec)
            chart->setSpec(*radarSpec);
        if (LineChart *chart = line(); chart && lineSpec)
            chart->setSpec(*lineSpec);
        return;
    }
    m_shape = shape;
    // takeAt hands over the layout item but the widget remains a child of the section, so both are
    // deleted here, the widget first because it is reached through the item. The charts go with
    // their cards.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The accessors read these pointers, and the branch for the empty state sets just one of them
    // again.
    m_empty = m_radarCard = m_lineCard = nullptr;

    if (empty) {
        auto *card = new GlassContainer(kIndigo, QMargins(16, 16, 16, 16), this);
        card->setObjectName(QStringLiteral("analyticsEmpty"));
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new GradientIconBox(QStringLiteral("round/analytics"), kIndigo, 36, card));
        auto *text = new QLabel(texts.dashNoAnalytics(), card);
        text->setObjectName(QStringLiteral("noAnalytics"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(ThemeLooks::font(13, QFont::Medium));
        text->setStyleSheet(ThemeLooks::papercraft() ? QStringLiteral("color: #4E342E;") : QStringLiteral("color: rgba(255,255,255,0.85);"));
        row->addWidget(text, 1);
        card->content()->addLayout(row);
        m_grid->addWidget(card, 0, 0);
        // A grid keeps its column stretch after its items are gone, so the second column of an
        // earlier tablet layout would go on claiming width.
        m_grid->setColumnStretch(1, 0);
        m_empty = card;
        return;
    }

    auto *radarCard = new GlassContainer(kIndigo, QMargins(16, 16, 16, 12), this);
    radarCard->setObjectName(QStringLiteral("radarCard"));
    radarCard->content()->addWidget(
        new DashboardSectionHeader(QStringLiteral("round/radar"), texts.dashPerformanceRadar(), QString(), kIndigo, radarCard));
    if (radarSpec) {
        auto *chart = new RadarChart(radarCard);
        chart->setObjectName(QStringLiteral("radarChart"));
        chart->setMinimumHeight(kChartHeight);
        chart->setSpec(*radarSpec);
        radarCard->content()->addWidget(chart, 1);
    } else {
        radarCard->content()->addWidget(noData(radarCard, texts), 1);
    }
    radarCard->content()->addWidget(legend(radarCard, texts, kIndigo, kRed));

    auto *lineCard = new GlassContainer(kViolet, QMargins(16, 16, 16, 12), this);
    lineCard->setObjectName(QStringLiteral("lineCard"));
    lineCard->content()->addWidget(new DashboardSectionHeader(QStringLiteral("round/show_chart"), texts.dashLearningCurveTitle(),
                                                              texts.dashLearningCurveSubtitle(), kViolet, lineCard));
    if (lineSpec) {
        auto *chart = new LineChart(lineCard);
        chart->setObjectName(QStringLiteral("lineChart"));
        chart->setMinimumHeight(kChartHeight);
        chart->setSpec(*lineSpec);
        lineCard->content()->addWidget(chart, 1);
    } else {
        lineCard->content()->addWidget(noData(lineCard, texts), 1);
    }
    lineCard->content()->addWidget(legend(lineCard, texts, kViolet, kGreen));

    // Side by side in reading order on a tablet (the grid follows the layout direction).
    if (m_tablet) {
        m_grid->addWidget(radarCard, 0, 0);
        m_grid->addWidget(lineCard, 0, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->addWidget(radarCard, 0, 0);
        m_grid->addWidget(lineCard, 1, 0);
        m_grid->setColumnStretch(1, 0);
    }
    m_radarCard = radarCard;
    m_lineCard = lineCard;
}
