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

ReportsState::ReportsState(FocusProvider &focus, CalendarOf calendarOf, QObject *parent)
    : QObject(parent)
    , m_focus(&focus)
    , m_calendarOf(std::move(calendarOf))
{
    m_anchor = today();
    connect(&focus, &FocusProvider::sessionRecorded, this, &ReportsState::scheduleReload);
}

ReportsState::CalendarOf ReportsState::appCalendar()
{
    return []() -> QCoro::Task<ReportsCalendar> {
        PlannerProvider &planner = AppState::get<PlannerProvider>();
        const QString code = LocaleProvider::currentLanguageCode();
        co_await planner.ensureLoaded();
        const PlannerSettings s = planner.settingsFor(code, int(QLocale(code).firstDayOfWeek()) % 7);
        co_return ReportsCalendar{s.calendar, s.islamicShift, s.weekStart, code};
    };
}

QString ReportsState::today() const
{
    return ClockUtil::localDate(Clock::instance().now());
}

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

QCoro::Task<> ReportsState::load(bool refresh)
{
    return runLoad(QPointer<ReportsState>(this), refresh);
}

QCoro::Task<> ReportsState::runLoad(QPointer<ReportsState> self, bool refresh)
{
    if (!self)
        co_return;
    const int n = ++self->m_loadSeq;
    self->m_loading = true;
    Q_EMIT self->changed();
    try {
        const CalendarOf calendarOf = self->m_calendarOf;
        const ReportsCalendar calendar = co_await calendarOf();
        if (!self || self->m_loadSeq != n)
            co_return;
        const ReportsRange range = co_await Reports::rangeFor(PlannerCalendar::instance(), calendar, self->m_period,
                                                              self->m_anchor, self->today());
        if (!self || self->m_loadSeq != n || !self->m_focus)
            co_return;
        const std::optional<QString> label = self->m_unlabelled ? std::nullopt : self->m_labelUgid;
        const bool unlabelled = self->m_unlabelled;
        const std::optional<QString> timer = self->m_timerUgid;
        QPointer<FocusProvider> focus = self->m_focus;
        auto current = focus->loadStats(range.from, range.to, label, refresh, timer, unlabelled);
        auto before = focus->loadStats(range.prevFrom, range.prevTo, label, refresh, timer, unlabelled);
        const FocusStats stats = co_await std::move(current);
        const FocusStats prev = co_await std::move(before);
        if (!self || self->m_loadSeq != n)
            co_return;
        self->m_range = range;
        self->m_stats = stats;
        self->m_prevSeconds = prev.focusSeconds;
        self->m_failed = false;
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("reports not loaded: ") + QString::fromUtf8(e.what()));
        if (!self || self->m_loadSeq != n)
            co_return;
        self->m_failed = true;
    }
    self->m_loading = false;
    Q_EMIT self->changed();
}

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
    co_await runLoad(self, true);
}

void ReportsState::toToday()
{
    m_anchor = today();
    Detached::start(load(true), kTag);
}

void ReportsState::setPeriod(ReportsPeriod period)
{
    if (period == m_period)
        return;
    m_period = period;
    m_anchor = today();
    Detached::start(load(true), kTag);
}

void ReportsState::setLabelFilter(const QString &value)
{
    m_unlabelled = value == QLatin1String("label:none");
    m_labelUgid = value.isEmpty() || m_unlabelled ? std::nullopt : std::optional<QString>(value);
    Detached::start(load(true), kTag);
}

void ReportsState::setTimerFilter(const QString &value)
{
    m_timerUgid = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    Detached::start(load(true), kTag);
}
