#include "features/productivity/planner/ui/planner_screen.h"

#include "features/productivity/planner/planner_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/app_state.h"

PlannerScreen::PlannerScreen(QWidget *parent)
    : StandInPage(QStringLiteral("round/calendar_month"), QString(), false, parent)
{
    auto reread = [this] { setTitle(CurrentTexts::of(this).navTodos()); };
    Appearance::follow(this, reread);
    reread();
    connect(&AppState::get<PlannerProvider>(), &PlannerProvider::changed, this, [this] {
        if (isVisible())
            takeRequest();
    });
}

void PlannerScreen::showEvent(QShowEvent *event)
{
    StandInPage::showEvent(event);
    takeRequest();
}

void PlannerScreen::takeRequest()
{
    if (AppState::get<PlannerProvider>().takeListsRequest())
        m_lists = true;
}
