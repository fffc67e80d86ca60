/*
 * Ties the weekly review reminder to a home screen and opens the review of a week whose alert was
 * tapped. start() makes the reminder, hands it its texts and the planner's week start as
 * functions, and pokes it on each planner change; dispose() undoes those ties. Runs of
 * takeReviewTap() can overlap, so they share m_reviewOpen, which keeps a second review from being
 * pushed over the first.
 */
#include "features/productivity/review/ui/home_review_reminder.h"

#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/review/review_reminder.h"
#include "features/productivity/review/ui/review_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "providers/locale.h"
#include "services/session.h"
#include "toolkit/navigator.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QLocale>
#include <QWidget>

namespace {

const QString kTag = QStringLiteral("[Home] ");

// The pointer is tested again after the wait because the planner may be destroyed while it loads.
// Without a planner the answer is the fallback, which has to be in the planner's own weekday
// numbering already.
QCoro::Task<int> plannerWeekStart(QPointer<PlannerProvider> planner, QString languageCode, int firstDayOfWeek)
{
    if (!planner)
        co_return firstDayOfWeek;
    co_await planner->ensureLoaded();
    if (!planner)
        co_return firstDayOfWeek;
    co_return planner->settingsFor(languageCode, firstDayOfWeek).weekStart;
}

} // namespace

HomeReviewReminder::HomeReviewReminder(QWidget *home)
    : QObject(home)
    , m_home(home)
{
}

void HomeReviewReminder::start()
{
    if (m_reminder)
        return;
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    LocaleProvider &locale = AppState::get<LocaleProvider>();
    // The planner numbers weekdays from Sunday = 0; Qt from Monday = 1 to Sunday = 7.
    const int firstDay = int(QLocale(locale.languageCode()).firstDayOfWeek()) % 7;
    FocusProvider &focus = AppState::get<FocusProvider>();
    QPointer<QWidget> home = m_home;
    QPointer<PlannerProvider> plannerRef(&planner);
    // Asked for when a notification is to be written, so the texts are read at that time; without
    // a home there are none.
    auto texts = [home]() -> std::optional<ReviewNotificationTexts> {
        if (!home)
            return std::nullopt;
        const AppLocalizations &t = CurrentTexts::of(home);
        ReviewNotificationTexts out;
        out.title = t.reviewNotifyTitle();
        out.body = [home](int focusSeconds) {
            const AppLocalizations &l10n = CurrentTexts::of(home);
            return l10n.reviewNotifyBody(localDigits(formatFocusDuration(l10n, focusSeconds),
                                                     LocaleProvider::currentLanguageCode()));
        };
        return out;
    };
    // Kept so that dispose() can cut the connection made below.
    m_planner = &planner;
    m_reminder = new ReviewReminder(
        focus, texts,
        [plannerRef, firstDay, code = locale.languageCode()] { return plannerWeekStart(plannerRef, code, firstDay); },
        this);
    ReviewReminder::setCurrent(m_reminder);
    connect(&planner, &PlannerProvider::changed, m_reminder, &ReviewReminder::poke);
    m_reminder->start();
    // Looks once now and once more after two seconds, which picks up a tap that was not there to
    // take at the first look.
    Detached::start(takeReviewTap(), kTag);
    ClockUtil::singleShot(2000, this, [this] { Detached::start(takeReviewTap(), kTag); });
}

void HomeReviewReminder::poke()
{
    if (m_reminder)
        m_reminder->poke();
}

QCoro::Task<> HomeReviewReminder::takeReviewTap()
{
    QPointer<HomeReviewReminder> self(this);
    FocusAlerts alerts;
    const std::optional<QString> tapped = co_await alerts.takeTap();
    if (!tapped || !self || !self->m_home)
        co_return;
    const std::optional<QString> week = reviewWeekOfAlert(tapped);
    if (!week || self->m_reviewOpen || Session::token().value_or(QString()).isEmpty())
        co_return;
    Navigator *nav = Navigator::of(self->m_home);
    if (!nav)
        co_return;
    // Raised before the wait and lowered on both ways out. If an exception from the push left it
    // up, every later tap would be ignored.
    self->m_reviewOpen = true;
    try {
        co_await nav->push(ReviewScreen::route(QDate::fromString(*week, Qt::ISODate)));
    } catch (...) {
        if (self)
            self->m_reviewOpen = false;
        throw;
    }
    if (self)
        self->m_reviewOpen = false;
}

void HomeReviewReminder::dispose()
{
    if (!m_reminder)
        return;
    if (m_planner)
        disconnect(m_planner, nullptr, m_reminder, nullptr);
    m_reminder->dispose();
    // Cleared only while it still points here, so that a reminder which another home screen has
    // made current stays in place.
    if (ReviewReminder::current() == m_reminder)
        ReviewReminder::setCurrent(nullptr);
}
