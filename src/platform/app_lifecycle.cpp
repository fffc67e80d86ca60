#include "platform/app_lifecycle.h"

AppLifecycle &AppLifecycle::instance()
{
    static AppLifecycle lifecycle;
    return lifecycle;
}

void AppLifecycle::report(AppLifecycleState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}
