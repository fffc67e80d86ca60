/*
 * Turns analytics records into plain number lists for the charts. The learner's aspects and
 * positions come from two separate records, the average learner's from two parts of one. Both
 * aspect lists pass through averagePerThemePerformance(), so their axes line up. In the averages,
 * an entry of the wrong type is left out of the divisor, while an unreadable number inside a
 * usable entry counts as 0.
 */
#include "features/progress/analytics_series.h"

#include <QJsonArray>

#include <algorithm>

namespace AnalyticsSeries {

namespace {

constexpr int kPositions = 5;

// A number, null or missing as 0.
double numberOf(const QJsonValue &value)
{
    return value.toDouble(0);
}

} // namespace

const QStringList &aspectKeys()
{
    static const QStringList keys{QStringLiteral("day"),    QStringLiteral("night"), QStringLiteral("bold_t"),
                                  QStringLiteral("bold_b"), QStringLiteral("img_t"), QStringLiteral("img_b")};
    return keys;
}

QList<double> averagePerThemePerformance(const Record &themes)
{
    QList<double> sums(aspectKeys().size(), 0.0);
    if (!themes)
        return sums;
    int count = 0;
    for (auto it = themes->begin(); it != themes->end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        for (qsizetype i = 0; i < aspectKeys().size(); ++i)
            sums[i] += numberOf(entry.value(aspectKeys().at(i)));
        // An aspect that a theme lacks still weighs in the divisor: {day: 80} and {night: 40} give
        // day 40 and night 20.
        ++count;
    }
    if (count == 0)
        return QList<double>(aspectKeys().size(), 0.0);
    for (double &s : sums)
        s /= count;
    return sums;
}

// Only the first entry is tried: if it is no list, the answer is zeros even when a later theme has
// one. An empty list gives an empty result, not zeros.
QList<double> firstThemePositions(const Record &allPositions)
{
    // Qt's JSON keeps keys in text order, so the first theme is the first by name.
    if (!allPositions || allPositions->isEmpty() || !allPositions->begin().value().isArray())
        return QList<double>(kPositions, 0.0);
    const QJsonArray list = allPositions->begin().value().toArray();
    QList<double> values;
    for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), kPositions); ++i)
        values.append(numberOf(list.at(i)));
    return values;
}

QList<double> averagePositions(const Record &averages)
{
    QList<double> sums(kPositions, 0.0);
    const QJsonObject positions = averages ? averages->value(QStringLiteral("positions")).toObject() : QJsonObject();
    int count = 0;
    for (auto it = positions.begin(); it != positions.end(); ++it) {
        if (!it.value().isArray())
            continue;
        const QJsonArray list = it.value().toArray();
        for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), kPositions); ++i)
            sums[i] += numberOf(list.at(i));
        // Lists [10, 20] and [30] sum to 40 and 20 and, divided by 2, give 20, 10, 0, 0, 0.
        ++count;
    }
    if (count == 0)
        return QList<double>(kPositions, 0.0);
    for (double &s : sums)
        s /= count;
    return sums;
}

QList<double> averagePerformance(const Record &averages)
{
    const QJsonValue performance = averages ? averages->value(QStringLiteral("performance")) : QJsonValue();
    return averagePerThemePerformance(performance.isObject() ? Record(performance.toObject()) : std::nullopt);
}

bool anyAbove0(const QList<double> &values)
{
    return std::any_of(values.begin(), values.end(), [](double v) { return v > 0; });
}

// Entries are what counts here, not values: a record full of zeros is not empty.
bool isEmpty(const Record &allThemes, const Record &allPositions)
{
    return (!allThemes || allThemes->isEmpty()) && (!allPositions || allPositions->isEmpty());
}

} // namespace AnalyticsSeries
