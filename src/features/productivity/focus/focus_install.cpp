#include "features/productivity/focus/focus_install.h"

#include "features/productivity/focus/focus_provider.h"
#include "providers/connection.h"
#include "providers/locale.h"
#include "services/account_data.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

#include <QPointer>

namespace {

// The monitor runs its callbacks over a copy of its list: a coroutine of its own with its
// parameter by value, so nothing lives in a lambda's captures across a suspension.
QCoro::Task<> focusOnline(QPointer<FocusProvider> focus)
{
    if (focus)
        co_await focus->onOnline();
}

} // namespace

namespace FocusInstall {

void install()
{
    AppState::declare<FocusProvider>(6, [] {
        auto focus = std::make_unique<FocusProvider>();
        focus->bindLocale(AppState::get<LocaleProvider>());
        focus->bindMenuBar();
        ConnectionProvider &connection = AppState::get<ConnectionProvider>();
        QPointer<ConnectionProvider> monitor = &connection;
        focus->setOnlineTest([monitor] { return monitor && monitor->isOnline(); });
        QPointer<FocusProvider> self = focus.get();
        connection.addOnOnline([self] { return focusOnline(self); });
        return focus;
    });
    // After the todo lists' reset.
    WipeSteps::add(WipeStage::stateObjects, 60, QStringLiteral("FocusProvider.resetForLogout"),
                   WipeSteps::ifMade<FocusProvider>([](FocusProvider &focus) { return focus.resetForLogout(); }));
    AccountData::addKeys({
        QStringLiteral("focus_cache_v1"),
        QStringLiteral("focus_pending_sessions_v1"),
        QStringLiteral("focus_labels_v1"),
        QStringLiteral("focus_held_sessions_v1"),
        QStringLiteral("focus_stats_cache_v1"),
        QStringLiteral("focus_recent_sessions_v1"),
        QStringLiteral("focus_keep_screen_on"),
        QStringLiteral("focus_notif_asked"),
        QStringLiteral("focus_history_cleared_before_v1"),
    });
}

} // namespace FocusInstall
