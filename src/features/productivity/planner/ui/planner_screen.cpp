#include "features/productivity/planner/ui/planner_screen.h"

#include "features/productivity/planner/planner_frame.h"
#include "features/productivity/planner/planner_model.h"
#include "features/productivity/planner/planner_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QLocale>
#include <QPointer>

PlannerScreen::PlannerScreen(QWidget *parent)
    : StandInPage(QStringLiteral("round/calendar_month"), QString(), false, parent)
{
    auto reread = [this] { setTitle(CurrentTexts::of(this).navTodos()); };
    Appearance::follow(this, reread);
    reread();
    connect(&AppState::get<PlannerProvider>(), &PlannerProvider::changed, this, [this] {
        if (!isVisible())
            return;
        takeRequest();
        Detached::start(loadWeek(), QStringLiteral("[Planner] "));
    });
}

void PlannerScreen::showEvent(QShowEvent *event)
{
    StandInPage::showEvent(event);
    takeRequest();
    Detached::start(loadWeek(), QStringLiteral("[Planner] "));
}

void PlannerScreen::takeRequest()
{
    if (AppState::get<PlannerProvider>().takeListsRequest())
        m_lists = true;
}

QCoro::Task<> PlannerScreen::loadWeek()
{
    const int load = ++m_load;
    QPointer<PlannerScreen> self(this);
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    co_await planner.ensureLoaded();
    if (!self || load != m_load)
        co_return;
    const QString language = LocaleProvider::currentLanguageCode();
    const PlannerSettings settings = planner.settingsFor(language, int(QLocale(language).firstDayOfWeek()) % 7);
    const QString today = todayIso();
    const PlannerFrame frame = co_await buildPlannerFrame(today, language, settings, today, PlannerView::week);
    if (!self || load != m_load)
        co_return;
    const std::optional<PlannerEvents> events = co_await planner.loadEvents(frame.first, frame.last);
    if (!self || load != m_load)
        co_return;
    QStringList lines{frame.title};
    const auto byDay = events ? PlannerModel::eventsByDay(events->events, frame.first, frame.last)
                              : QHash<QString, QList<CalendarEvent>>{};
    for (const QString &day : frame.week) {
        QString line = weekdayName(day, language) + u' ' + frame.text.label(day);
        if (const QString second = frame.text.secondLabels.value(day); !second.isEmpty())
            line += QStringLiteral(" (") + second + u')';
        for (const CalendarEvent &e : byDay.value(day)) {
            const QString time = PlannerModel::eventTime(e, language);
            line += QStringLiteral(" · ") + (time.isEmpty() ? e.title : time + u' ' + e.title);
        }
        lines << line;
    }
    setNote(lines.join(u'\n'));
}
