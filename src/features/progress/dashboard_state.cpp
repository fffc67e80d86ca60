#include "features/progress/dashboard_state.h"

#include "features/progress/dashboard_service.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[Dashboard] ");

} // namespace

DashboardState::DashboardState(QObject *parent, Loaders loaders)
    : QObject(parent)
    , m_loaders(std::move(loaders))
    , m_retry(Clock::instance().createTimer(this))
{
    if (!m_loaders.cache)
        m_loaders.cache = [] { return DashboardService::loadFromCache(); };
    if (!m_loaders.network)
        m_loaders.network = [] { return DashboardService::fetchFromNetwork(); };
    m_retry->setSingleShot(true);
    connect(m_retry, &ClockTimer::timeout, this, [this] { loadData(); });
}

DashboardState::~DashboardState()
{
    *m_alive = false;
}

void DashboardState::start()
{
    loadData();
}

void DashboardState::onRefreshTick()
{
    m_autoRetries = 0;
    loadData();
}

void DashboardState::onResumed()
{
    m_autoRetries = 0;
    loadData();
}

QCoro::Task<> DashboardState::pullToRefresh()
{
    m_autoRetries = 0;
    const Completer<bool> load = loadData(true);
    // The load completes its waiters also when the tab goes meanwhile.
    co_await load.wait();
}

Completer<bool> DashboardState::loadData(bool force)
{
    if (m_inFlight) {
        m_rerunQueued = true;
        return *m_inFlight;
    }
    const QDateTime now = Clock::instance().now();
    const qint64 since = m_lastNetworkLoad ? m_lastNetworkLoad->msecsTo(now) : -1;
    // A load stamped ahead of the clock (the clock was set back) does not hold the network off.
    const bool network = force || !m_lastNetworkLoad || since < 0 || since >= kReuseMs;
    if (!network)
        Diag::line(kTag + QStringLiteral("network throttled → local refresh"));
    Completer<bool> done;
    m_inFlight = done;
    // The run may end before start returns (a cache read that needs no wait): nothing of this
    // call touches the state after it.
    Detached::start(run(network, done), kTag);
    return done;
}

QCoro::Task<> DashboardState::run(bool network, Completer<bool> done)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (network)
        co_await loadCacheThenNetwork();
    else
        co_await reloadLocal();
    done.complete(true);
    if (!*alive)
        co_return;
    m_inFlight.reset();
    if (m_rerunQueued) {
        m_rerunQueued = false;
        loadData();
    }
}

QCoro::Task<> DashboardState::loadCacheThenNetwork()
{
    const std::shared_ptr<bool> alive = m_alive;
    try {
        DashboardData cached = co_await m_loaders.cache();
        if (!*alive)
            co_return;
        // Only the first load shows the cache; later ones keep what is shown until the network answers.
        if (!m_data) {
            Diag::line(kTag + QStringLiteral("cache hydrated (stars=%1, boxes=%2)").arg(cached.stars).arg(cached.boxes.size()));
            show(std::move(cached));
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("cache hydrate FAILED: ") + Detached::describe(std::current_exception()));
    }
    if (!*alive)
        co_return;
    try {
        DashboardData fresh = co_await m_loaders.network();
        if (!*alive)
            co_return;
        // Only parts that came now count: a part shown from the cache proves nothing of the server.
        const bool answered = fresh.fetched.serverData();
        if (answered)
            m_lastNetworkLoad = Clock::instance().now();
        Diag::line(kTag + QStringLiteral("network refresh ok"));
        show(std::move(fresh));
        if (!answered && m_autoRetries < kMaxAutoRetries) {
            ++m_autoRetries;
            Diag::line(kTag + QStringLiteral("empty api data — auto-retry in 2s"));
            m_retry->start(kRetryDelayMs);
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("network refresh FAILED: ") + Detached::describe(std::current_exception()));
        if (*alive && m_loading) {
            m_loading = false;
            Q_EMIT changed();
        }
    }
}

QCoro::Task<> DashboardState::reloadLocal()
{
    const std::shared_ptr<bool> alive = m_alive;
    try {
        DashboardData cached = co_await m_loaders.cache();
        if (*alive && cached.hasServerData())
            show(std::move(cached));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("cache hydrate FAILED: ") + Detached::describe(std::current_exception()));
    }
}

void DashboardState::show(DashboardData data)
{
    m_data = std::move(data);
    m_loading = false;
    Q_EMIT changed();
}
