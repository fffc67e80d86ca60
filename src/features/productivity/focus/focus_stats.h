#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct FocusStatsDay {
    QString date;
    qint64 focusSeconds = 0;
    qint64 sessions = 0;
    qint64 completed = 0; // completed pomodoro focus sessions

    bool operator==(const FocusStatsDay &) const = default;
};

struct FocusStatsTimer {
    QString timerUgid;
    std::optional<QString> name;
    std::optional<QString> emoji;
    std::optional<QString> color;
    qint64 focusSeconds = 0;
    qint64 sessions = 0;
    bool isRemoved = false;

    bool operator==(const FocusStatsTimer &) const = default;
};

struct FocusStatsLabel {
    std::optional<QString> labelUgid; // none: the time without a label
    std::optional<QString> name;
    std::optional<QString> color;
    std::optional<QString> emoji;
    qint64 focusSeconds = 0;
    qint64 sessions = 0;

    bool operator==(const FocusStatsLabel &) const = default;
};

// The focus time of a range of local days, as the server sums it: totals, a row per day, per
// timer and per label.
struct FocusStats {
    QString from;
    QString to;
    qint64 focusSeconds = 0;
    qint64 focusSessions = 0;
    qint64 completedPomodoros = 0;
    QList<FocusStatsDay> days;
    QList<FocusStatsTimer> byTimer;
    QList<FocusStatsLabel> byLabel;

    QJsonObject toJson() const;
    static FocusStats fromJson(const QJsonObject &json);

    // These statistics with the device's unsent sessions of the range added; new timer and
    // label rows take their names from the local records.
    FocusStats withPending(const QList<FocusSession> &sessions, const QHash<QString, FocusLabel> &labels,
                           const QHash<QString, FocusTimer> &timers) const;

    bool operator==(const FocusStats &) const = default;
};

// Zero statistics with one zero row per calendar day of the range (at most 367); no rows when
// a day is unreadable or the end lies before the start.
FocusStats emptyFocusStats(const QString &from, const QString &to);
