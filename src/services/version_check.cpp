#include "services/version_check.h"

QCoro::Task<> VersionCheckService::checkVersion(QObject *)
{
    co_return;
}
