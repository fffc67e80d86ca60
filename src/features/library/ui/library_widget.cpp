#include "features/library/ui/library_widget.h"

#include "toolkit/appearance.h"
#include "widgets/menu/menu_look.h"

#include "l10n/app_localizations.h"

LibraryWidget::LibraryWidget(QWidget *parent)
    : StandInPage(QStringLiteral("round/local_library"), QString(), false, parent)
{
    auto reread = [this] { setTitle(MenuStyle::texts(this).navLibrary()); };
    Appearance::follow(this, reread);
    reread();
}
