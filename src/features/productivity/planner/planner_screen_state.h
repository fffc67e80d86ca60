#pragma once

#include "features/productivity/focus/focus_stats.h"
#include "features/productivity/planner/planner_frame.h"
#include "features/productivity/planner/planner_model.h"
#include "features/productivity/planner/planner_settings.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class PlannerProvider;

// What the planner reaches of the todo lists. Each change answers the undo that puts the task
// back as it was, or none when nothing changed (unknown task, or already in that state).
struct PlannerTaskSide {
    using Undo = std::function<void()>;
    std::function<bool()> loaded;
    std::function<QList<PlannerTask>()> items;
    std::function<std::optional<PlannerTask>(const QString &todoUgid)> byId;
    std::function<std::optional<Undo>(const QString &todoUgid, bool completed)> setCompleted;
    std::function<std::optional<Undo>(const QString &todoUgid)> skip;
    std::function<std::optional<Undo>(const QString &todoUgid, const QString &day)> setDueDate;
    std::function<std::optional<Undo>(const QString &todoUgid)> remove;
    std::function<void(const QString &title, const QString &day, const std::optional<QString> &labelUgid)> add;
    // The side panel's lists (the default one first, with no id) and their undated open tasks.
    struct List {
        std::optional<QString> listUgid;
        QString name;
    };
    std::function<QList<List>()> lists;
    std::function<QList<PlannerTask>(const std::optional<QString> &listUgid)> undated;
};

// What the task editor closed with; none when it was dismissed.
enum class PlannerEditorResult { deleted, completed, skipped, focus };

// What the planner reaches of the focus timer; absent when the app offers none.
struct PlannerFocusSide {
    std::function<QList<PlannerLabel>()> labels;
    // Changes whenever the held figures go stale (history cleared, a session removed).
    std::function<QString()> revision;
    std::function<QCoro::Task<FocusStats>(QString from, QString to, bool refresh)> loadStats;
};

// The keys the planner answers, by their place on a US keyboard.
enum class PlannerKey { day, week, month, lists, today, add, left, right };

namespace PlannerKeys {
// USB HID usage of an XKB key code (evdev + 8); 0 when the planner does not use the key.
quint32 hidOfScanCode(quint32 scanCode);
// The key from its scan code, or from the Qt key when the platform gives no scan code
// (offscreen, some remote sessions).
std::optional<PlannerKey> keyOf(quint32 scanCode, int qtKey);
} // namespace PlannerKeys

namespace PlannerBreakpoints {
constexpr double kDesktopWidth = 1100;
constexpr double kPanelWidth = 900;
constexpr double kOneRowHeader = 1000;
constexpr double kBoardFourColumns = 900;
PlannerLayout layoutFor(QSizeF window, double availableWidth);
bool panelFits(PlannerLayout layout, double availableWidth);
bool compactHeader(PlannerLayout layout, double headerWidth);
int boardColumns(double boardWidth);
} // namespace PlannerBreakpoints

// The message of the one undo bar.
struct PlannerUndoMessage {
    enum Kind { markedDone, markedWontDo, movedTo, deleted };
    Kind kind = markedDone;
    QString dayLabel; // movedTo only
    int serial = 0;
};

// The planner screen without its window: which view, layout and day show, today kept current,
// the keyed loads of frames, events, focus figures and short labels, every change to tasks
// with its undo, and the steps. The screen reads it on each rebuild and rebuilds on `changed`.
class PlannerScreenState : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kUndoMs = 5000;
    static constexpr qint64 kTodayTickMs = 60'000;
    static constexpr int kPrefetchKeep = 200;

    PlannerScreenState(PlannerProvider &planner, PlannerTaskSide tasks, std::optional<PlannerFocusSide> focus,
                       QObject *parent = nullptr);
    ~PlannerScreenState() override;

    // Read at each build: the language (its settings follow) and the window.
    void setLanguage(const QString &languageCode, int localeFirstWeekday);
    void setLayout(PlannerLayout layout) { m_layout = layout; }
    // The tab came back on show (or left it).
    void setShown(bool shown);
    bool shown() const { return m_shown; }

    const QString &language() const { return m_lang; }
    PlannerLayout layout() const { return m_layout; }
    std::optional<PlannerSettings> settings() const { return m_settings; }
    PlannerView calendarView() const;
    PlannerView view() const;
    const QString &today() const { return m_today; }
    std::optional<QString> anchorDay() const { return m_anchorDay; }
    QString shownDay() const { return m_anchorDay.value_or(m_today); }
    bool showsToday() const { return shownDay() == m_today; }
    std::optional<QString> monthPick() const { return m_monthPick; }
    void setMonthPick(const QString &day);
    // The month view's selected day: the pick in the month, else today in it, else its first.
    QString monthSelected() const;

    // The build's loads: the frame on show (none while none of this view is held), with the
    // events, figures and short labels for it, each loaded only when its key changes.
    std::optional<PlannerFrame> refresh();
    const PlannerEvents &events() const { return m_events; }
    const std::optional<FocusStats> &stats() const { return m_stats; }
    const QHash<QString, QString> &shortDays() const { return m_shortDays; }
    QList<PlannerTask> items() const;
    std::optional<PlannerTask> taskById(const QString &todoUgid) const;
    const PlannerTaskSide &tasks() const { return m_tasks; }
    bool tasksLoaded() const;
    QList<PlannerLabel> labels() const;
    bool hasFocus() const { return m_focus.has_value(); }
    int frameRequests() const { return m_frameRequest; }
    int prefetchedKeys() const { return int(m_prefetched.size()); }
    QString keyOf(PlannerView view, const QString &day, const PlannerSettings &settings, const QString &language) const;

    // Views and days.
    void setView(PlannerView view, std::optional<QString> day = std::nullopt, bool haptic = true);
    // Each step starts from the target of the step before it, still running or not; a step
    // that would leave the planner's years is refused.
    QCoro::Task<> step(int delta, bool haptic = false);
    void toToday();
    // A fling's end on a phone; answers whether it stepped.
    bool swipe(double velocity, bool rtl);
    // Answers whether the key was the planner's; `addSheet` runs for N.
    bool key(PlannerKey key, const std::function<void(const QString &day)> &addSheet);
    // The day N adds to.
    QString addDay() const;

    // Task changes; the screen shows one undo bar for the last of them.
    void toggle(const PlannerTask &task);
    void skip(const PlannerTask &task);
    void move(const PlannerTask &task, const QString &day);
    void moveMany(const QList<PlannerTask> &tasks, const QString &day);
    void add(const QString &day, const QString &title, const std::optional<QString> &labelUgid);
    // After the editor closed on the task.
    void edited(const PlannerTask &task, std::optional<PlannerEditorResult> result);

    const std::optional<PlannerUndoMessage> &undoMessage() const { return m_undo; }
    void runUndo();
    void dismissUndo();

Q_SIGNALS:
    void changed();
    void undoChanged();

private:
    std::optional<PlannerFrame> frameFor(PlannerView view, const QString &day, const PlannerSettings &settings);
    void prefetch(PlannerView view, const QString &day, const PlannerSettings &settings);
    void ensureEvents(const PlannerFrame &frame);
    void ensureFocus(const PlannerFrame &frame);
    void ensureShortDays(const QList<PlannerTask> &leftovers, const PlannerSettings &settings);
    QCoro::Task<> buildFrame(QString key, int request, PlannerView view, QString day, PlannerSettings settings);
    QCoro::Task<> loadEventsFor(QString key, QString from, QString to);
    QCoro::Task<> loadStatsFor(QString key, QString from, QString to);
    QCoro::Task<> loadShortDays(QString key, CalendarRequest request);
    QCoro::Task<> moved(QList<PlannerTaskSide::Undo> undos, QString day);
    void showUndo(PlannerUndoMessage::Kind kind, QList<PlannerTaskSide::Undo> undos, QString dayLabel = {});
    void place(const QString &day);
    void tick();

    PlannerProvider &m_planner;
    PlannerTaskSide m_tasks;
    std::optional<PlannerFocusSide> m_focus;
    QString m_lang = QStringLiteral("en");
    std::optional<PlannerSettings> m_settings;
    PlannerLayout m_layout = PlannerLayout::desktop;
    QString m_today;
    std::optional<QString> m_anchorDay;
    std::optional<QString> m_monthPick;
    bool m_shown = true;
    ClockTimer *m_todayTimer = nullptr;

    // Steps run one after another; the next waits for the end of the last one.
    std::optional<Completer<bool>> m_stepDone;

    std::optional<PlannerFrame> m_shownFrame;
    std::optional<QString> m_shownFrameKey;
    std::optional<QString> m_pendingFrameKey;
    int m_frameRequest = 0;
    QSet<QString> m_prefetched;
    PlannerEvents m_events;
    std::optional<QString> m_eventsKey;
    int m_eventsSeen = 0;
    std::optional<FocusStats> m_stats;
    std::optional<QString> m_statsKey;
    QHash<QString, QDateTime> m_statsRefreshedAt;
    QHash<QString, QString> m_shortDays;
    std::optional<QString> m_shortDaysKey;

    std::optional<PlannerUndoMessage> m_undo;
    QList<PlannerTaskSide::Undo> m_undos;
    ClockTimer *m_undoTimer = nullptr;
    int m_undoSerial = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
