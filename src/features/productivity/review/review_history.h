#pragma once

#include "features/productivity/review/review_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class FocusProvider;
class PlannerCalendar;
class PlannerProvider;

// One calendar month of the learner's main planner calendar and its focus time.
struct ReviewMonth {
    QString first;
    QString last;
    qint64 seconds = 0;
    QString shortName;
    QString title;
};

namespace ReviewHistory {

// The weeks with a row: focus, notes, a coach answer or planned tasks.
QList<ReviewHistoryWeek> listedWeeks(const QList<ReviewHistoryWeek> &weeks);
// Nothing to show at all: no focus and no notes in any week.
bool weeksEmpty(const QList<ReviewHistoryWeek> &weeks);
// The indexes of the months with a row, newest first: a month without focus only right after
// one with focus.
QList<int> listedMonths(const QList<ReviewMonth> &months);
// A change in percent, "+12%" or "−8%", in the language's digits.
QString signedPercent(qint64 percent, const QString &languageCode);
// The month's change in percent as signedPercent writes it; none without a month before or at 0 %.
std::optional<QString> monthChange(qint64 seconds, qint64 before, const QString &languageCode);
// The months' short names under the chart (oldest first): in a window under 600 wide, every
// second one counted back from the newest, which always shows; the others blank.
QStringList monthNames(const QList<ReviewMonth> &months, int windowWidth);
// The 12 months up to today's, oldest first, with their names and focus.
QCoro::Task<QList<ReviewMonth>> loadMonths(QPointer<PlannerProvider> planner, QPointer<FocusProvider> focus,
                                           QString languageCode, int localeFirstWeekday);

} // namespace ReviewHistory
