#include "features/productivity/review/ui/review_screen.h"

#include "widgets/common/stand_in_page.h"

#include "toolkit/route.h"

#include <QVBoxLayout>

ReviewScreen::ReviewScreen(QDate week, QWidget *parent)
    : QWidget(parent)
    , m_week(week)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StandInPage(QStringLiteral("round/checklist"), week.toString(Qt::ISODate), true));
}

Route *ReviewScreen::route(QDate week)
{
    return new PageRoute(new ReviewScreen(week), QStringLiteral("review"));
}
