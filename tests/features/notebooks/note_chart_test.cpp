/*
 * Tests how a chart block's JSON text becomes something that can be drawn. Reading first decides
 * whether there is a chart at all, then lenient helpers pull out labels, datasets and numbers, and
 * others derive the axis range, number texts and shortened labels from them. The last test joins
 * this to the note's own cleaning and splitting, since a chart's text passes through both before
 * it is read.
 */
#include "features/notebooks/note_chart.h"
#include "features/notebooks/note_content.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Text that does not parse gives an empty object, so a typo in a test's JSON shows up as missing
// values, not as a parse error.
QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(NoteChart, ReadingDecidesWhetherTheBlockShowsAnything)
{
    struct Case {
        const char *json;
        bool shown;
        const char *type;
    };
    // What decides is "data": it must be an object, even an empty one. "type" may be missing,
    // which gives an empty type, or unknown like radar, but if present it must be a string. Case
    // and surrounding blanks do not matter, and cut-off JSON shows nothing.
    const Case cases[] = {
        {R"({"type":"bar","data":{"datasets":[{"data":[1]}]}})", true, "bar"},
        {R"(  {"type":"BAR","data":{}}  )", true, "bar"},
        {R"({"type":"Doughnut","data":{}})", true, "doughnut"},
        {R"({"data":{"labels":["a"]}})", true, ""},
        {R"({"type":"radar","data":{}})", true, "radar"},
        {R"({"type":"bar"})", false, ""},
        {R"({"type":"bar","data":[1,2]})", false, ""},
        {R"({"type":3,"data":{}})", false, ""},
        {R"([{"type":"bar"}])", false, ""},
        {R"({"type":"bar","data":{)", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        const std::optional<NoteChart> chart = NoteChart::read(QString::fromUtf8(c.json));
        EXPECT_EQ(chart.has_value(), c.shown) << c.json;
        if (chart) {
            EXPECT_EQ(chart->type, QString::fromUtf8(c.type)) << c.json;
        }
    }
}

TEST(NoteChart, LabelsDatasetsAndValuesAreReadLeniently)
{
    const QJsonObject data = objectOf(R"({"labels":["Mon",null,3,true],
        "datasets":[{"data":[1,"3.5"," 2 ","x",null,false,"Infinity","nan"]},"no",7,{"label":"b"},{"data":[4]}]})");
    EXPECT_EQ(NoteChart::labelsOf(data), (QStringList{"Mon", "null", "3", "true"}));
    const QList<QJsonObject> sets = NoteChart::datasetsOf(data);
    ASSERT_EQ(sets.size(), 3) << "only objects are datasets";
    // An entry that is no finite number becomes 0 instead of being left out, so each value keeps
    // its index and still lines up with its label. "Infinity" and "nan" count as unusable too,
    // because they would spoil the axis range.
    EXPECT_EQ(NoteChart::valuesOf(sets.at(0)), (QList<double>{1, 3.5, 2, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(NoteChart::valuesOf(sets.at(1)).isEmpty());
    EXPECT_TRUE(NoteChart::labelsOf(objectOf(R"({"labels":"abc"})")).isEmpty());
    EXPECT_TRUE(NoteChart::datasetsOf(objectOf(R"({"datasets":{}})")).isEmpty());
}

TEST(NoteChart, AFormattedAxisAndItsRangeHoldForEveryValue)
{
    // Shortening starts at exactly 1000, so 999 stays whole and 1000 becomes 1.0K. Negative
    // numbers are not shortened, whatever their size. Below that limit a decimal is shown when
    // there is a fraction: 12 but 12.5.
    const std::pair<double, const char *> numbers[] = {
        {1500, "1.5K"}, {2000000, "2.0M"}, {12.5, "12.5"}, {12, "12"}, {0, "0"}, {999, "999"},
        {1000, "1.0K"}, {-1500, "-1500"}, {-2.4, "-2.4"}, {46, "46"}, {0.3, "0.3"},
    };
    for (const auto &[x, text] : numbers)
        EXPECT_EQ(NoteChart::formatNumber(x), QString::fromUtf8(text)) << x;

    struct Range {
        QList<double> values;
        double top;
        double bottom;
    };
    // The top is the largest value plus 15 percent, so 40 gives 46. When nothing is above zero it
    // is 10, since otherwise {0, 0, 0} would give an axis without height. The bottom is the
    // smallest value, but never above 0: {10, 20, 40} starts at 0 and {-3, 8} at -3.
    const Range ranges[] = {
        {{10, 20, 40}, 46, 0},
        {{}, 10, 0},
        {{0, 0, 0}, 10, 0},
        {{-5, -2}, 10, -5},
        {{-3, 8}, 8 * 1.15, -3},
    };
    for (const Range &r : ranges) {
        EXPECT_DOUBLE_EQ(NoteChart::maxY(r.values), r.top);
        EXPECT_DOUBLE_EQ(NoteChart::minY(r.values), r.bottom);
        EXPECT_LT(NoteChart::minY(r.values), NoteChart::maxY(r.values)) << "the axis never collapses";
    }
}

TEST(NoteChart, LabelsAreShortenedAndThinnedOnLines)
{
    // A long label keeps its first seven characters and gets an ellipsis. Eight characters are
    // left alone, as the third check shows.
    EXPECT_EQ(NoteChart::truncateLabel(QStringLiteral("Photosynthe")), QStringLiteral("Photosy…"));
    EXPECT_EQ(NoteChart::truncateLabel(QStringLiteral("Fourteen chars")), QStringLiteral("Fourtee…"));
    EXPECT_EQ(NoteChart::truncateLabel(QStringLiteral("Eight ch")), QStringLiteral("Eight ch"));
    // The zero-width non-joiner inside the Persian word counts as one of the seven characters
    // kept, and the cut must not lose it.
    EXPECT_EQ(NoteChart::truncateLabel(QStringLiteral("سلول‌های زنده")), QStringLiteral("سلول‌ها…"));

    // The step is the count divided by six, rounded up and at least 1, so no more than six labels
    // show: 12 gives 2, 13 gives 3, and 40 gives 7.
    const std::pair<int, int> steps[] = {{0, 1}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {40, 7}};
    for (const auto &[count, step] : steps)
        EXPECT_EQ(NoteChart::labelStep(count), step) << count;

    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("M%1").arg(i);
    // Hidden labels become empty strings and are not removed. The list keeps its length, so index
    // i still belongs to data point i; with twelve labels the step is 2 and the even ones stay.
    const QStringList shown = NoteChart::thinnedLabels(twelve);
    ASSERT_EQ(shown.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(shown.at(i).isEmpty(), i % 2 == 1) << i;
    EXPECT_EQ(NoteChart::thinnedLabels(twelve.mid(0, 6)), twelve.mid(0, 6));
}

TEST(NoteChart, AChartWithALineBreakInItsTextsSurvivesCleaning)
{
    // In this raw string \n is a backslash and an n, a valid JSON escape. Cleaning turns both into
    // real line feeds, which strict JSON does not allow inside a string, so reading has to cope
    // with them.
    const QString section = QStringLiteral(R"(Intro {chartjs}{"type":"line","data":{"labels":["Early\n1900","Late"],)"
                                           R"("datasets":[{"label":"a\n b","data":[1,2]}]}}{/chartjs})");
    const QList<ContentBlock> blocks = NoteContent::parseContentBlocks(NoteContent::preprocessContent(section));
    ASSERT_EQ(blocks.size(), 2);
    ASSERT_EQ(blocks.at(1).type, QStringLiteral("chartjs"));
    // Checks the premise first: if cleaning left the escape alone, the checks below would pass
    // without testing anything special.
    ASSERT_TRUE(blocks.at(1).content.contains(u'\n')) << "cleaning makes the escape a line feed";
    const std::optional<NoteChart> chart = NoteChart::read(blocks.at(1).content);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->labels, (QStringList{"Early\n1900", "Late"}));
    EXPECT_EQ(chart->datasets, (QList<QList<double>>{{1, 2}}));
}

} // namespace
