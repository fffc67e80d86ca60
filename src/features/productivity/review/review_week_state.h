#pragma once

#include "features/productivity/review/review_api.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the review of a week reaches outside itself: the planner's week start, the todo list,
// the running reminder and the app's language. app() wires them to the app's state objects.
struct ReviewSides {
    std::function<QCoro::Task<int>()> weekStartDay;
    // Adds a task due on that day; false when no task was made (an empty title).
    std::function<bool(const QString &title, const QString &due)> addTask;
    std::function<void(const QString &weekStart)> markReviewed;
    std::function<QString()> languageCode;

    static ReviewSides app();
};

// The state of the weekly review screen, without a window: the loaded week, the two blocks of
// note lines, saving, the coach, stepping between weeks and leaving. It says what happened
// through notices, which the screen turns into toasts.
class ReviewWeekState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxPositives = 5;
    static constexpr int kMaxNegatives = 3;
    static constexpr int kMaxLineLength = 300;
    static constexpr int kBackDays = 182;

    enum class Block { wentWell, toImprove };
    enum class Notice {
        saved,
        locked,        // the coach answered the week: its notes stay as stored
        connectionFailed,
        coachLimit,     // with resetsAt
        coachLimitSoon, // no renewal time known
        coachBusy,
        coachUnusable,
        coachFailed,
        addedToNextWeek,
    };

    ReviewWeekState(ReviewApi api, QString week, ReviewSides sides, QObject *parent = nullptr);

    QString week() const { return m_week; }
    const std::optional<WeekBundle> &bundle() const { return m_bundle; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool saving() const { return m_saving; }
    bool asking() const { return m_asking; }
    bool dirty() const { return m_dirty; }
    bool leaveAnyway() const { return m_leaveAnyway; }
    const QSet<QString> &addedSuggestions() const { return m_added; }
    QStringList lines(Block block) const { return block == Block::wentWell ? m_positives : m_negatives; }
    int maxLines(Block block) const { return block == Block::wentWell ? kMaxPositives : kMaxNegatives; }
    // The lines as they are sent: trimmed, empty ones left out.
    QStringList sentLines(Block block) const;
    // The coach has answered the week: its notes are read-only.
    bool locked() const { return m_bundle && m_bundle->week.feedback.has_value(); }
    bool canAskCoach() const;
    QString thisWeek() const;
    int weekStartDay() const { return m_weekStartDay; }
    bool canGoBack() const;
    bool canGoForward() const;

    // Loads the shown week; answers of older loads are dropped. `keepNotes` keeps the lines
    // typed and dirty (a reload after a failed save).
    QCoro::Task<> load(bool keepNotes = false);
    // Saves first when dirty; stays when that fails. Answers whether the week changed.
    QCoro::Task<bool> goWeek(QString week);
    void setLine(Block block, int index, const QString &text);
    void addLine(Block block);
    void removeLine(Block block, int index);
    QCoro::Task<> save(bool silent = false);
    QCoro::Task<> ask();
    // After the timers' goals were edited: saves typed notes first, then reloads.
    QCoro::Task<> reloadAfterGoals();
    // Adds a coach suggestion to the first day of the week after the current one (or 7 days
    // after the shown week, when later).
    void addToNextWeek(const QString &text);
    // A back navigation: answers whether the screen may close now.
    bool mayClose() const { return !m_dirty || m_leaveAnyway; }
    // The held back navigation: saves; answers whether to close.
    QCoro::Task<bool> leave();

Q_SIGNALS:
    void changed();
    void noticed(ReviewWeekState::Notice notice, QDateTime resetsAt);
    // The lines were replaced (loaded, or the stored week shown).
    void linesReplaced();

private:
    static QCoro::Task<> runLoad(QPointer<ReviewWeekState> self, bool keepNotes);
    static QCoro::Task<> runSave(QPointer<ReviewWeekState> self, bool silent);
    static QCoro::Task<> runAsk(QPointer<ReviewWeekState> self);
    void fill(const WeekReview &week);
    void showReview(const WeekReview &week, std::optional<CoachUsage> usage = std::nullopt);
    void touched();
    QString today() const;

    ReviewApi m_api;
    QString m_week;
    ReviewSides m_sides;
    std::optional<WeekBundle> m_bundle;
    QStringList m_positives{QString()};
    QStringList m_negatives{QString()};
    int m_weekStartDay = 1;
    bool m_weekStartKnown = false;
    bool m_loading = true;
    bool m_failed = false;
    bool m_saving = false;
    bool m_asking = false;
    bool m_dirty = false;
    bool m_leaveAnyway = false;
    int m_generation = 0;
    // Counts every edit, so that a save clears dirty only when nothing was typed meanwhile.
    qint64 m_edits = 0;
    QSet<QString> m_added;
};
