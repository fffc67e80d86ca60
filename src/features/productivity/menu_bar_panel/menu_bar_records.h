#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The rows and blocks the menu-bar panel is sent, each with the map the panel reads. Enums go
// over the wire by their member names.

enum class MenuBarTimerMode { countdown, stopwatch };
enum class MenuBarTimerKind { pomodoro, stopwatch, countdown };
enum class MenuBarTimerState { idle, running, paused };
// Received only.
enum class MenuBarTimerAction { pause, resume, stop, start, skip };
enum class MenuBarAudioAction { toggle, next, previous, close };

QString menuBarName(MenuBarTimerMode mode);
QString menuBarName(MenuBarTimerKind kind);
QString menuBarName(MenuBarTimerState state);

// One timer as the panel lists it; the focus state fills it.
struct MenuBarTimer {
    QString id;
    QString label;
    MenuBarTimerMode mode = MenuBarTimerMode::countdown;
    bool running = false;
    // Only while running: the phase's end (or a stopwatch's start) in epoch milliseconds.
    std::optional<qint64> anchorEpochMs;
    qint64 frozenMs = 0;
    QString name;
    QString emoji;
    std::optional<QString> color;
    MenuBarTimerKind kind = MenuBarTimerKind::countdown;
    MenuBarTimerState state = MenuBarTimerState::idle;
    qint64 totalMs = 0;
    QString phase;
    int round = 0;
    int rounds = 0;
    int focusMinutes = 0;
    QString phaseKey;
    QString tagId;
    QString tagName;
    QString tagColor;

    // The anchor's key stays with a null value when there is none; the tag's three keys go
    // only with a name.
    QVariantMap toMap() const;
};

struct MenuBarLabel {
    QString id;
    QString name;
    QString color;

    QVariantMap toMap() const;
};

struct MenuBarTask {
    QString id;
    QString title;
    int priority = 0;
    std::optional<QString> dueDate; // local "yyyy-MM-dd"
    std::optional<int> dueDays;     // from today; negative when overdue

    // Adds `overdue`: a due day before today.
    QVariantMap toMap() const;
};

struct MenuBarTaskList {
    QString id; // "" for the default list
    QString name;
    int count = 0;

    QVariantMap toMap() const;
};

struct MenuBarTasks {
    QList<MenuBarTask> items;
    int total = 0;
    int doneToday = 0;
    QString doneTodayLabel;
    QList<MenuBarTaskList> lists;
    QString listId;

    QVariantMap toMap() const;
};

struct MenuBarReminder {
    QString id;
    QString text;
    QString freq; // "daily", "weekly" or "monthly"
    int hour = 0;
    int minute = 0;
    std::optional<int> weekday; // Monday 1 … Sunday 7
    std::optional<int> day;     // 1 … 28
    bool enabled = true;

    QVariantMap toMap() const;
};

struct MenuBarReminders {
    static constexpr int kMaxReminders = 20;

    bool studyEnabled = false;
    int studyHour = 10;
    int studyMinute = 30;
    QList<MenuBarReminder> items;
    QString permission = QStringLiteral("notDetermined");
    int max = kMaxReminders;

    QVariantMap toMap() const;
};

// What the player holds while an item is loaded.
struct MenuBarAudio {
    QString title;
    bool playing = false;
    bool hasNext = false;
    bool hasPrevious = false;

    QVariantMap toMap() const;
    // {visible: false} without one.
    static QVariantMap toMap(const std::optional<MenuBarAudio> &audio);
};
