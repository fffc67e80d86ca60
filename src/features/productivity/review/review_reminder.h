#pragma once

#include "features/productivity/focus/focus_alerts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class ClockTimer;
class FocusProvider;

// The title of the weekly-review alert and a body for a week's focus time in seconds.
struct ReviewNotificationTexts {
    QString title;
    std::function<QString(int focusSeconds)> body;
};

// The reviewed weeks' first days, in the account's preference "weekly_review_state": the 12
// latest, ascending.
class ReviewStateStore
{
public:
    static constexpr int kKept = 12;
    // Unreadable or undecodable counts as none.
    QSet<QString> reviewedWeeks() const;
    // A failed write is logged and otherwise ignored.
    void markReviewed(const QString &weekStart) const;
};

// What of the focus state tells that sessions came, went or were synced: the reminder
// re-plans only when one of these moves, not on every change notice.
struct ReviewFocusMarks {
    qint64 removals = 0;
    qint64 clears = 0;
    qint64 pending = 0;
    bool operator==(const ReviewFocusMarks &) const = default;
};

// Keeps one planned notification for the current week, handed to the focus alerts: at 18:00 on
// the week's last day when it has more than five hours of focus and is not reviewed yet; none
// once it is reviewed or that time has passed. Checks run one at a time; bursts of changes are
// folded by a 3-second debounce.
class ReviewReminder : public QObject
{
    Q_OBJECT
public:
    using Texts = std::function<std::optional<ReviewNotificationTexts>()>;
    using WeekStart = std::function<QCoro::Task<int>()>;
    using MarksOf = std::function<ReviewFocusMarks(const FocusProvider &)>;

    static constexpr qint64 kDebounceMs = 3000;
    static constexpr qint64 kRefreshMs = 600000;

    ReviewReminder(FocusProvider &focus, Texts texts, WeekStart weekStart, QObject *parent = nullptr);

    // Follows the focus state and runs a first check.
    void start();
    // Checks again 3 seconds after the last poke; ignored once disposed.
    void poke();
    QCoro::Task<> check(bool fromServer = false);
    // Records the week and checks again.
    QCoro::Task<> markReviewed(QString weekStart);
    void dispose();
    bool isDisposed() const { return m_disposed; }
    // The notification texts as the alert would build them now.
    std::optional<ReviewNotificationTexts> texts() const { return m_texts ? m_texts() : std::nullopt; }
    // How many checks got as far as planning; for tests.
    int checksPlanned() const { return m_planned; }
    // The focus state's session marks; the state's public counts by default.
    void setMarksOf(MarksOf marksOf) { m_marksOf = std::move(marksOf); }

    // The reminder of the home screen on show, if any.
    static ReviewReminder *current();
    static void setCurrent(ReviewReminder *reminder);

private:
    static QCoro::Task<> run(QPointer<ReviewReminder> self, bool fromServer);
    void onFocus();

    QPointer<FocusProvider> m_focus;
    Texts m_texts;
    WeekStart m_weekStart;
    MarksOf m_marksOf;
    ReviewStateStore m_store;
    ClockTimer *m_debounce = nullptr;
    bool m_running = false;
    bool m_again = false;
    bool m_disposed = false;
    qint64 m_lastRefreshMs = 0;
    std::optional<ReviewFocusMarks> m_lastMarks;
    int m_planned = 0;
};

// The notification for week `weekStart` with `focusSeconds`, at `nowMs`; none when reviewed,
// at five hours or less, or once its time has passed.
std::optional<FocusAlertSpec> planReviewReminder(const QString &weekStart, qint64 focusSeconds, qint64 nowMs,
                                                 bool reviewed, const QString &title, const QString &body);
// 18:00 local time on the week's seventh day.
QDateTime reviewReminderTime(const QString &weekStart);
// The week start of a review alert's identifier ("review-" + week start + "_" + time), when it
// is a valid planner day.
std::optional<QString> reviewWeekOfAlert(const std::optional<QString> &identifier);
