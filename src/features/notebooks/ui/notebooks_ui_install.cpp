#include "features/notebooks/ui/notebooks_ui_install.h"

#include "features/notebooks/note.h"
#include "features/notebooks/note_service.h"
#include "features/notebooks/ui/notebooks_main.h"
#include "screens/home_registry.h"
#include "utils/app_state.h"
#include "utils/detached.h"

namespace {

// The tab is made when first shown, but the home's notebook card counts the notes from the
// start: the stored notes at the first frame, and what the full sync stored.
QCoro::Task<> syncNotes(HomeRegistry::SyncProgress)
{
    co_await NoteService::syncNotes();
    co_await AppState::get<NoteProvider>().loadLocalNotes();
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
    HomeRegistry::add(HomeEvent::firstFrame, 55, QStringLiteral("NoteProvider.loadLocalNotes"), [](HomeHost &) {
        Detached::start(AppState::get<NoteProvider>().loadLocalNotes(), QStringLiteral("[Home] "));
    });

    HomeRegistry::addSyncStep(30, QStringLiteral("NoteService.syncNotes"),
                              &syncNotes);
    HomeRegistry::addSyncStep(40, QStringLiteral("NoteService.syncAllContent"), [](HomeRegistry::SyncProgress progress) {
        return NoteService::syncAllContent(std::move(progress));
    });
}

} // namespace NotebooksUiInstall
