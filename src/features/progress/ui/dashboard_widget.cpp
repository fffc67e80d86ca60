#include "features/progress/ui/dashboard_widget.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/refresh_ticks.h"

DashboardWidget::DashboardWidget(Open openDecks, Open openNotebooks, Open openCloud, Open openPlanner, QWidget *parent)
    : StandInPage(QStringLiteral("round/space_dashboard"), QString(), false, parent)
    , m_openDecks(std::move(openDecks))
    , m_openNotebooks(std::move(openNotebooks))
    , m_openCloud(std::move(openCloud))
    , m_openPlanner(std::move(openPlanner))
{
    auto reread = [this] { setTitle(CurrentTexts::of(this).navHome()); };
    Appearance::follow(this, reread);
    reread();
    connect(&RefreshTicks::dashboard(), &IntNotifier::valueChanged, this, [this] { ++m_reloads; });
}
