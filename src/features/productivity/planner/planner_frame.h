#pragma once

#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_settings.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Everything one planner view draws: its days, the month of the main calendar for the month
// view, the labels of the days and the title.
struct PlannerFrame {
    PlannerView view = PlannerView::week;
    QString anchor;
    QStringList week;
    std::optional<CalendarMonth> month;
    QList<QStringList> weeks; // the month view's rows of seven
    QString first;
    QString last;
    CalendarText text;
    QString title;

    bool inMonth(const QString &day) const { return !month || (month->first <= day && day <= month->last); }
};

QCoro::Task<PlannerFrame> buildPlannerFrame(QString anchor, QString languageCode, PlannerSettings settings, QString today,
                                            PlannerView view);
// From the caches alone; none when the month or the texts are not there yet.
std::optional<PlannerFrame> peekPlannerFrame(const QString &anchor, const QString &languageCode, const PlannerSettings &settings,
                                             const QString &today, PlannerView view);
// One day, one week, or one month of the main calendar on (only the step's sign counts then).
QCoro::Task<QString> plannerStep(QString anchor, int step, PlannerSettings settings, QString today, PlannerView view);
QCoro::Task<QString> plannerShortDay(QString day, PlannerSettings settings, QString languageCode);
std::optional<QString> peekPlannerShortDay(const QString &day, const PlannerSettings &settings, const QString &languageCode);
QCoro::Task<QString> plannerLongDay(QString day, QString today, PlannerSettings settings, QString languageCode);
std::optional<QString> peekPlannerLongDay(const QString &day, const QString &today, const PlannerSettings &settings,
                                          const QString &languageCode);
