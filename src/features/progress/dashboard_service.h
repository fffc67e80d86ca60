#pragma once

#include "features/progress/dashboard_data.h"

#include <QCoroTask>

// Loads the dashboard's record: from the network, with nine fetches started together, or from
// the cache the network loads keep under "dashboard_cache_data". Decks and the last seven days
// are always read fresh from the local store; only the server's parts and the streaks are
// cached. Nothing is kept in memory.
//
// Each fetch stands alone: one that fails (no connection, a time-out, an error status, a `data`
// of the wrong type) gives the part's cached value, or its empty value with no cache, and is
// not written to the cache, so a load offline never replaces what a good load stored. The
// client still shows its usual notice for each failure.
class DashboardService
{
public:
    static constexpr const char *kCacheKey = "dashboard_cache_data";

    // Never fails; `fetched` tells which server parts arrived.
    static QCoro::Task<DashboardData> fetchFromNetwork();
    // The cached parts with fresh decks and days; the empty record without a usable cache or
    // when the local decks cannot be read.
    static QCoro::Task<DashboardData> loadFromCache();
    // Stores the record's server parts and streaks; a network load gives it the cached value
    // of every part it did not bring.
    static void saveToCache(const DashboardData &data);
};
