#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The dashboard's two comparisons of the learner with all learners: six answer aspects for the
// radar (averaged over the themes) and the card positions P1 to P5 for the line chart.
namespace AnalyticsSeries {

using Record = std::optional<QJsonObject>;

// "day", "night", "bold_t", "bold_b", "img_t", "img_b": the radar's axes in order.
const QStringList &aspectKeys();

// Each aspect summed over the record's theme entries that are objects and divided by their
// number; six zeros for no record or no such entry.
QList<double> averagePerThemePerformance(const Record &themes);
// The learner's positions: the first five numbers of the first theme's list (fewer when the
// list is shorter); five zeros when there is no list to read.
QList<double> firstThemePositions(const Record &allPositions);
// The average learner's positions: each of five places summed over every theme list that has
// it and divided by the number of lists, however short.
QList<double> averagePositions(const Record &averages);
// The average learner's aspects, from `averages.performance`.
QList<double> averagePerformance(const Record &averages);

bool anyAbove0(const QList<double> &values);
// No chart to draw: both the themes and the positions are missing or empty.
bool isEmpty(const Record &allThemes, const Record &allPositions);

} // namespace AnalyticsSeries
