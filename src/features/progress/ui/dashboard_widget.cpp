#include "features/progress/ui/dashboard_widget.h"

#include "l10n/app_localizations.h"
#include "toolkit/appearance.h"
#include "utils/refresh_ticks.h"
#include "widgets/menu/menu_look.h"

DashboardWidget::DashboardWidget(Open openDecks, Open openNotebooks, Open openCloud, Open openPlanner, QWidget *parent)
    : StandInPage(QStringLiteral("round/space_dashboard"), QString(), false, parent)
    , m_openDecks(std::move(openDecks))
    , m_openNotebooks(std::move(openNotebooks))
    , m_openCloud(std::move(openCloud))
    , m_openPlanner(std::move(openPlanner))
{
    auto reread = [this] { setTitle(MenuStyle::texts(this).navHome()); };
    Appearance::follow(this, reread);
    reread();
    connect(&RefreshTicks::dashboard(), &IntNotifier::valueChanged, this, [this] { ++m_reloads; });
}
