#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The focus timer's records: timers, the recorded spans of their phases (sessions) and labels.
// They are plain values; readers of stored or received JSON never fail, unreadable values fall
// back to defaults and values out of range are clamped. Times are milliseconds since the
// epoch, durations whole seconds. The JSON forms are the same on disk and on the wire.

enum class FocusKind { pomodoro, stopwatch, countdown };
enum class FocusState { idle, running, paused };
enum class FocusPhase { focus, shortBreak, longBreak };
enum class FocusGoalPeriod { day, week, month };

QString focusWireName(FocusKind kind);
QString focusWireName(FocusState state);
QString focusWireName(FocusPhase phase);
QString focusWireName(FocusGoalPeriod period);
FocusKind focusKindOf(const QString &wire);   // pomodoro for anything unknown
FocusState focusStateOf(const QString &wire); // idle for anything unknown
FocusPhase focusPhaseOf(const QString &wire); // focus for anything unknown
std::optional<FocusGoalPeriod> focusGoalPeriodOf(const QString &wire);

namespace FocusLimits {

constexpr int kMaxTimers = 100;
constexpr int kMaxLabels = 60;
constexpr int kNameUnits = 120;
constexpr int kEmojiUnits = 16;
constexpr int kColorUnits = 20;
constexpr int kMaxPhaseSeconds = 86400;
constexpr int kMaxBreakSeconds = 7200;
constexpr int kMaxGoalSeconds = 2678400;
constexpr int kMaxRound = 999;
constexpr int kMaxSortOrder = 1000000;

// 8 to 50 ASCII letters, digits or hyphens: the shape of every focus record's identifier.
bool isId(const QString &text);
bool isId(const std::optional<QString> &text);

} // namespace FocusLimits

// A text cut to at most `units` UTF-16 units without splitting a surrogate pair.
QString truncateUnits(const QString &text, int units);
// Trimmed, cut to 120 units, trimmed again; the fallback when nothing is left.
QString sanitizeTimerName(const QString &raw, const QString &fallback = QStringLiteral("Focus"));
// The same cut; none when nothing is left.
std::optional<QString> sanitizeLabelName(const std::optional<QString> &raw);

struct FocusTimer {
    QString timerUgid;
    QString name = QStringLiteral("Focus");
    std::optional<QString> emoji;
    std::optional<QString> color; // "#RRGGBB"
    FocusKind kind = FocusKind::pomodoro;
    int focusSeconds = 1500;
    int shortBreakSeconds = 300;
    int longBreakSeconds = 900;
    int roundsBeforeLongBreak = 4;
    bool autoStartBreaks = true;
    bool autoStartFocus = false;
    int sortOrder = 0;
    FocusState state = FocusState::idle;
    FocusPhase phase = FocusPhase::focus;
    int round = 1;
    std::optional<qint64> phaseStartedAtMs;
    std::optional<qint64> phasePausedAtMs;
    qint64 phasePausedTotalMs = 0;
    int phasePlannedSeconds = 0;
    qint64 clientUpdatedAtMs = 0;
    std::optional<QString> runLabelUgid;
    int goalSeconds = 0;
    std::optional<FocusGoalPeriod> goalPeriod;

    // What a new timer takes where a setting is left out.
    struct Settings {
        QString timerUgid = {};
        QString name = {};
        std::optional<QString> emoji = std::nullopt;
        std::optional<QString> color = std::nullopt;
        FocusKind kind = FocusKind::pomodoro;
        std::optional<int> focusSeconds = std::nullopt; // 600 for a countdown, else 1500
        std::optional<int> shortBreakSeconds = std::nullopt;
        std::optional<int> longBreakSeconds = std::nullopt;
        std::optional<int> roundsBeforeLongBreak = std::nullopt;
        std::optional<bool> autoStartBreaks = std::nullopt;
        std::optional<bool> autoStartFocus = std::nullopt;
        int sortOrder = 0;
        int goalSeconds = 0;
        std::optional<FocusGoalPeriod> goalPeriod = std::nullopt;
        qint64 clientUpdatedAtMs = 0;
    };
    // A new idle timer in its first focus round, normalised.
    static FocusTimer create(const Settings &settings);

    // A copy with every rule of normalisation applied: a run state that cannot hold is reset,
    // a goal without both parts is none, everything is clamped to its range.
    FocusTimer normalized() const;
    bool hasGoal() const { return goalSeconds > 0 && goalPeriod.has_value(); }
    bool isRunning() const { return state == FocusState::running; }
    bool isIdle() const { return state == FocusState::idle; }

    QJsonObject toJson() const;
    static FocusTimer fromJson(const QJsonObject &json);

    bool operator==(const FocusTimer &) const = default;
};

struct FocusSession {
    QString sessionUgid;
    QString timerUgid;
    FocusKind kind = FocusKind::pomodoro;
    FocusPhase phase = FocusPhase::focus;
    qint64 startedAtMs = 0;
    qint64 endedAtMs = 0;
    qint64 elapsedSeconds = 0;
    qint64 plannedSeconds = 0;
    bool completed = false;
    QString localDate;
    std::optional<QString> labelUgid;

    QJsonObject toJson() const;
    static FocusSession fromJson(const QJsonObject &json);

    bool operator==(const FocusSession &) const = default;
};

struct FocusLabel {
    QString labelUgid;
    QString name = QStringLiteral("?");
    std::optional<QString> color;
    std::optional<QString> emoji;
    qint64 lastUsedAtMs = 0;
    qint64 clientUpdatedAtMs = 0;

    QJsonObject toJson() const;
    static FocusLabel fromJson(const QJsonObject &json);

    bool operator==(const FocusLabel &) const = default;
};

size_t qHash(const FocusTimer &timer, size_t seed = 0);
size_t qHash(const FocusSession &session, size_t seed = 0);
size_t qHash(const FocusLabel &label, size_t seed = 0);

// The namespace of the identifiers of sessions that ran to their end, the same on every device.
extern const QUuid kFocusSessionNamespace;
// The identifier of a phase run that ran to its end: a version 5 UUID of
// "timer|phase|round|start" in kFocusSessionNamespace, so every device names it alike and the
// server sees a repeated report as the same session.
QString stableSessionUgid(const QString &timerUgid, FocusPhase phase, int round, qint64 startedAtMs);

// Most recently used first, then by lower-cased name, then by identifier.
QList<FocusLabel> sortFocusLabels(QList<FocusLabel> labels);

// The sessions of a JSON list; items that are not objects are passed over.
QList<FocusSession> focusSessionsFromJson(const QJsonArray &items);
QJsonArray focusSessionsToJson(const QList<FocusSession> &sessions);
