/*
 * Keeps the state behind the focus reports and reloads it whenever the period, the anchor, a
 * filter or the recorded history changes. Each change sets its members first and then starts
 * `runLoad`, which gets the calendar, works out the range, asks for both spans and the session
 * list, and stores the results together. `m_loadSeq` numbers the loads, so a slow answer can tell
 * that a newer load has begun. Coroutines hold a QPointer to the object and check it after
 * awaiting, because the object may be gone by then. `changed` tells the views to read again.
 */
#include "features/productivity/reports/reports_state.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "providers/locale.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QDateTime>
#include <QLocale>

namespace {
const QString kTag = QStringLiteral("[Review] ");
}

// The provider's counters are copied at the start, so clears made before this object existed do
// not trigger a reload. Nothing is loaded here; the first `load` is up to the caller.
ReportsState::ReportsState(FocusProvider &focus, CalendarOf calendarOf, ReviewApi reviewApi, QObject *parent)
    : QObject(parent)
    , m_focus(&focus)
    , m_calendarOf(std::move(calendarOf))
    , m_reviewApi(std::move(reviewApi))
    , m_seenHistoryClears(focus.historyClears())
    , m_seenScopeClears(focus.scopeClears())
    , m_seenLabels(focus.labelRevision())
{
    m_anchor = today();
    connect(&focus, &FocusProvider::sessionRecorded, this, &ReportsState::scheduleReload);
    connect(&focus, &FocusProvider::changed, this, &ReportsState::onFocusChanged);
}

// The provider's `changed` does not say what changed, so the counters are compared with the last
// ones seen. A new label revision only needs a redraw; a cleared history or scope makes the loaded
// figures stale and reloads both the report and the review history.
void ReportsState::onFocusChanged()
{
    if (!m_focus)
        return;
    if (m_focus->historyClears() == m_seenHistoryClears && m_focus->scopeClears() == m_seenScopeClears) {
        if (m_focus->labelRevision() != m_seenLabels) {
            m_seenLabels = m_focus->labelRevision();
            Q_EMIT changed();
        }
        return;
    }
    // Stored before the loads start, so another `changed` during them with the same counts does
    // not start them again.
    m_seenHistoryClears = m_focus->historyClears();
    m_seenScopeClears = m_focus->scopeClears();
    Detached::start(load(true), kTag);
    Detached::start(loadHistory(), kTag);
}

ReportsState::CalendarOf ReportsState::appCalendar()
{
    return []() -> QCoro::Task<ReportsCalendar> {
        PlannerProvider &planner = AppState::get<PlannerProvider>();
        const QString code = LocaleProvider::currentLanguageCode();
        co_await planner.ensureLoaded();
        // Qt counts Monday as 1 to Sunday as 7; the remainder keeps 1 to 6 and turns Sunday into
        // 0. It is passed along with the language when the settings are read, after the planner
        // has loaded.
        const PlannerSettings s = planner.settingsFor(code, int(QLocale(code).firstDayOfWeek()) % 7);
        co_return ReportsCalendar{s.calendar, s.islamicShift, s.weekStart, code};
    };
}

QString ReportsState::today() const
{
    return ClockUtil::localDate(Clock::instance().now());
}

// True as well while no range is loaded, so there is nothing to step on to yet.
bool ReportsState::atToday() const
{
    const QString t = today();
    return !m_range || (m_range->from <= t && t <= m_range->to);
}

QList<qint64> ReportsState::bucketSeconds() const
{
    if (!m_range || !m_stats)
        return {};
    return Reports::bucketSeconds(m_stats->days, m_range->buckets);
}

// Each recorded session restarts the one timer, so several in quick succession cause a single
// reload, two seconds after the last. The timer is made on first use with this object as its
// parent.
void ReportsState::scheduleReload()
{
    if (!m_reload) {
        m_reload = Clock::instance().createTimer(this);
        m_reload->setSingleShot(true);
        connect(m_reload, &ClockTimer::timeout, this, [this] { Detached::start(load(true), kTag); });
    }
    m_reload->stop();
    m_reload->start(kReloadMs);
}

// Hands over a guarded pointer to a static coroutine, so the body has no `this` to use by accident
// after an await.
QCoro::Task<> ReportsState::load(bool refresh)
{
    return runLoad(QPointer<ReportsState>(this), refresh);
}

QCoro::Task<> ReportsState::runLoad(QPointer<ReportsState> self, bool refresh)
{
    if (!self)
        co_return;
    // If load 4 is waiting when a filter change starts load 5, load 4 wakes, finds 5 in
    // `m_loadSeq` and leaves without touching anything. `m_loading` then stays true until load 5
    // ends.
    const int n = ++self->m_loadSeq;
    self->m_loading = true;
    Q_EMIT self->changed();
    try {
        // A local copy keeps the function alive while its task runs, even if this object is
        // destroyed.
        const CalendarOf calendarOf = self->m_calendarOf;
        const ReportsCalendar calendar = co_await calendarOf();
        if (!self || self->m_loadSeq != n)
            co_return;
        const ReportsRange range = co_await Reports::rangeFor(PlannerCalendar::instance(), calendar, self->m_period,
                                                              self->m_anchor, self->today());
        if (!self || self->m_loadSeq != n || !self->m_focus)
            co_return;
        // "No label" and "this label" exclude each other, so the label id is dropped when only
        // unlabelled sessions are wanted.
        const std::optional<QString> label = self->m_unlabelled ? std::nullopt : self->m_labelUgid;
        const bool unlabelled = self->m_unlabelled;
        const std::optional<QString> timer = self->m_timerUgid;
        QPointer<FocusProvider> focus = self->m_focus;
        // One session more than is shown is asked for, 4 for a list of 3, so that `applySessions`
        // can see whether more exist.
        const int limit = std::min(self->m_shown + 1, kMaxSessions);
        // All three calls are made before the first is awaited, so the requests can overlap. They
        // also use the same range and filters, whatever changes in the meantime.
        auto current = focus->loadStats(range.from, range.to, label, refresh, timer, unlabelled);
        auto before = focus->loadStats(range.prevFrom, range.prevTo, label, refresh, timer, unlabelled);
        auto listed = focus->loadRangeSessions(range.from, range.to, limit, timer, label, unlabelled);
        const FocusStats stats = co_await std::move(current);
        const FocusStats prev = co_await std::move(before);
        const FocusRangeSessions sessions = co_await std::move(listed);
        if (!self || self->m_loadSeq != n)
            co_return;
        // Stored without an await in between, so the range, both totals and the list belong to the
        // same load.
        self->m_calendar = calendar;
        self->m_range = range;
        self->m_stats = stats;
        self->m_prevSeconds = prev.focusSeconds;
        self->applySessions(sessions);
        self->m_failed = false;
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("reports not loaded: ") + QString::fromUtf8(e.what()));
        if (!self || self->m_loadSeq != n)
            co_return;
        // The range, figures and sessions of the last good load stay in place beside the failure
        // flag.
        self->m_failed = true;
    }
    self->m_loading = false;
    Q_EMIT self->changed();
}

// Does nothing before the first range is there, or for a step on while today is in view. The
// calendar is fetched again rather than taken from the last load, and the new anchor is set before
// `runLoad` reads it.
QCoro::Task<> ReportsState::step(int direction)
{
    QPointer<ReportsState> self(this);
    if (!m_range || (direction > 0 && atToday()))
        co_return;
    const CalendarOf calendarOf = m_calendarOf;
    const ReportsCalendar calendar = co_await calendarOf();
    if (!self || !self->m_range)
        co_return;
    const QString anchor = co_await Reports::stepAnchor(PlannerCalendar::instance(), calendar, self->m_period,
                                                        *self->m_range, direction, self->today());
    if (!self)
        co_return;
    self->m_anchor = anchor;
    self->closeSessions();
    co_await runLoad(self, true);
}

void ReportsState::toToday()
{
    m_anchor = today();
    closeSessions();
    Detached::start(load(true), kTag);
}

// Choosing the current period again does nothing, not even a reload. Another one starts from
// today, so earlier steps back are forgotten.
void ReportsState::setPeriod(ReportsPeriod period)
{
    if (period == m_period)
        return;
    m_period = period;
    m_anchor = today();
    closeSessions();
    Detached::start(load(true), kTag);
}

// An empty value clears both members, "label:none" sets only `m_unlabelled`, and anything else is
// taken as a label id. At most one of the two is in force.
void ReportsState::setLabelFilter(const QString &value)
{
    m_unlabelled = value == QLatin1String("label:none");
    m_labelUgid = value.isEmpty() || m_unlabelled ? std::nullopt : std::optional<QString>(value);
    closeSessions();
    Detached::start(load(true), kTag);
}

void ReportsState::setTimerFilter(const QString &value)
{
    m_timerUgid = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    closeSessions();
    Detached::start(load(true), kTag);
}

// Repeats the request's filters on each session, so `applySessions` keeps only what fits the
// filters now set.
bool ReportsState::matches(const FocusSession &session) const
{
    if (session.phase != FocusPhase::focus)
        return false;
    if (m_timerUgid && session.timerUgid != *m_timerUgid)
        return false;
    if (m_unlabelled)
        return !session.labelUgid;
    if (m_labelUgid)
        return session.labelUgid == m_labelUgid;
    return true;
}

void ReportsState::applySessions(const FocusRangeSessions &answer)
{
    QList<FocusSession> kept;
    for (const FocusSession &s : answer.sessions)
        if (matches(s))
            kept << s;
    // With 3 shown and 4 asked for, 4 matching sessions mean there is more, and the fourth is cut
    // off below. If the server sent 4 but one did not match, only 3 are kept, yet the full answer
    // still shows that more may follow.
    m_hasMore = kept.size() > m_shown || (answer.fromServer && answer.sessions.size() > m_shown);
    if (kept.size() > m_shown)
        kept.resize(m_shown);
    m_sessions = kept;
}

// Called before a reload, so the new range asks for the short list again. It emits nothing itself;
// the load that follows does.
void ReportsState::closeSessions()
{
    m_shown = kFirstSessions;
    m_sessionsOpen = false;
}

// Reads `m_loadSeq` without raising it: a page never cancels a full load, but a full load started
// meanwhile makes the page's answer stale. Errors pass to the caller.
QCoro::Task<> ReportsState::loadSessions()
{
    QPointer<ReportsState> self(this);
    if (!m_range || !m_focus)
        co_return;
    const int n = m_loadSeq;
    const std::optional<QString> label = m_unlabelled ? std::nullopt : m_labelUgid;
    auto listed = m_focus->loadRangeSessions(m_range->from, m_range->to, std::min(m_shown + 1, kMaxSessions), m_timerUgid,
                                             label, m_unlabelled);
    const FocusRangeSessions answer = co_await std::move(listed);
    if (!self || self->m_loadSeq != n)
        co_return;
    self->applySessions(answer);
    Q_EMIT self->changed();
}

QCoro::Task<> ReportsState::loadMoreSessions()
{
    QPointer<ReportsState> self(this);
    if (m_loadingMore || !m_hasMore || m_shown >= kMaxSessions)
        co_return;
    // Set before the first await, so a second call returns at the guard above.
    m_loadingMore = true;
    // The list is fetched again from its start with a larger limit, not added to: 3 becomes 13,
    // then 23, and 493 becomes 500.
    m_shown = std::min(m_shown + kSessionsStep, kMaxSessions);
    Q_EMIT changed();
    try {
        co_await loadSessions();
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("sessions not loaded: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    self->m_loadingMore = false;
    Q_EMIT self->changed();
}

// The flag is set and announced first, so the card opens even when the guard in `loadMoreSessions`
// turns the fetch away.
QCoro::Task<> ReportsState::openSessions()
{
    m_sessionsOpen = true;
    Q_EMIT changed();
    co_await loadMoreSessions();
}

// A false result leaves the list as it was, and an error from the provider passes to the caller.
// On success the row is removed here, without waiting for a reload.
QCoro::Task<bool> ReportsState::deleteSession(QString sessionUgid)
{
    QPointer<ReportsState> self(this);
    if (!m_focus)
        co_return false;
    auto deleting = m_focus->deleteSession(sessionUgid);
    const bool deleted = co_await std::move(deleting);
    if (!self || !deleted)
        co_return deleted;
    self->m_sessions.removeIf([&](const FocusSession &s) { return s.sessionUgid == sessionUgid; });
    Q_EMIT self->changed();
    co_return true;
}

// Also answers none when the provider is gone; false means the clear ran and did not succeed. The
// figures are not emptied here: the reload comes through `onFocusChanged` once the provider's
// count of clears moves.
QCoro::Task<std::optional<bool>> ReportsState::clearHistory()
{
    QPointer<ReportsState> self(this);
    if (m_clearing || !m_focus)
        co_return std::nullopt;
    m_clearing = true;
    Q_EMIT changed();
    bool cleared = false;
    try {
        auto clearing = m_focus->clearHistory();
        cleared = co_await std::move(clearing);
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("history not cleared: ") + QString::fromUtf8(e.what()));
    }
    if (self) {
        self->m_clearing = false;
        Q_EMIT self->changed();
    }
    co_return cleared;
}

QCoro::Task<QString> ReportsState::currentWeekStart()
{
    QPointer<ReportsState> self(this);
    const CalendarOf calendarOf = m_calendarOf;
    const ReportsCalendar calendar = co_await calendarOf();
    // Takes the clock directly when this object has gone during the wait, so the task still
    // returns a valid day.
    co_return startOfWeek(self ? self->today() : ClockUtil::localDate(Clock::instance().now()), calendar.weekStart);
}

QCoro::Task<> ReportsState::loadHistory()
{
    QPointer<ReportsState> self(this);
    try {
        const QString first = co_await currentWeekStart();
        if (!self)
            co_return;
        const ReviewApi api = self->m_reviewApi;
        auto asking = api.history(first, self->today(), kHistoryWeeks);
        const QList<ReviewHistoryWeek> weeks = co_await std::move(asking);
        if (!self)
            co_return;
        self->m_history = weeks;
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("review history not loaded: ") + QString::fromUtf8(e.what()));
        // Weeks already loaded are kept and nothing is announced. After a first failure an empty
        // list is stored, so that views can tell "finished with nothing" from "not loaded yet".
        if (!self || self->m_history)
            co_return;
        self->m_history = QList<ReviewHistoryWeek>{};
    }
    Q_EMIT self->changed();
}
