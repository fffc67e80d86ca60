/*
 * Joins a fixed table of diagrams with the arithmetic that judges them. withData() picks the rows
 * worth showing from a record. analyzePerformance() takes four counts, lets verdictOf() compare
 * the two rates and turns the verdict into translated text, a facts type and, where the row allows
 * it, a tip. The percentage functions play no part in the verdict, which is reached without
 * division.
 */
#include "features/progress/analytics_diagrams.h"

#include "features/progress/analytics_service.h"
#include "features/progress/analytics_translations.h"

#include <cmath>
#include <cstdlib>

namespace AnalyticsDiagrams {

const QList<Info> &all()
{
    static const QList<Info> infos{
        {Kind::dayNight, QStringLiteral("dayNight"), QStringLiteral("is_day"), QStringLiteral("is_night"), QColor(0xFF9F7DFF),
         QStringLiteral("timeAnalysis"), QStringLiteral("round/access_time"), QStringLiteral("dayPerformance"),
         QStringLiteral("nightPerformance"), 0, QStringLiteral("dayNight"), QStringLiteral("betterDay"),
         QStringLiteral("betterNight"), QStringLiteral("equalPerformance"), QStringLiteral("day"), QStringLiteral("night"),
         true},
        {Kind::bold, QStringLiteral("bold"), QStringLiteral("text_t_bold_gr"), QStringLiteral("text_b_bold_gr"),
         QColor(0xFFFF9800), QStringLiteral("boldAnalysis"), QStringLiteral("round/format_bold"),
         QStringLiteral("topBoldPerformance"), QStringLiteral("bottomBoldPerformance"), 200, QStringLiteral("bold"),
         QStringLiteral("betterTopBold"), QStringLiteral("betterBottomBold"), QStringLiteral("equalBold"),
         QStringLiteral("topBold"), QStringLiteral("bottomBold"), false},
        {Kind::image, QStringLiteral("image"), QStringLiteral("img_t_gr"), QStringLiteral("img_b_gr"), QColor(0xFF00BCD4),
         QStringLiteral("imageAnalysis"), QStringLiteral("round/image"), QStringLiteral("frontImagePerformance"),
         QStringLiteral("backImagePerformance"), 400, QStringLiteral("image"), QStringLiteral("betterFrontImage"),
         QStringLiteral("betterBackImage"), QStringLiteral("equalImage"), QStringLiteral("frontImage"),
         QStringLiteral("backImage"), false},
    };
    return infos;
}

const Info &of(Kind kind)
{
    // The enumerator is the row number, so the table must keep the enum's order: Kind::image is 2
    // and reads the third row.
    return all().at(int(kind));
}

QList<Kind> withData(const std::optional<QJsonObject> &record)
{
    QList<Kind> kinds;
    for (const Info &info : all()) {
        // One answered side is enough to list a diagram; with "[5, 0]" against "[0, 0]" its
        // verdict is then needMoreData.
        if (AnalyticsService::hasData(record, info.firstKey) || AnalyticsService::hasData(record, info.secondKey))
            kinds.append(info.kind);
    }
    return kinds;
}

Verdict verdictOf(int correctA, int incorrectA, int correctB, int incorrectB)
{
    // Widening before the addition keeps two large ints from overflowing, and the products below,
    // taken ten times, can outgrow 64 bits as well.
    const __int128 totalA = __int128(correctA) + incorrectA;
    const __int128 totalB = __int128(correctB) + incorrectB;
    if (totalA == 0 || totalB == 0)
        return Verdict::needMoreData;
    // rateA − rateB = (cA·nB − cB·nA) / (nA·nB); a tenth apart when 10·|cA·nB − cB·nA| ≥ nA·nB.
    __int128 cross = __int128(correctA) * totalB - __int128(correctB) * totalA;
    __int128 scale = totalA * totalB;
    // A negative total, which the parser lets through, would turn the inequality round; changing
    // both signs restores it.
    if (scale < 0) {
        scale = -scale;
        cross = -cross;
    }
    const __int128 apart = cross < 0 ? -cross : cross;
    // For 7 of 10 against 6 of 10, cross is 10 and scale 100: 10 · 10 is not below 100, so the
    // first wins, where 0.7 − 0.6 in doubles falls just short of 0.1.
    if (10 * apart < scale)
        return Verdict::equal;
    return cross > 0 ? Verdict::firstBetter : Verdict::secondBetter;
}

Analysis analyzePerformance(Kind kind, int correctA, int incorrectA, int correctB, int incorrectB, const QString &languageCode)
{
    const Info &info = of(kind);
    const auto tr = [&](const QString &key) { return AnalyticsTranslations::get(languageCode, key); };
    Analysis out;
    out.verdict = verdictOf(correctA, incorrectA, correctB, incorrectB);
    switch (out.verdict) {
    case Verdict::needMoreData:
        out.analysis = tr(QStringLiteral("needMoreData"));
        // Without a winner the first type is used, here and for equal, so performanceType is set
        // for each verdict.
        out.performanceType = info.firstType;
        break;
    case Verdict::firstBetter:
        out.analysis = tr(info.firstBetterKey);
        out.performanceType = info.firstType;
        if (info.givesTips)
            out.recommendation = tr(QStringLiteral("recommendationDay"));
        break;
    case Verdict::secondBetter:
        out.analysis = tr(info.secondBetterKey);
        out.performanceType = info.secondType;
        if (info.givesTips)
            out.recommendation = tr(QStringLiteral("recommendationNight"));
        break;
    case Verdict::equal:
        out.analysis = tr(info.equalKey);
        out.performanceType = info.firstType;
        if (info.givesTips)
            out.recommendation = tr(QStringLiteral("recommendationEqual"));
        break;
    }
    return out;
}

double percentage(int correct, int incorrect)
{
    const double total = double(correct) + double(incorrect);
    return total > 0 ? 100.0 * correct / total : 0.0;
}

QString percentText(double percentage)
{
    // llround takes halves away from zero, so 1 correct and 7 incorrect, 12.5 percent, read "13%".
    return QString::number(std::llround(percentage)) + QLatin1Char('%');
}

} // namespace AnalyticsDiagrams
