#include "screens/home_route.h"

#include "l10n/localization_scope.h"
#include "providers/locale.h"
#include "toolkit/route.h"
#include "widgets/login/entry_art.h"

#include <QPainter>

namespace HomeRoute {

Route *make(int initialTab)
{
    return new PageRoute(new HomeStandIn(initialTab), QStringLiteral("home"));
}

} // namespace HomeRoute

HomeStandIn::HomeStandIn(int initialTab, QWidget *parent)
    : QWidget(parent)
    , m_initialTab(initialTab)
{
}

void HomeStandIn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EntryArt::paintBackground(p, rect());
    const LocalizationScope *scope = LocalizationScope::nearest(this);
    const QString name = scope ? scope->localizations().appName() : QStringLiteral("Tavora");
    const QRectF logo(width() / 2.0 - 60, height() / 2.0 - 70, 120, 84);
    EntryArt::paintLogo(p, logo);
    p.setPen(Qt::white);
    p.setFont(EntryArt::font(LocaleProvider::currentLanguageCode(), 22, 700));
    p.drawText(QRectF(0, logo.bottom() + 16, width(), 40), Qt::AlignHCenter | Qt::AlignTop, name);
}
