#include "features/productivity/planner/planner_provider.h"

QCoro::Task<> PlannerProvider::ensureLoaded()
{
    co_return;
}

PlannerSettings PlannerProvider::settingsFor(const QString &, int firstDayOfWeek) const
{
    PlannerSettings settings;
    settings.weekStart = firstDayOfWeek;
    return settings;
}

void PlannerProvider::requestLists()
{
    m_listsRequested = true;
    Q_EMIT changed();
}

bool PlannerProvider::takeListsRequest()
{
    return std::exchange(m_listsRequested, false);
}

void PlannerProvider::resetForLogout()
{
    m_listsRequested = false;
    Q_EMIT changed();
}
