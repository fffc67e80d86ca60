#include "features/notebooks/ui/notebooks_main.h"

#include "features/notebooks/note.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/app_state.h"

NotebooksMain::NotebooksMain(QWidget *parent)
    : StandInPage(QStringLiteral("round/menu_book"), QString(), false, parent)
{
    AppState::get<NoteProvider>();
    auto reread = [this] { setTitle(CurrentTexts::of(this).navNotebooks()); };
    Appearance::follow(this, reread);
    reread();
}
