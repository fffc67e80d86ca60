#include "platform/app_lifecycle.h"

#include "utils/reset_registry.h"

AppLifecycle &AppLifecycle::instance()
{
    static AppLifecycle lifecycle;
    // Told as a change, so that whoever follows the lifecycle is resumed too.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("AppLifecycle"), [] {
            lifecycle.report(AppLifecycleState::resumed);
        });
    return lifecycle;
}

void AppLifecycle::report(AppLifecycleState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}
