/*
 * Turns star counts, streak lengths and server JSON into the medal lists and layout numbers of the
 * showcase and the hero row. The result of achievementsOf, or nullopt when there is none to use,
 * goes into build, which judges catalogue entries against their thresholds and passes the joined
 * list through sorted. The functions keep no state between calls, so they can be called in any
 * order.
 */
#include "features/progress/medal_rules.h"

#include "features/progress/medal_catalogue.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace MedalRules {

std::optional<QList<Medal>> achievementsOf(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    // Absent or null data gives an empty list, not nullopt, so build then adds no achievements at
    // all instead of the placeholders.
    if (data.isUndefined() || data.isNull())
        return QList<Medal>{};
    if (!data.isArray())
        return std::nullopt;
    QList<Medal> list;
    for (const QJsonValue &item : data.toArray()) {
        const QJsonObject entry = item.toObject();
        const QJsonValue name = entry.value(QStringLiteral("medalName"));
        const QJsonValue achieved = entry.value(QStringLiteral("achieved"));
        // Checked before the name, so an entry without a true or false fails the whole reply even
        // when its name is missing too. An item that is no object reads as an empty one and fails
        // here as well.
        if (!achieved.isBool())
            return std::nullopt;
        if (!name.isString())
            continue;
        Medal medal;
        medal.medalName = name.toString();
        medal.achieved = achieved.toBool();
        list.append(medal);
    }
    return list;
}

QList<Medal> build(int stars, int longestStreak, const std::optional<QList<Medal>> &achievements)
{
    QList<Medal> list;
    for (const MedalCatalogue::Entry &e : MedalCatalogue::starMedals()) {
        Medal m;
        m.medalName = e.key;
        m.achieved = stars >= e.threshold;
        m.category = QStringLiteral("stars");
        m.priority = 1;
        m.requiredStars = e.threshold;
        list.append(m);
    }
    for (const MedalCatalogue::Entry &e : MedalCatalogue::streakMedals()) {
        Medal m;
        m.medalName = e.key;
        m.achieved = longestStreak >= e.threshold;
        m.category = QStringLiteral("streak");
        m.priority = 2;
        m.requiredStreak = e.threshold;
        list.append(m);
    }
    if (achievements) {
        for (Medal m : *achievements) {
            m.category = QStringLiteral("achievement");
            m.priority = 3;
            list.append(m);
        }
    } else {
        // The placeholders rely on Medal's defaults: not achieved, category "achievement",
        // priority 3.
        for (const MedalCatalogue::Entry &e : MedalCatalogue::achievementPlaceholders()) {
            Medal m;
            m.medalName = e.key;
            list.append(m);
        }
    }
    return sorted(list);
}

QList<Medal> sorted(QList<Medal> medals)
{
    // The comparison ignores names and thresholds, so the sort must be stable to keep catalogue
    // and server order among equals.
    std::stable_sort(medals.begin(), medals.end(), [](const Medal &a, const Medal &b) {
        if (a.achieved != b.achieved)
            return a.achieved;
        return a.priority < b.priority;
    });
    return medals;
}

int earnedCount(const QList<Medal> &medals)
{
    return int(std::count_if(medals.begin(), medals.end(), [](const Medal &m) { return m.achieved; }));
}

double progress(int earned, int total)
{
    return total < 1 ? 0.0 : double(earned) / double(total);
}

Preview previewOf(int earned, double width, bool tablet)
{
    const double size = tablet ? 70 : 50;
    const double gap = tablet ? 12 : 8;
    // n circles need n sizes but only n − 1 gaps, so one gap is added to the width before
    // dividing. A phone width of 300 gives 308 / 58, so 5 fit.
    const int fits = int(std::floor((width + gap) / (size + gap)));
    if (fits < 1 || earned < 1)
        return {};
    // The last slot is kept for the circle that counts the rest.
    const int shown = std::min(earned, fits - 1);
    // With 5 slots, 10 earned give 4 shown and 6 more; 5 earned still give 4 and 1, and 4 earned
    // give 4 and 0.
    return {shown, earned - shown};
}

int gridColumns(double width, double screenWidth, bool tablet)
{
    if (!tablet)
        return screenWidth >= 360 ? 4 : 3;
    constexpr double kMaxTile = 140;
    constexpr double kGap = 16;
    // Rounding up keeps tiles within the maximum: a width of 600 gives 600 / 156, so 4 columns of
    // 138 each. The lower bound keeps one column at width 0.
    return std::max(1, int(std::ceil(width / (kMaxTile + kGap))));
}

QList<HeroMedal> heroMedals(int stars, int currentStreak, const QList<QJsonObject> &records)
{
    // Only the record's name is lowered, so the key passed in must be lower case. The first record
    // with that name decides, even if a later one differs.
    const auto earnedByRecord = [&records](const QString &key) {
        for (const QJsonObject &r : records) {
            if (r.value(QStringLiteral("medalName")).toString().toLower() == key)
                return r.value(QStringLiteral("achieved")).toBool(false);
        }
        return false;
    };
    QList<HeroMedal> row;
    for (const char *key : {"firstboxadded", "firsttestdone", "firstfinishedcard"})
        row.append({QString::fromLatin1(key), earnedByRecord(QString::fromLatin1(key))});
    for (const MedalCatalogue::Entry &e : MedalCatalogue::starMedals())
        row.append({e.key, stars >= e.threshold});
    // Needs a non-empty streak list whose first entry is the three-day medal.
    const MedalCatalogue::Entry &threeDays = MedalCatalogue::streakMedals().first();
    row.append({threeDays.key, currentStreak >= threeDays.threshold});
    return row;
}

QString formatNumber(qint64 number)
{
    if (number >= 1'000'000)
        return QString::number(double(number) / 1e6, 'f', 1) + QLatin1Char('M');
    if (number < 1000)
        return QString::number(number);
    return QString::number(double(number) / 1e3, 'f', 1) + QLatin1Char('K');
}

} // namespace MedalRules
