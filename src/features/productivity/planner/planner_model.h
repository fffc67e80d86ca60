#pragma once

#include "features/productivity/planner/planner_events.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What the planner reads of a todo item. The todo lists hand their items over in this shape;
// the planner keeps none of its own.
struct PlannerTask {
    QString todoUgid;
    QString title;
    bool isCompleted = false;
    bool isSkipped = false; // on completed items: closed without being done
    std::optional<QString> dueDate;
    int priority = 0; // 0..3, higher is more urgent
    qint64 sortOrder = 0;
    std::optional<qint64> completedAtMs;
    std::optional<QString> labelUgid;
};

// What the planner reads of a focus label and of a label suggestion.
struct PlannerLabel {
    QString labelUgid;
    QString name;
    QString color;
};

struct PlannerDay {
    QList<PlannerTask> open;
    QList<PlannerTask> done;
    QList<PlannerTask> skipped;
    QList<PlannerTask> overdue; // today's entry only
    bool isEmpty() const { return open.isEmpty() && done.isEmpty() && skipped.isEmpty() && overdue.isEmpty(); }
};

struct PlannerRangeSummary {
    int done = 0;
    int overdue = 0;
    int total = 0;
    int skipped = 0;
};

// Exactly one of the two: a label that exists, or the name of a suggested one.
struct LabelGuess {
    std::optional<PlannerLabel> guessedLabel;
    std::optional<QString> guessedName;
};

namespace PlannerModel {

// Days holding open, done or skipped items; today also holds what is overdue, while today is
// in the range.
QHash<QString, PlannerDay> tasksByDay(const QList<PlannerTask> &items, const QString &from, const QString &to, const QString &today);
PlannerRangeSummary rangeSummary(const QList<PlannerTask> &items, const QString &from, const QString &to, const QString &today);
// Undone items due before `day`.
QList<PlannerTask> leftovers(const QList<PlannerTask> &items, const QString &day);
QHash<QString, QList<CalendarEvent>> eventsByDay(const QList<CalendarEvent> &events, const QString &from, const QString &to);
// "HH:mm" of a timed event in the language; empty for an all-day one.
QString eventTime(const CalendarEvent &event, const QString &languageCode);
std::optional<LabelGuess> guessLabel(const QString &text, const QList<PlannerLabel> &labels, const QStringList &suggestions);

bool byOpenOrder(const PlannerTask &a, const PlannerTask &b);
bool byDoneOrder(const PlannerTask &a, const PlannerTask &b);
bool byDueThenOrder(const PlannerTask &a, const PlannerTask &b);

} // namespace PlannerModel
