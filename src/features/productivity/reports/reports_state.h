#pragma once

#include "features/productivity/focus/focus_records.h"
#include "features/productivity/reports/reports_model.h"
#include "features/productivity/review/review_api.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ClockTimer;
class FocusProvider;
struct FocusRangeSessions;

// What the focus reports show: a week, a month or twelve months of the learner's calendar
// around an anchor day, filtered by label and timer, with the same span of the period before.
// Only the latest load is applied; sessions recorded meanwhile reload it 2 seconds later, and
// a cleared history or removed sessions at once. The recent sessions are listed three at
// first, then ten more a page up to 500; a page overtaken by a full load is dropped.
class ReportsState : public QObject
{
    Q_OBJECT
public:
    using CalendarOf = std::function<QCoro::Task<ReportsCalendar>()>;
    static constexpr qint64 kReloadMs = 2000;
    static constexpr int kFirstSessions = 3;
    static constexpr int kSessionsStep = 10;
    static constexpr int kMaxSessions = 500;
    static constexpr int kHistoryWeeks = 12;

    ReportsState(FocusProvider &focus, CalendarOf calendarOf, ReviewApi reviewApi, QObject *parent = nullptr);
    // The calendar of the planner's settings for the app's language.
    static CalendarOf appCalendar();

    ReportsPeriod period() const { return m_period; }
    QString anchor() const { return m_anchor; }
    const std::optional<ReportsRange> &range() const { return m_range; }
    const std::optional<FocusStats> &stats() const { return m_stats; }
    qint64 prevSeconds() const { return m_prevSeconds; }
    std::optional<QString> labelFilter() const { return m_labelUgid; }
    bool unlabelled() const { return m_unlabelled; }
    std::optional<QString> timerFilter() const { return m_timerUgid; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString today() const;
    bool atToday() const;
    QList<qint64> bucketSeconds() const;
    ReportsCalendar calendar() const { return m_calendar; }

    // The recent sessions.
    const QList<FocusSession> &sessions() const { return m_sessions; }
    bool hasMore() const { return m_hasMore; }
    int shown() const { return m_shown; }
    bool sessionsOpen() const { return m_sessionsOpen; }
    bool loadingMore() const { return m_loadingMore; }
    bool clearing() const { return m_clearing; }
    // Focus sessions only, within the filters.
    bool matches(const FocusSession &session) const;
    QCoro::Task<> loadSessions();
    // One further page, unless one is on its way, none is left or 500 are listed.
    QCoro::Task<> loadMoreSessions();
    // "See all": the card stays open and fetches its first further page.
    QCoro::Task<> openSessions();
    // True once the server deleted it; it leaves the list at once.
    QCoro::Task<bool> deleteSession(QString sessionUgid);
    // None when a clear is already running.
    QCoro::Task<std::optional<bool>> clearHistory();

    // The review history of the last 12 weeks: none until the first load ends, empty after a
    // first failure, the earlier weeks after a later one.
    const std::optional<QList<ReviewHistoryWeek>> &history() const { return m_history; }
    QCoro::Task<> loadHistory();
    // The first day of the week that holds today.
    QCoro::Task<QString> currentWeekStart();
    const ReviewApi &reviewApi() const { return m_reviewApi; }

    QCoro::Task<> load(bool refresh);
    QCoro::Task<> step(int direction);
    void toToday();
    void setPeriod(ReportsPeriod period);
    // "" for all; "label:none" for sessions without a label.
    void setLabelFilter(const QString &value);
    void setTimerFilter(const QString &value);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> runLoad(QPointer<ReportsState> self, bool refresh);
    void scheduleReload();
    void closeSessions();
    void applySessions(const FocusRangeSessions &answer);
    void onFocusChanged();

    QPointer<FocusProvider> m_focus;
    CalendarOf m_calendarOf;
    ReviewApi m_reviewApi;
    ReportsCalendar m_calendar;
    ReportsPeriod m_period = ReportsPeriod::week;
    QString m_anchor;
    std::optional<QString> m_labelUgid;
    bool m_unlabelled = false;
    std::optional<QString> m_timerUgid;
    std::optional<ReportsRange> m_range;
    std::optional<FocusStats> m_stats;
    qint64 m_prevSeconds = 0;
    int m_loadSeq = 0;
    bool m_loading = false;
    bool m_failed = false;
    ClockTimer *m_reload = nullptr;
    QList<FocusSession> m_sessions;
    bool m_hasMore = false;
    int m_shown = kFirstSessions;
    bool m_sessionsOpen = false;
    bool m_loadingMore = false;
    bool m_clearing = false;
    std::optional<QList<ReviewHistoryWeek>> m_history;
    int m_seenHistoryClears = 0;
    int m_seenScopeClears = 0;
    int m_seenLabels = 0;
};
