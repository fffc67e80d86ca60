#include "features/productivity/focus/focus_install.h"

#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_repository.h"
#include "features/productivity/focus/label_suggestions.h"
#include "platform/sleep_watch.h"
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

// The focus file is the focus state's own: without a state made this run it is wiped as it is.
QCoro::Task<> resetFocus()
{
    if (FocusProvider *focus = AppState::find<FocusProvider>())
        co_await focus->resetForLogout();
    else
        co_await FocusRepository::clearAll();
}

QCoro::Task<> cancelFocusAlerts()
{
    FocusAlerts alerts;
    co_await alerts.cancelAll();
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
        // A machine that slept: phase ends that passed meanwhile are caught up from the wall clock.
        SleepWatch::instance().start();
        QObject::connect(&SleepWatch::instance(), &SleepWatch::resumed, focus.get(), [self] {
            if (self)
                self->onSystemResumed();
        });
        return focus;
    });
    // After the todo lists' reset.
    WipeSteps::add(WipeStage::stateObjects, 60, QStringLiteral("FocusProvider.resetForLogout"), [] { return resetFocus(); });
    WipeSteps::add(WipeStage::afterStateObjects, 10, QStringLiteral("LabelSuggestions.reset"), []() -> QCoro::Task<> {
        LabelSuggestions::instance().reset();
        co_return;
    });
    WipeSteps::add(WipeStage::notifications, 20, QStringLiteral("FocusAlerts.cancelAll"), [] { return cancelFocusAlerts(); });
    // The focus keys are the account's wherever they stand, in its own file or the preferences.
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
