#include "features/notebooks/notebooks_install.h"

#include "features/notebooks/note.h"
#include "services/account_data.h"
#include "services/rest_deadlines.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

namespace NotebooksInstall {

void install()
{
    AppState::declare<NoteProvider>(8, [] { return std::make_unique<NoteProvider>(); });
    WipeSteps::add(WipeStage::stateObjects, 40, QStringLiteral("NoteProvider.resetForLogout"),
                   WipeSteps::ifMade<NoteProvider>([](NoteProvider &notes) { notes.resetForLogout(); }));
    // Every note path waits the default, also one whose note id begins with "ai"; copying
    // cloud files keeps its own longer rule, which ranks before this one.
    RestDeadlines::add(12, QStringLiteral("/v1/note"), RestDeadlines::kDefaultMs);
    // A note's files before the note, notes before their folders.
    AccountData::addTables({QStringLiteral("note_file"), QStringLiteral("note"), QStringLiteral("note_folder")});
}

} // namespace NotebooksInstall
