#include "features/productivity/todo/todo_provider.h"

QCoro::Task<> TodoProvider::syncNow(bool force)
{
    Q_EMIT syncRequested(force);
    co_return;
}

void TodoProvider::resetForLogout()
{
    Q_EMIT changed();
}
