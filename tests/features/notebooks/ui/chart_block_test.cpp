/*
 * Feeds chart JSON to ChartBlock::make and checks the card that comes back: the chart widget
 * inside it, the spec that widget was given and, in some tests, the painted pixels. Apart from the
 * last test, which goes through NoteContentRenderer, blockOf builds a parentless block and
 * findChild then digs out the chart by type or object name. Tests that read geometry or pixels
 * first size and show the widget and pump the event loop, so that layout has settled.
 */
#include "features/notebooks/ui/chart_block.h"
#include "features/notebooks/ui/note_content_renderer.h"
#include "support/test_env.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/chart_legend.h"
#include "widgets/common/charts/line_chart.h"
#include "widgets/common/charts/ring_chart.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// With no parent the block belongs to the caller. For JSON that gives no block the pointer is null
// and tests false.
std::unique_ptr<QWidget> blockOf(const QString &json, bool papercraft = false)
{
    return std::unique_ptr<QWidget>(ChartBlock::make(json, papercraft, QString(), nullptr));
}

// Whether some pixel of the picture is close to `colour`.
bool shows(const QImage &picture, const QColor &colour)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Each channel may be off by up to 7 either way, so a red of 100 matches 93 to 107.
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8
                && std::abs(c.blue() - colour.blue()) < 8)
                return true;
        }
    return false;
}

TEST(ChartBlock, EachKindIsDrawnByItsChartAndTheRestShowTheirFallback)
{
    struct Case {
        const char *json;
        const char *chart; // the object name of what the card holds; "" for an empty card
        const char *fallback;
    };
    // The type is matched whatever its case. Missing datasets, or datasets that are not objects,
    // still give a card, but an empty one. An unknown type is named in the fallback, and a missing
    // type leaves nothing after the colon and space.
    const Case cases[] = {
        {R"({"type":"bar","data":{"datasets":[{"data":[1,2]}]}})", "noteBarChart", nullptr},
        {R"({"type":"BAR","data":{"datasets":[{"data":[1,2]}]}})", "noteBarChart", nullptr},
        {R"({"type":"line","data":{"datasets":[{"data":[1,2]}]}})", "noteLineChart", nullptr},
        {R"({"type":"Pie","data":{"datasets":[{"data":[1,2]}]}})", "notePieChart", nullptr},
        {R"({"type":"doughnut","data":{"datasets":[{"data":[1,2]}]}})", "noteDoughnutChart", nullptr},
        {R"({"type":"bar","data":{"labels":["a"]}})", "", nullptr},
        {R"({"type":"line","data":{"datasets":[1,"x"]}})", "", nullptr},
        {R"({"type":"radar","data":{"datasets":[{"data":[1]}]}})", "", "Unsupported chart type: radar"},
        {R"({"data":{"datasets":[{"data":[1]}]}})", "", "Unsupported chart type: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto block = blockOf(QString::fromUtf8(c.json));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->objectName(), QStringLiteral("noteChart"));
        const QStringList charts{"noteBarChart", "noteLineChart", "notePieChart", "noteDoughnutChart"};
        // All four names are looked up in every case, so a second chart would fail too. With "" as
        // the expected name, none may be found.
        for (const QString &name : charts)
            EXPECT_EQ(block->findChild<QWidget *>(name) != nullptr, name == QLatin1String(c.chart)) << name.toStdString();
        auto *fallback = block->findChild<QLabel *>(QStringLiteral("noteChartFallback"));
        EXPECT_EQ(fallback ? fallback->text() : QString(), c.fallback ? QString::fromUtf8(c.fallback) : QString());
    }
    // No block at all, unlike the empty cards above: the data is missing, the type is a number
    // rather than absent, the text is not JSON, or its top level is an array.
    for (const char *none : {R"({"type":"bar"})", R"({"type":1,"data":{}})", "not json", R"([1])"})
        EXPECT_FALSE(blockOf(QString::fromUtf8(none))) << none;
}

TEST(ChartBlock, BarsTakeTheFirstDatasetTheirOwnColoursAndTheirAxisRule)
{
    // The string "20" has to arrive as the number 20 and the null label as the text "null". The
    // 99s would show up in the scale if the second dataset were read.
    const auto block = blockOf(QStringLiteral(R"({"type":"bar","data":{"labels":["Photosynthesis","Eight ch",null],
        "datasets":[{"data":[10,"20",40]},{"data":[99,99,99]}]}})"));
    auto *bars = block->findChild<BarChart *>();
    ASSERT_TRUE(bars);
    const BarChartSpec &spec = bars->spec();
    ASSERT_EQ(spec.series.size(), 1) << "only the first dataset is drawn";
    EXPECT_EQ(spec.series.first().values, (QList<double>{10, 20, 40}));
    const ChartPalette palette = ChartBlock::palette(false);
    EXPECT_EQ(spec.series.first().barColors, (QList<QColor>{palette.series.at(0), palette.series.at(1), palette.series.at(2)}));
    // Eight characters fit. The 14 of "Photosynthesis" become seven and an ellipsis, while "Eight
    // ch" has exactly eight and stays whole.
    EXPECT_EQ(spec.labels, (QStringList{"Photosy…", "Eight ch", "null"}));
    const ChartScale scale = BarChart::scaleOf(spec);
    // The axis ends 15% above the highest bar: 40 × 1.15 = 46.
    EXPECT_DOUBLE_EQ(scale.max, 46);
    EXPECT_DOUBLE_EQ(scale.min, 0);
    EXPECT_EQ(BarChart::valueTextOf(spec, 1500), QStringLiteral("1.5K"));
    EXPECT_EQ(bars->height(), 220);
}

TEST(ChartBlock, BarsBelowOrAtZeroStillStandOnAnAxis)
{
    // No value in either list is above zero, so an axis ending at the highest value would have no
    // room over zero, and for three zeros no range at all. The top is 10 both times, and the
    // bottom must reach the lowest value, -8 in the first list.
    for (const char *values : {"[-5,-2,-8]", "[0,0,0]"}) {
        SCOPED_TRACE(values);
        const auto block = blockOf(QStringLiteral(R"({"type":"bar","data":{"labels":["a","b","c"],"datasets":[{"data":%1}]}})")
                                       .arg(QLatin1String(values)));
        auto *bars = block->findChild<BarChart *>();
        ASSERT_TRUE(bars);
        const ChartScale scale = BarChart::scaleOf(bars->spec());
        EXPECT_LT(scale.min, scale.max);
        for (const double v : bars->spec().series.first().values) {
            EXPECT_GE(v, scale.min);
            EXPECT_LE(v, scale.max);
        }
        EXPECT_DOUBLE_EQ(scale.max, 10);
    }
    // Drawn, the negative bars hang below the axis in their colours.
    const auto block = blockOf(QStringLiteral(R"({"type":"bar","data":{"datasets":[{"data":[-5,-2,-8]}]}})"));
    block->setLayoutDirection(Qt::LeftToRight);
    block->resize(360, block->sizeHint().height());
    // Otherwise the picture taken after 50 ms could catch the bars partway through their change.
    block->findChild<BarChart *>()->setChangeDuration(0);
    block->show();
    TestEnv::pump(50);
    const QImage picture = block->grab().toImage();
    const ChartPalette palette = ChartBlock::palette(false);
    EXPECT_TRUE(shows(picture, palette.series.at(0)));
    EXPECT_TRUE(shows(picture, palette.series.at(2)));
}

TEST(ChartBlock, LinesDrawEveryDatasetAndEveryKthLabel)
{
    QStringList labels;
    for (int i = 0; i < 12; ++i)
        labels << QStringLiteral("\"Month %1\"").arg(i);
    const auto block = blockOf(QStringLiteral(R"({"type":"line","data":{"labels":[%1],"datasets":[{"data":[1,2,3]},{"data":[3,2,1]}]}})")
                                   .arg(labels.join(u',')));
    auto *lines = block->findChild<LineChart *>();
    ASSERT_TRUE(lines);
    const LineChartSpec &spec = lines->spec();
    ASSERT_EQ(spec.series.size(), 2);
    const ChartPalette palette = ChartBlock::palette(false);
    const ChartPaint paint = {palette};
    EXPECT_EQ(paint.palette.seriesColor(0, spec.series.at(0).color), palette.series.at(0));
    EXPECT_EQ(paint.palette.seriesColor(1, spec.series.at(1).color), palette.series.at(1));
    // Skipped labels are emptied, not removed: all 12 entries stay, so an index still means the
    // same point on the axis.
    ASSERT_EQ(spec.xLabels.size(), 12);
    EXPECT_EQ(spec.xLabels.at(0), QStringLiteral("Month 0"));
    EXPECT_TRUE(spec.xLabels.at(1).isEmpty());
    EXPECT_EQ(spec.xLabels.at(10), QStringLiteral("Month 10"));
    EXPECT_EQ(spec.series.at(0).dotRadius, 3);
    EXPECT_DOUBLE_EQ(spec.series.at(0).fillOpacity, 0.1);
    EXPECT_TRUE(spec.scaleLabels);
    EXPECT_EQ(LineChart::scaleTextOf(spec, 2000000), QStringLiteral("2.0M"));
}

TEST(ChartBlock, APieHasASectionPerValueAndALegendRowPerLabel)
{
    // Four values but two labels: slices follow the values, legend rows the labels. The 9 would
    // make a fifth slice if the second dataset were read.
    const auto block = blockOf(QStringLiteral(
        R"({"type":"pie","data":{"labels":["Mitochondria of the living cell","Nucleus"],"datasets":[{"data":[4,3,2,1]},{"data":[9]}]}})"));
    auto *ring = block->findChild<RingChart *>();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->spec().slices.size(), 4);
    EXPECT_EQ(ring->spec().holeRatio, 0);
    auto *legend = block->findChild<ChartLegend *>();
    ASSERT_TRUE(legend);
    EXPECT_TRUE(legend->isColumn());
    ASSERT_EQ(legend->entries().size(), 2);
    EXPECT_EQ(legend->entries().at(1).color, ChartBlock::palette(false).series.at(1));
    // The legend's geometry and its cut labels depend on the width, so they are read only after
    // the block has been laid out.
    block->resize(360, block->sizeHint().height());
    block->show();
    TestEnv::pump(50);
    EXPECT_LE(legend->geometry().right(), block->width());
    EXPECT_TRUE(legend->shownLabel(0).endsWith(QChar(0x2026))) << "a long label is cut at the legend's width";
    EXPECT_EQ(legend->shownLabel(1), QStringLiteral("Nucleus"));

    const auto doughnut = blockOf(QStringLiteral(R"({"type":"doughnut","data":{"datasets":[{"data":[1,1]}]}})"));
    EXPECT_GT(doughnut->findChild<RingChart *>()->spec().holeRatio, 0);
    EXPECT_FALSE(doughnut->findChild<ChartLegend *>()) << "no labels, no legend";
}

TEST(ChartBlock, TheCardTakesItsLooksColours)
{
    for (const bool papercraft : {false, true}) {
        SCOPED_TRACE(papercraft);
        const auto block = blockOf(QStringLiteral(R"({"type":"bar","data":{"datasets":[]}})"), papercraft);
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, papercraft ? QColor(0xFFFFF8E1) : QColor(0xFF0A1628));
        page.setPalette(pal);
        block->setParent(&page);
        page.resize(300, 120);
        block->setGeometry(0, 0, 300, block->sizeHint().height());
        page.show();
        TestEnv::pump(50);
        const QImage picture = page.grab().toImage();
        const QColor inside = picture.pixelColor(150, block->height() / 2);
        if (papercraft)
            EXPECT_EQ(inside, QColor(0xFFFAF6F0));
        else
            EXPECT_NE(inside, QColor(0xFF0A1628)) << "a faint white card over the page";
        EXPECT_EQ(picture.pixelColor(150, 2), pal.color(QPalette::Window)) << "8 px of space above the card";
        // Takes the block back before the loop body ends. The page was declared after the block
        // and is destroyed first, so it would delete its child, and the unique_ptr would then
        // delete it a second time.
        block->setParent(nullptr);
    }
}

TEST(ChartBlock, ANotesChartBlockIsItsCard)
{
    // The label passes two escapes: C++ turns the doubled backslash into one, then JSON reads
    // backslash n as a line break, which the label keeps.
    NoteContentRenderer r(QStringLiteral("Text\n\n{chartjs}{\"type\":\"line\",\"data\":{\"labels\":[\"a\\n1\"],\"datasets\":[{\"data\":[1]}]}}{/chartjs}"
                                         "{chartjs}{broken{/chartjs}"),
                          false, false, QString());
    // The unreadable chart keeps its place as a null entry, so the views still line up with the
    // blocks.
    ASSERT_EQ(r.views().size(), 3);
    ASSERT_TRUE(r.views().at(1));
    EXPECT_EQ(r.views().at(1)->objectName(), QStringLiteral("noteChart"));
    EXPECT_EQ(r.views().at(1)->findChild<LineChart *>()->spec().xLabels, QStringList{"a\n1"});
    EXPECT_FALSE(r.views().at(2)) << "a chart that does not read shows nothing";
}

} // namespace
