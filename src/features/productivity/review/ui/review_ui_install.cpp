#include "features/productivity/review/ui/review_ui_install.h"

#include "features/productivity/review/ui/home_review_reminder.h"
#include "features/productivity/common/sync_errors.h"
#include "features/productivity/review/ui/review_coach_button.h"
#include "features/productivity/review/ui/review_history_sheet.h"
#include "features/productivity/review/ui/review_screen.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "screens/home_registry.h"
#include "utils/detached.h"

#include <QWidget>

namespace {

HomeReviewReminder *reminderOf(HomeHost &home)
{
    return home.homeWidget()->findChild<HomeReviewReminder *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

namespace ReviewUiInstall {

void install()
{
    // "week": the week's first day; without one, the week that holds today.
    NamedRoutes::add(QStringLiteral("review"), [](const NamedRoutes::Request &request) -> Route * {
        const QDate week = QDate::fromString(request.args.value(QStringLiteral("week")).toString(), Qt::ISODate);
        if (week.isValid())
            return ReviewScreen::route(week);
        ReviewCoachButton::openThisWeek(request.context);
        return nullptr;
    });
    // "start": the current week's first day. Closes with the picked week's first day.
    NamedRoutes::add(QLatin1String(ReviewHistorySheet::kRouteName), [](const NamedRoutes::Request &request) -> Route * {
        const QString start = request.args.value(QStringLiteral("start")).toString();
        if (!QDate::fromString(start, Qt::ISODate).isValid())
            return nullptr;
        return ReviewHistorySheet::route(ReviewApi(silentApiRequest()), start, std::nullopt);
    });
    // The invitation to the review in another room's page: "fontSize" for its label, `onOpen`
    // for its press (absent: the review of the week that holds today).
    NamedModules::add(QStringLiteral("reviewCoachButton"), [](const NamedModules::Request &request) -> QWidget * {
        return new ReviewCoachButton(request.args.value(QStringLiteral("fontSize"), 14.5).toReal(), request.onOpen, request.host);
    });
    // Made with the screen, so that coming back looks for a tapped alert even before the
    // reminder starts.
    HomeRegistry::add(HomeEvent::created, 40, QStringLiteral("HomeReviewReminder"),
                      [](HomeHost &home) { new HomeReviewReminder(home.homeWidget()); });
    HomeRegistry::add(HomeEvent::firstFrame, 50, QStringLiteral("reviewReminder"), [](HomeHost &home) {
        if (HomeReviewReminder *reminder = reminderOf(home))
            reminder->start();
    });
    HomeRegistry::add(HomeEvent::resumed, 10, QStringLiteral("reviewTap"), [](HomeHost &home) {
        HomeReviewReminder *reminder = reminderOf(home);
        if (!reminder)
            return;
        Detached::start(reminder->takeReviewTap(), QStringLiteral("[Home] "));
        reminder->poke();
    });
    HomeRegistry::add(HomeEvent::closing, 10, QStringLiteral("ReviewReminder.dispose"), [](HomeHost &home) {
        if (HomeReviewReminder *reminder = reminderOf(home))
            reminder->dispose();
    });
}

} // namespace ReviewUiInstall
