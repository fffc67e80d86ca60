#include "services/test_sync.h"

QCoro::Task<> TestSyncService::drain()
{
    co_return;
}
