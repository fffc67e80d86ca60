#include "features/settings/ui/settings_widget.h"

#include "l10n/current_texts.h"
#include "toolkit/appearance.h"

#include "l10n/app_localizations.h"

SettingsWidget::SettingsWidget(QWidget *parent)
    : StandInPage(QStringLiteral("round/settings"), QString(), false, parent)
{
    auto reread = [this] { setTitle(CurrentTexts::of(this).commonSettings()); };
    Appearance::follow(this, reread);
    reread();
}
