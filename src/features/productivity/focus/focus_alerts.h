#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

enum class FocusAlertKind { alarm, goal };
QString focusAlertKindName(FocusAlertKind kind);

// One planned local notification. Two specs are equal when their ids and their signatures
// (time, kind, title, body) are, so the planner reschedules only what changed.
struct FocusAlertSpec {
    QString id; // a timer's alarm: the timer's id, "_" and the time in ms
    qint64 fireAtMs = 0;
    QString title;
    QString body;
    FocusAlertKind kind = FocusAlertKind::alarm;

    QString signature() const;
    QVariantMap toMap() const;
    bool operator==(const FocusAlertSpec &other) const { return id == other.id && signature() == other.signature(); }
};
size_t qHash(const FocusAlertSpec &spec, size_t seed = 0);

// The alerts' texts in the current language; the phase names also label the panel's timers.
struct FocusAlertTexts {
    QString focusDone = QStringLiteral("Nice work! Time for a break.");
    QString breakDone = QStringLiteral("Break is over. Ready to focus?");
    QString timeUp = QStringLiteral("Time's up!");
    QString phaseFocus = QStringLiteral("Focus");
    QString phaseShortBreak = QStringLiteral("Short break");
    QString phaseLongBreak = QStringLiteral("Long break");

    QString phaseName(FocusPhase phase) const;
    bool operator==(const FocusAlertTexts &) const = default;
};

// Alarms at the coming phase ends of the running timers: up to `perTimer` (0..3) each, the 24
// earliest, earliest first.
QList<FocusAlertSpec> planFocusAlerts(qint64 nowMs, int perTimer, const FocusAlertTexts &texts,
                                      const QList<FocusTimer> &timers);
// The emoji (trimmed) and the name, or the name alone.
QString focusTimerTitle(const FocusTimer &timer);
// "mm:ss" below an hour, else "h:mm:ss"; rounding up counts a started second as whole.
QString formatFocusClock(qint64 ms, bool roundUp);

// The alert facility: each call is one message to the native side of "tavora/focus_alerts".
// Nothing here throws; a failure is logged and answers false, nothing or none.
class FocusAlerts
{
public:
    static inline const QString kChannel = QStringLiteral("tavora/focus_alerts");
    static constexpr qint64 kCancelGraceMs = 2000;
    static constexpr int kMaxPlanned = 24;

    QCoro::Task<bool> schedule(FocusAlertSpec spec);
    QCoro::Task<> cancel(QString id);
    QCoro::Task<> cancelAll();
    QCoro::Task<bool> requestPermission();
    // The id of a notification the user tapped and nobody took yet.
    QCoro::Task<std::optional<QString>> takeTap();
};
