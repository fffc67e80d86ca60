#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One medal as the showcase lists it: the server's `medalName` and `achieved`, with the
// category and its sort priority the app adds, and a star or streak medal's threshold.
struct Medal {
    QString medalName;
    bool achieved = false;
    QString category = QStringLiteral("achievement");
    int priority = 3;
    std::optional<int> requiredStars;
    std::optional<int> requiredStreak;

    bool operator==(const Medal &) const = default;
};

// One of the nine medals of the dashboard's hero row.
struct HeroMedal {
    QString key;
    bool earned = false;
};

// The rules of the medal showcase and the hero's medal row.
namespace MedalRules {

// The achievement list of the server's reply: `data` as a list of {medalName, achieved}; a
// reply without `data` has none. None (a failure) when `data` is no list or an entry's
// `achieved` is not true or false; an entry without a text name is left out.
std::optional<QList<Medal>> achievementsOf(const QJsonObject &reply);

// The showcase's list: the five star medals judged on `stars`, the four streak medals on
// `longestStreak`, then the server's achievements in its order, or while offline (none) the
// four unearned placeholders; sorted.
QList<Medal> build(int stars, int longestStreak, const std::optional<QList<Medal>> &achievements);
// Earned before unearned, then by priority; equal medals keep their order.
QList<Medal> sorted(QList<Medal> medals);
int earnedCount(const QList<Medal> &medals);
// Earned over total; 0 when there is none.
double progress(int earned, int total);

// The collapsed card's row: how many earned medals it shows and the number on the last
// circle ("+6"), 0 for none.
struct Preview {
    int shown = 0;
    int more = 0;
};
Preview previewOf(int earned, double width, bool tablet);
// Columns of the expanded grid: tiles at most 140 wide on a tablet, else 4 from a 360-wide
// screen and 3 below.
int gridColumns(double width, double screenWidth, bool tablet);

// The hero's row, in its order: three achievements from the records, five star medals on
// `stars` and the three-day streak on the current streak.
QList<HeroMedal> heroMedals(int stars, int currentStreak, const QList<QJsonObject> &records);

// 999, "1.0K", "1.5K", "2.0M".
QString formatNumber(qint64 number);

} // namespace MedalRules
