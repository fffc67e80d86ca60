#pragma once

#include "features/progress/dashboard_data.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;

// When the dashboard tab loads and what it shows. One load runs at a time; what is asked for
// meanwhile collapses into one plain rerun. A network load is reused for 60 seconds (a local
// reload from the cache stands in), a load that brought no server data is retried once two
// seconds later, and every trigger but the pull re-arms that retry. Owned by the tab: a load
// that ends after it went changes nothing.
class DashboardState : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kReuseMs = 60'000;
    static constexpr qint64 kRetryDelayMs = 2'000;
    static constexpr int kMaxAutoRetries = 1;

    using Loader = std::function<QCoro::Task<DashboardData>()>;
    struct Loaders {
        Loader cache;
        Loader network;
    };

    // The loaders are the service's unless a test gives its own.
    explicit DashboardState(QObject *parent = nullptr, Loaders loaders = {});
    ~DashboardState() override;

    // The record shown: the empty record until a load brought one.
    const DashboardData &data() const { return m_data ? *m_data : m_empty; }
    bool hasData() const { return m_data.has_value(); }
    // The loading view stands until the first record or the first failure.
    bool loading() const { return m_loading; }
    bool isLoadRunning() const { return m_inFlight.has_value(); }
    int autoRetries() const { return m_autoRetries; }
    std::optional<QDateTime> lastNetworkLoad() const { return m_lastNetworkLoad; }

    // The tab's first build, a raise of the refresh tick, the app coming back.
    void start();
    void onRefreshTick();
    void onResumed();
    // Pull to refresh, F5 or Ctrl+R: a network load unless one runs; ends when the load that
    // runs ends.
    QCoro::Task<> pullToRefresh();

    // Starts a load, or marks one rerun when one runs; the load that answers the call.
    Completer<bool> loadData(bool force = false);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run(bool network, Completer<bool> done);
    QCoro::Task<> loadCacheThenNetwork();
    QCoro::Task<> reloadLocal();
    void show(DashboardData data);

    Loaders m_loaders;
    DashboardData m_empty;
    std::optional<DashboardData> m_data;
    bool m_loading = true;
    int m_autoRetries = 0;
    std::optional<QDateTime> m_lastNetworkLoad;
    std::optional<Completer<bool>> m_inFlight;
    bool m_rerunQueued = false;
    ClockTimer *m_retry;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
