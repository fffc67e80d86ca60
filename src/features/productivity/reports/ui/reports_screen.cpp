#include "features/productivity/reports/ui/reports_screen.h"

#include "widgets/common/stand_in_page.h"

#include <QVBoxLayout>

ReportsScreen::ReportsScreen(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StandInPage(QStringLiteral("round/timer"), QString(), true));
}
