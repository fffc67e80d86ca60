/*
 * Finishes at once; the progress callback is not called.
 */
#include "services/cloud_file_cache_service.h"

QCoro::Task<> CloudFileCacheService::syncAll(Progress)
{
    co_return;
}
