// The series of the dashboard's radar and learning curve.
#include "features/progress/analytics_series.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// ASSERT leaves this helper and not the calling test, which is enough to keep at(i) within the
// shorter list. The tolerance is needed because averages such as (0.8 + 0.6) / 2 need not be exact
// in binary.
void expectValues(const QList<double> &actual, const QList<double> &expected, const char *what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual.at(i), expected.at(i), 1e-9) << what << " at " << i;
}

} // namespace

TEST(AnalyticsSeriesTest, TheRadarAveragesTheThemesThatAreRecords)
{
    const QJsonObject themes{{"a", QJsonObject{{"day", 0.8}, {"night", 0.4}}},
                             {"b", QJsonObject{{"day", 0.6}, {"night", 0.2}, {"bold_t", QJsonValue()}}},
                             {"c", 7}};
    // Day is (0.8 + 0.6) / 2 = 0.7 and night (0.4 + 0.2) / 2 = 0.3. The divisor is 2 because c is
    // a number and no record; the null bold_t and the absent aspects count as 0.
    expectValues(AnalyticsSeries::averagePerThemePerformance(themes), {0.7, 0.3, 0, 0, 0, 0}, "a and b, c not counted");
    expectValues(AnalyticsSeries::averagePerThemePerformance(std::nullopt), {0, 0, 0, 0, 0, 0}, "none");
    expectValues(AnalyticsSeries::averagePerThemePerformance(QJsonObject{{"c", 7}}), {0, 0, 0, 0, 0, 0}, "no record entry");
    // The same themes one level down, under "performance", must give the same averages.
    expectValues(AnalyticsSeries::averagePerformance(QJsonObject{{"performance", themes}}), {0.7, 0.3, 0, 0, 0, 0}, "the average learner's");
    // The order of these keys is the order of the six values above.
    EXPECT_EQ(AnalyticsSeries::aspectKeys(), (QStringList{"day", "night", "bold_t", "bold_b", "img_t", "img_b"}));
}

TEST(AnalyticsSeriesTest, TheLearnersCurveIsTheFirstThemesFirstFivePositions)
{
    // QJsonObject keeps its keys sorted, so "a" comes first. A short list is not padded: two
    // positions stay two values.
    expectValues(AnalyticsSeries::firstThemePositions(QJsonObject{{"a", QJsonArray{10, 20}}, {"b", QJsonArray{90, 80, 70, 60, 50}}}),
                 {10, 20}, "theme b is not read");
    expectValues(AnalyticsSeries::firstThemePositions(QJsonObject{{"a", QJsonArray{1, QJsonValue(), 3, 4, 5, 6}}}), {1, 0, 3, 4, 5},
                 "null as 0, five at most");
    // Without a list the curve is five zeros, unlike the short list above.
    expectValues(AnalyticsSeries::firstThemePositions(QJsonObject{{"a", 3}}), {0, 0, 0, 0, 0}, "no list");
    expectValues(AnalyticsSeries::firstThemePositions(QJsonObject{}), {0, 0, 0, 0, 0}, "empty");
}

TEST(AnalyticsSeriesTest, TheAverageCurveDividesEveryPlaceByAllLists)
{
    // Both lists divide every place: (10 + 30) / 2 = 20 at the first, then 20 / 2 = 10, 30 / 2 =
    // 15, 40 / 2 = 20 and 50 / 2 = 25, although b has nothing there.
    expectValues(AnalyticsSeries::averagePositions(QJsonObject{{"positions", QJsonObject{{"a", QJsonArray{10, 20, 30, 40, 50}}, {"b", QJsonArray{30}}}}}),
                 {20, 10, 15, 20, 25}, "the short list counts in every division");
    expectValues(AnalyticsSeries::averagePositions(QJsonObject{{"positions", QJsonObject{{"a", "x"}}}}), {0, 0, 0, 0, 0}, "no list");
    expectValues(AnalyticsSeries::averagePositions(std::nullopt), {0, 0, 0, 0, 0}, "none");
    // Neither zero nor a negative value counts as above 0.
    EXPECT_FALSE(AnalyticsSeries::anyAbove0({0, 0, -1}));
    EXPECT_TRUE(AnalyticsSeries::isEmpty(QJsonObject{}, QJsonObject{}));
    // One theme is enough for not empty, even if its record holds nothing and the other argument
    // is absent.
    EXPECT_FALSE(AnalyticsSeries::isEmpty(QJsonObject{{"a", QJsonObject{}}}, std::nullopt));
}
