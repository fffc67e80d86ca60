/*
 * Plans the weekly-review notification and hands it to the focus state as an extra alert. Focus
 * changes reach onFocus, which drops notices that moved no session mark and lets poke debounce the
 * rest into a check; start and markReviewed check at once. The coroutine run does the check: it
 * loads the week's focus time, reads the stored reviewed weeks and asks planReviewReminder for an
 * alert or none. After each await it tests whether the reminder still exists, and m_running with
 * m_again keeps checks from overlapping.
 */
#include "features/productivity/review/review_reminder.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_calendar.h"
#include "platform/preferences.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>

namespace {

const QString kStateKey = QStringLiteral("weekly_review_state");
const QString kTag = QStringLiteral("[Review] ");
QPointer<ReviewReminder> g_current;

// The focus state publishes no removal revision yet: the generation moves on a sign-out reset
// (which clears the history) and the pending count on every finished or synced session.
ReviewFocusMarks publicMarks(const FocusProvider &focus)
{
    return ReviewFocusMarks{0, focus.generation(), focus.pendingSessions().size()};
}

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

QSet<QString> ReviewStateStore::reviewedWeeks() const
{
    QSet<QString> out;
    try {
        const QString stored = Preferences::instance().getString(kStateKey).value_or(QStringLiteral("{}"));
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
        if (!doc.isObject())
            return out;
        // Entries that are not valid days are dropped, so markReviewed, which starts from this
        // set, also writes them out of the store.
        for (const QJsonValue &v : doc.object().value(QLatin1String("reviewed")).toArray())
            if (v.isString() && isValidPlannerDay(v.toString()))
                out.insert(v.toString());
    } catch (...) {
        return {};
    }
    return out;
}

void ReviewStateStore::markReviewed(const QString &weekStart) const
{
    try {
        QSet<QString> weeks = reviewedWeeks();
        weeks.insert(weekStart);
        QStringList sorted(weeks.begin(), weeks.end());
        // ISO days sort as text in date order, so cutting from the front drops the oldest weeks:
        // with 13 entries, mid(1) keeps the latest 12.
        std::sort(sorted.begin(), sorted.end());
        if (sorted.size() > kKept)
            sorted = sorted.mid(sorted.size() - kKept);
        const QJsonObject state{{QStringLiteral("reviewed"), QJsonArray::fromStringList(sorted)}};
        if (!Preferences::instance().setString(kStateKey, QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact))))
            Diag::line(kTag + QStringLiteral("state not saved: the preferences refused the write"));
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("state not saved: ") + QString::fromUtf8(e.what()));
    }
}

ReviewReminder::ReviewReminder(FocusProvider &focus, Texts texts, WeekStart weekStart, QObject *parent)
    : QObject(parent)
    , m_focus(&focus)
    , m_texts(std::move(texts))
    , m_weekStart(std::move(weekStart))
    , m_marksOf(publicMarks)
{
}

void ReviewReminder::start()
{
    if (m_focus)
        connect(m_focus, &FocusProvider::changed, this, &ReviewReminder::onFocus);
    Detached::start(check(), kTag);
}

void ReviewReminder::onFocus()
{
    if (!m_focus)
        return;
    const ReviewFocusMarks marks = m_marksOf(*m_focus);
    if (m_lastMarks == marks)
        return;
    m_lastMarks = marks;
    poke();
}

void ReviewReminder::poke()
{
    if (m_disposed)
        return;
    if (!m_debounce) {
        m_debounce = Clock::instance().createTimer(this);
        m_debounce->setSingleShot(true);
        connect(m_debounce, &ClockTimer::timeout, this, [this] {
            if (!m_disposed)
                Detached::start(check(), kTag);
        });
    }
    // Restarting gives each poke the full wait again: pokes at 0, 1 and 2 seconds lead to one
    // check at 5 seconds.
    m_debounce->stop();
    m_debounce->start(kDebounceMs);
}

QCoro::Task<> ReviewReminder::check(bool fromServer)
{
    return run(QPointer<ReviewReminder>(this), fromServer);
}

// Static and given a QPointer because the reminder can be destroyed while the coroutine is
// suspended; members are reached through self only after it is tested again.
QCoro::Task<> ReviewReminder::run(QPointer<ReviewReminder> self, bool fromServer)
{
    if (!self || self->m_disposed)
        co_return;
    if (self->m_running) {
        // A request during a running check is only noted, however many come, and one more check
        // follows at the end. That follow-up runs with fromServer false.
        self->m_again = true;
        co_return;
    }
    self->m_running = true;
    try {
        QPointer<FocusProvider> focus = self->m_focus;
        if (!focus)
            throw std::runtime_error("no focus state");
        co_await focus->initialize();
        if (!self)
            co_return;
        const std::optional<ReviewNotificationTexts> texts = self->m_texts ? self->m_texts() : std::nullopt;
        if (texts && !self->m_disposed) {
            const qint64 now = Clock::instance().nowMs();
            const QString today = todayIso();
            const WeekStart weekStart = self->m_weekStart;
            int first = 0;
            if (weekStart)
                first = co_await weekStart();
            if (!self)
                co_return;
            const QString week = startOfWeek(today, first);
            // Past the ten minutes the stats are loaded with refresh on; m_lastRefreshMs starts at
            // 0, so the first check does this too. The stamp is set before the load, so the
            // interval runs from the request, not from its success.
            const bool refresh = fromServer || now - self->m_lastRefreshMs > kRefreshMs;
            if (refresh)
                self->m_lastRefreshMs = now;
            if (!focus)
                throw std::runtime_error("the focus state is gone");
            const FocusStats stats = co_await focus->loadStats(week, addDays(week, 6), std::nullopt, refresh);
            if (!self)
                co_return;
            // Read after the load, so a week marked reviewed while it ran already counts.
            const bool reviewed = self->m_store.reviewedWeeks().contains(week);
            if (self->m_disposed) {
                self->m_running = false;
                co_return;
            }
            const QString body = texts->body ? texts->body(int(std::min<qint64>(stats.focusSeconds, INT_MAX))) : QString();
            const std::optional<FocusAlertSpec> plan = planReviewReminder(week, stats.focusSeconds, now, reviewed, texts->title, body);
            // Set even without a plan: the empty list takes back an alert planned earlier, for
            // instance once the week is reviewed.
            if (focus)
                focus->setExtraAlerts(plan ? QList<FocusAlertSpec>{*plan} : QList<FocusAlertSpec>{});
            ++self->m_planned;
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("reminder check failed: ") + describe(std::current_exception()));
    }
    if (!self)
        co_return;
    self->m_running = false;
    if (self->m_again && !self->m_disposed) {
        self->m_again = false;
        Detached::start(run(self, false), kTag);
    }
}

QCoro::Task<> ReviewReminder::markReviewed(QString weekStart)
{
    // Stored before the check so that the check sees it. If another check is running, the await
    // returns at once and the new plan comes from the follow-up.
    m_store.markReviewed(weekStart);
    co_await check();
}

void ReviewReminder::dispose()
{
    // Set first and never unset: a suspended check sees it before it touches the alerts, and no
    // later poke or check starts work.
    m_disposed = true;
    if (m_debounce)
        m_debounce->stop();
    if (m_focus)
        disconnect(m_focus, nullptr, this, nullptr);
}

ReviewReminder *ReviewReminder::current()
{
    return g_current;
}

void ReviewReminder::setCurrent(ReviewReminder *reminder)
{
    g_current = reminder;
}

QDateTime reviewReminderTime(const QString &weekStart)
{
    const QDate last = QDate::fromString(addDays(weekStart, 6), QStringLiteral("yyyy-MM-dd"));
    return QDateTime(last, QTime(18, 0), Qt::LocalTime);
}

std::optional<FocusAlertSpec> planReviewReminder(const QString &weekStart, qint64 focusSeconds, qint64 nowMs,
                                                 bool reviewed, const QString &title, const QString &body)
{
    // 18000 seconds is five hours and the limit itself is excluded: 18000 gives no alert, 18001
    // can.
    if (reviewed || focusSeconds <= 18000)
        return std::nullopt;
    const qint64 at = reviewReminderTime(weekStart).toMSecsSinceEpoch();
    if (at <= nowMs)
        return std::nullopt;
    FocusAlertSpec spec;
    // For the week 2024-01-01 in UTC this gives "review-2024-01-01_1704650400000";
    // reviewWeekOfAlert depends on the prefix and the underscore.
    spec.id = QStringLiteral("review-") + weekStart + u'_' + QString::number(at);
    spec.fireAtMs = at;
    spec.title = title;
    spec.body = body;
    spec.kind = FocusAlertKind::goal;
    return spec;
}

std::optional<QString> reviewWeekOfAlert(const std::optional<QString> &identifier)
{
    static const QString prefix = QStringLiteral("review-");
    if (!identifier || !identifier->startsWith(prefix))
        return std::nullopt;
    const QString rest = identifier->mid(prefix.size());
    const QString day = rest.section(u'_', 0, 0);
    if (!isValidPlannerDay(day))
        return std::nullopt;
    return day;
}
