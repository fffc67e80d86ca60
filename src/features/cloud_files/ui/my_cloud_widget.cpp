#include "features/cloud_files/ui/my_cloud_widget.h"

#include "l10n/current_texts.h"
#include "toolkit/appearance.h"

#include "l10n/app_localizations.h"

MyCloudWidget::MyCloudWidget(QWidget *parent)
    : StandInPage(QStringLiteral("round/cloud"), QString(), false, parent)
{
    auto reread = [this] { setTitle(CurrentTexts::of(this).navMyCloud()); };
    Appearance::follow(this, reread);
    reread();
}
