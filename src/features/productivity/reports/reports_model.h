#pragma once

#include "features/productivity/focus/focus_stats.h"
#include "utils/percent_change.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class PlannerCalendar;

enum class ReportsPeriod { week, month, year };

struct ReportsBucket {
    QString from;
    QString to;
    QString label;
};

struct ReportsRange {
    QString from;
    QString to;
    QString title;
    QList<ReportsBucket> buckets;
    QString prevFrom;
    QString prevTo; // already cut to the span of the range that has passed
};

// The learner's calendar as the reports read it.
struct ReportsCalendar {
    QString calendar = QStringLiteral("gregory");
    int shift = 0;
    int weekStart = 1;
    QString language = QStringLiteral("en");
};

namespace Reports {

// The range of `period` around `anchor` in the learner's main calendar, with its buckets, its
// title and the comparison range: the same span of the period before, up to `today`.
QCoro::Task<ReportsRange> rangeFor(PlannerCalendar &calendar, ReportsCalendar settings, ReportsPeriod period,
                                   QString anchor, QString today);
// The comparison's last day: as many days from its start as have passed in the range.
QString sameSpan(const QString &from, const QString &to, const QString &prevFrom, const QString &prevTo,
                 const QString &today);
// The anchor one step back (-1) or on (+1); a step on never passes today.
QCoro::Task<QString> stepAnchor(PlannerCalendar &calendar, ReportsCalendar settings, ReportsPeriod period,
                                ReportsRange range, int direction, QString today);
QList<qint64> bucketSeconds(const QList<FocusStatsDay> &days, const QList<ReportsBucket> &buckets);
// Against the period before.
using Numbers::percentChange;

// Tiles per row of the totals at `width`: four from 640 up, else two.
int tilesPerRow(int width);
// The growth chart's labels under the bars: with more than 8 buckets in a window under 600
// wide, every second one (from the first) is left blank.
QStringList axisLabels(const QStringList &labels, int windowWidth);
// The ring's legend lists the first 6 entries; the rest are summed up by "+N" (none when all fit).
inline constexpr int kLegendLines = 6;
std::optional<QString> legendOverflow(int entries, const QString &languageCode);
// A session's start as "MMMd · Hm" in local time and the language's digits; its local day
// when the locale data cannot write it.
QString sessionWhen(qint64 startedAtMs, const QString &localDate, const QString &languageCode);

} // namespace Reports
