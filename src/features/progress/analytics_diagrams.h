#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The three diagrams of the analytics sheet, one design that differs by a table: day against
// night, bold text at the top against the bottom, an image on the question side against the
// answer side. Each compares the share of correct answers under its two conditions.
namespace AnalyticsDiagrams {

enum class Kind { dayNight, bold, image };
enum class Verdict { needMoreData, firstBetter, secondBetter, equal };

struct Info {
    Kind kind;
    QString identifier; // "dayNight", "bold", "image"
    QString firstKey, secondKey;
    QColor accent;
    QString titleKey; // also the sidebar's label
    QString icon;
    QString firstPieKey, secondPieKey;
    int entranceDelayMs = 0;
    QString factsKind;
    // The verdict texts and the performance type whose facts each verdict shows.
    QString firstBetterKey, secondBetterKey, equalKey;
    QString firstType, secondType;
    // Only the day/night card gives a study tip with its verdict.
    bool givesTips = false;
};

// In the order the page shows them.
const QList<Info> &all();
const Info &of(Kind kind);

// The diagrams whose first or second key holds answers, in order.
QList<Kind> withData(const std::optional<QJsonObject> &record);

// The first condition's rate against the second's, compared in whole numbers: they differ when
// the rates are at least a tenth apart, 0.1 itself included, however the division would round.
Verdict verdictOf(int correctA, int incorrectA, int correctB, int incorrectB);

struct Analysis {
    Verdict verdict = Verdict::needMoreData;
    QString analysis;        // the verdict's text in the diagram's language
    QString performanceType; // whose facts are shown
    QString recommendation;  // the day/night tip; empty elsewhere and without answers
};
Analysis analyzePerformance(Kind kind, int correctA, int incorrectA, int correctB, int incorrectB,
                            const QString &languageCode);

// The correct answers' share in percent; 0 without answers.
double percentage(int correct, int incorrect);
// The share as a pie's centre shows it: rounded to the nearest whole number, "67%".
QString percentText(double percentage);

} // namespace AnalyticsDiagrams
