#include "features/notebooks/ui/notebooks_ui_install.h"

#include "features/notebooks/note.h"
#include "features/notebooks/note_service.h"
#include "features/notebooks/ui/notebooks_main.h"
#include "screens/home_registry.h"
#include "utils/app_state.h"
#include "utils/detached.h"

namespace {

QCoro::Task<> syncNotes(HomeRegistry::SyncProgress)
{
    co_await NoteService::syncNotes();
}

} // namespace

namespace NotebooksUiInstall {

void install()
{
    HomeTabPage notebooks;
    notebooks.make = [](HomeHost &) { return new NotebooksMain; };
    notebooks.refresh = [](HomeHost &) {
        Detached::start(AppState::get<NoteProvider>().refreshAll(), QStringLiteral("[TabRefresh] "));
    };
    HomeRegistry::setTab(5, std::move(notebooks));

    HomeRegistry::addSyncStep(30, QStringLiteral("NoteService.syncNotes"),
                              &syncNotes);
    HomeRegistry::addSyncStep(40, QStringLiteral("NoteService.syncAllContent"), [](HomeRegistry::SyncProgress progress) {
        return NoteService::syncAllContent(std::move(progress));
    });
}

} // namespace NotebooksUiInstall
