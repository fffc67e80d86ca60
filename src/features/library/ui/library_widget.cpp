#include "features/library/ui/library_widget.h"

#include "l10n/current_texts.h"
#include "toolkit/appearance.h"

#include "l10n/app_localizations.h"

LibraryWidget::LibraryWidget(QWidget *parent)
    : StandInPage(QStringLiteral("round/local_library"), QString(), false, parent)
{
    auto reread = [this] { setTitle(CurrentTexts::of(this).navLibrary()); };
    Appearance::follow(this, reread);
    reread();
}
