#include "features/cloud_files/ui/my_cloud_widget.h"

#include "toolkit/appearance.h"
#include "widgets/menu/menu_look.h"

#include "l10n/app_localizations.h"

MyCloudWidget::MyCloudWidget(QWidget *parent)
    : StandInPage(QStringLiteral("round/cloud"), QString(), false, parent)
{
    auto reread = [this] { setTitle(MenuStyle::texts(this).navMyCloud()); };
    Appearance::follow(this, reread);
    reread();
}
