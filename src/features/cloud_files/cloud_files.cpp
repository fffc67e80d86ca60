#include "features/cloud_files/cloud_files.h"

QCoro::Task<> CloudFilesProvider::initialize()
{
    co_await refreshAll();
}

QCoro::Task<> CloudFilesProvider::refreshAll()
{
    co_return;
}

void CloudFilesProvider::resetForLogout()
{
    Q_EMIT changed();
}
