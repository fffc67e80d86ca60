/*
 * Logs one line and lets recording go on without asking anything.
 */
#include "features/cloud_files/media_permission.h"

#include "utils/diag.h"

QCoro::Task<bool> ensureMediaPermission()
{
    Diag::line(QStringLiteral("[MediaPermission] desktop platform — skipping plugin gate"));
    co_return true;
}
