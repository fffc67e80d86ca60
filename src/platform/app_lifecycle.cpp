/*
 * Keeps the current state and a count of first frames still due, and signals when the state
 * changes or the count falls to zero, which releases the work queued by afterFirstFrame().
 */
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

void AppLifecycle::afterFirstFrame(QObject *context, std::function<void()> fn)
{
    if (!fn)
        return;
    if (m_framesDue == 0) {
        fn();
        return;
    }
    connect(this, &AppLifecycle::firstFrameShown, context ? context : this, std::move(fn), Qt::SingleShotConnection);
}

void AppLifecycle::reportFirstFrameDue()
{
    ++m_framesDue;
}

void AppLifecycle::reportFirstFrame()
{
    // A report with none due is ignored, so the count cannot go negative. With two due, the first
    // report leaves 1 and the second emits.
    if (m_framesDue == 0 || --m_framesDue > 0)
        return;
    Q_EMIT firstFrameShown();
}
