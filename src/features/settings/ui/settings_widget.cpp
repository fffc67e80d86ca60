#include "features/settings/ui/settings_widget.h"

#include "toolkit/appearance.h"
#include "widgets/menu/menu_look.h"

#include "l10n/app_localizations.h"

SettingsWidget::SettingsWidget(QWidget *parent)
    : StandInPage(QStringLiteral("round/settings"), QString(), false, parent)
{
    auto reread = [this] { setTitle(MenuStyle::texts(this).commonSettings()); };
    Appearance::follow(this, reread);
    reread();
}
