/*
 * Hooks the progress feature into the app by handing callbacks to the home registry, the named
 * modules and the named routes; widgets are built only when one of those callbacks runs. Tab
 * refreshes and the sync step both reach the dashboard through the shared refresh tick instead of
 * a widget pointer. The streak work runs as detached coroutines that log their own failures.
 */
#include "features/progress/ui/progress_ui_install.h"

#include "features/progress/activity_streak.h"
#include "features/progress/ui/dashboard_widget.h"
#include "features/progress/ui/analytics_icon_button.h"
#include "features/progress/ui/gamification_screen.h"
#include "screens/home_registry.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/refresh_ticks.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[Home] ");

// Does nothing when the service reports no need. A failure ends in a log line and does not reach
// the caller.
QCoro::Task<> syncStreakData()
{
    try {
        if (ActivityStreakService::needsSync())
            co_await ActivityStreakService::fullSync();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("streak not synced: ") + Detached::describe(std::current_exception()));
    }
}

// The streak is synced only while the home screen that asked is still up.
QCoro::Task<> markActiveAndSyncStreak(QPointer<QWidget> home)
{
    try {
        co_await ActivityStreakService::markTodayAsActive();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("today not marked active: ") + Detached::describe(std::current_exception()));
    }
    // Placed after the try block, so the sync runs even when marking today failed. The widget may
    // be destroyed during the await above; QPointer then reads null and the sync is skipped.
    if (home)
        co_await syncStreakData();
}

} // namespace

namespace ProgressUiInstall {

void install()
{
    HomeTabPage dashboard;
    // The tab callbacks keep a reference to the host, so it has to outlive the dashboard. The
    // index given to tabPlace is the one the page is registered under below.
    dashboard.make = [](HomeHost &home) {
        return new DashboardWidget([&home] { home.showTab(3); }, [&home] { home.showTab(5); },
                                   [&home] { home.showTab(1); }, [&home] { home.showTab(6); }, home.tabPlace(2));
    };
    dashboard.refresh = [](HomeHost &) { RefreshTicks::dashboard().add(); };
    HomeRegistry::setTab(2, std::move(dashboard));

    // The dashboard reloads once the decks are in.
    HomeRegistry::addSyncStep(20, QStringLiteral("DashboardWidget.refreshTick"), [](HomeRegistry::SyncProgress) -> QCoro::Task<> {
        // Nothing is awaited here; the co_return is what makes the lambda a coroutine.
        RefreshTicks::dashboard().add();
        co_return;
    });

    HomeRegistry::add(HomeEvent::created, 10, QStringLiteral("syncStreakData"),
                      [](HomeHost &) { Detached::start(syncStreakData(), kTag); });
    HomeRegistry::add(HomeEvent::resumed, 20, QStringLiteral("markActiveAndSyncStreak"), [](HomeHost &home) {
        Detached::start(markActiveAndSyncStreak(QPointer<QWidget>(home.homeWidget())), kTag);
    });

    // The analytics button of a deck home's subject chip.
    NamedModules::add(
        QStringLiteral("subjectAnalyticsButton"),
        [](const NamedModules::Request &r) -> QWidget * {
            AnalyticsIconButton::Options o;
            o.subjectKey = r.args.value(QStringLiteral("subjectKey")).toString();
            o.subjectTitle = r.args.value(QStringLiteral("subjectTitle")).toString();
            o.languageCode = r.args.value(QStringLiteral("languageCode")).toString();
            o.isTablet = r.args.value(QStringLiteral("isTablet")).toBool();
            o.size = r.args.value(QStringLiteral("size"), 17).toInt();
            // Set only when passed, so the default of Options stays instead of an invalid colour.
            if (r.args.contains(QStringLiteral("color")))
                o.color = r.args.value(QStringLiteral("color")).value<QColor>();
            o.isPapercraft = r.args.value(QStringLiteral("isPapercraft")).toBool();
            return new AnalyticsIconButton(o, r.host);
        },
        [](QWidget *body, const QVariantMap &args) {
            // An update carries over only the subject's key and title; size, colour and the other
            // options stay as built.
            if (auto *button = qobject_cast<AnalyticsIconButton *>(body))
                button->setSubjectKey(args.value(QStringLiteral("subjectKey")).toString(), args.value(QStringLiteral("subjectTitle")).toString());
        });

    NamedRoutes::add(QStringLiteral("gamification"), [](const NamedRoutes::Request &) -> Route * {
        return new PageRoute(new GamificationScreen, QStringLiteral("gamification"));
    });
}

} // namespace ProgressUiInstall
